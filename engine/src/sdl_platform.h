// What the SDL half of the engine shares between its files: the renderer, the
// letterbox of the frame being drawn, and the start/stop steps of pictures, texts
// and sound. Private to engine/src; nothing outside the engine sees SDL.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/display.h"
#include "engine/platform.h"

namespace engine::sdl {

// window.cpp: the output everything is drawn into.
SDL_Renderer* renderer();
bool hasWindow(); // false: the headless output, a surface of our own
// SDL's software renderer draws the output (always so headless): its streaming
// textures can be read back, so a picture drawn faded is blended by the stage pass
// itself (see render.cpp).
bool softwareRenderer();
// The surface the software renderer draws into when no texture is its target: the
// headless output, or the window's own surface; null on any other renderer.
SDL_Surface* drawnSurface();
// The design space at scale 1 in whole pixels: the offscreen output and the screenshot.
struct PixelSize {
    int width = 0, height = 0;
};
PixelSize designPixels();
// The letterbox of the window (or offscreen) output; measures the display scale
// anew when the output's size has changed.
Letterbox outputLetterbox();

// memory.cpp: SDL's memory, and the pixels of a texture made ready ahead.
void startMemory(); // once, before SDL allocates anything
// The pixels of a width x height texture, mapped and touched, on any thread: so that
// the frame thread that makes the texture from them pays no page faults. Empty for a
// small texture, or when the memory is not there.
struct WarmBlock {
    void* at = nullptr;
    std::size_t bytes = 0;
};
WarmBlock warmBlock(int width, int height);
// The same in two steps: mapped, then the pages of its bytes [from, to) touched part
// by part (`part` of `parts`), so that the frame thread's helpers can touch a scratch
// picture's pages side by side, and one that grows touches only the pages it gains.
WarmBlock mapBlock(int width, int height);
void touchPages(const WarmBlock& block, std::size_t from, std::size_t to, int part, int parts);
void dropBlock(WarmBlock& block);      // a block no texture took
void dropBlockLater(WarmBlock& block); // the same, unmapped off the frame thread
// An ARGB8888 texture of the renderer, its pixels the block's where the renderer keeps
// them in memory of ours (the software renderer); the block is spent either way.
SDL_Texture* makeTextureIn(WarmBlock& block, int access, int width, int height);

// pictures.cpp: picture files, decoded off the frame thread and uploaded in slices.
struct PictureTexture {
    SDL_Texture* texture = nullptr; // null: nothing to draw (missing, bad, or without a visible pixel)
    bool opaque = false;            // no pixel lets anything behind it through
    bool empty = false;             // every pixel does
    int factor = 1;                 // the variant's pixels per pixel of the base file
    int width = 0, height = 0;      // of the texture
};
// The picture as it is to be drawn now: decoded and uploaded first if it is not yet
// (waiting for a decoder that has it in hand).
const PictureTexture& pictureNow(const std::string& path);
// One frame of a sprite sheet, held on its own and cut down to the pixels that are
// not wholly clear (with two clear pixels to spare on every side, where the frame
// has them), so that a sheet costs what its frames show. Everything of the frame
// outside `place` is clear: transparent black.
struct SheetFrame {
    SDL_Texture* texture = nullptr; // null: nothing to draw (missing, bad, or clear all over)
    bool opaque = false;            // no pixel of the frame lets anything behind it through
    SDL_Rect place{};               // where the texture lies in the frame, in the file's pixels
    int width = 0, height = 0;      // the frame's own size in the file's pixels
};
// The frame (1-based) as it is to be drawn now. A sheet is decoded whole, then cut and
// handed over a row of frames at a time, in order; a frame not yet there waits for
// the decoding and for the row of frames it lies in, not for the rows after it.
const SheetFrame& sheetFrameNow(const ImageSheet& sheet, int frame);
// Hands the sheet to a decoder, unless its frames are decoded or on their way.
void foreseeSheet(const ImageSheet& sheet);
// Asks for the sheet to be handed to a decoder with the next frame prepared, if that
// frame comes within a second of the clock.
void askSheetAhead(const ImageSheet& sheet);
// The sheet is decoded for the current scale, on its way, or asked for ahead.
bool sheetForeseen(const ImageSheet& sheet);
// Whether a decoded picture or a laid-out text is still wanted, for the passes that
// let go of what is no longer seen: wanted while it was foreseen or drawn since the
// last pass, or asked for ahead by the game and not foreseen since.
struct Wanted {
    long since = -1;         // the last pass of letting go since which it was foreseen or drawn
    bool askedAhead = false; // asked for by the game, not yet foreseen since
    void foreseen(long pass) { since = pass, askedAhead = false; }
    void drawn(long pass) { since = pass; }
    void asked() { askedAhead = true; }
    bool unwanted(long pass) const { return !askedAhead && since < pass; }
};

// Hands the picture to a decoder, unless it is decoded or on its way already: the
// look-ahead has found that it may be seen.
void foreseePicture(const std::string& path);
// The same for a picture the game asks for ahead: it is held until it is foreseen.
void askPictureAhead(const std::string& path);
// Lets go of the pixels and texture of every picture neither foreseen nor drawn
// since the last call, nor asked for ahead and not yet foreseen. Sheets stay.
void letGoUnseen();
// The picture is decoded for the current scale, or on its way.
bool pictureForeseen(const std::string& path);
// Hands the sheets asked for ahead to the decoders, and uploads what the decoders
// have finished, about `bytes` of pixels in all.
void uploadDecoded(std::size_t bytes);
// Makes the texture of each file a decoder has sized, while the frame's bytes last
// (what uploadDecoded left), and hands each back to be decoded into it: at the end of
// a frame too, so that its decoding runs while the frame thread waits for the next.
void fillSizedTextures();
// Some picture is with a decoder or not yet wholly uploaded.
bool picturesPending();
void startPictures(); // the decoders
void stopPictures();
void forgetPictureFiles(); // the assets folder changed

// render.cpp: the stage pass.
// A box (centre, size and clockwise turn, in design units) covers some of the
// design space; touching its edge is not enough.
bool inDesignSpace(float x, float y, float width, float height, float rotation);
// Clears the current render target and draws every shown object into `box`.
void drawStage(const Letterbox& box);
void forgetPresented(); // the next frame is drawn whole (the pictures' files changed)
FrameCounts& counts();
// Every thread of the drawing (the band helpers, the decoders) is started before the
// first frame: a thread made later starts on the frame thread's own core and can take
// it for milliseconds in the middle of a scene change.
void startDrawing();
void stopDrawing(); // the pictures, their decoders and the screenshot target
// An object's alpha as the byte the renderer is given for it (pictures and words alike).
Uint8 alphaByte(float alpha);
// A texture blended unturned onto the output with the alpha byte `alphaMod`: by the
// stage pass itself where it can be (see render.cpp), with the renderer's pixels.
void blendUnturned(SDL_Texture* texture, const SDL_FRect& target, Uint8 alphaMod);

// text_render.cpp: fonts and text textures.
void startText(); // the fonts, and the thread that lays out texts asked for ahead
void stopText();
// Where a shown text's texture lands in the output, laid out first if it is not yet.
// False when it draws nothing: no font, no words, or outside the design space.
struct TextPlacement {
    SDL_Texture* texture = nullptr;
    SDL_FRect target{};
    SDL_FPoint pivot{}; // what it turns about, from the target's top-left corner
    bool exact = false; // unscaled and unturned: one texture pixel to an output pixel
};
bool placeText(const DrawnObject& drawn, const Text& text, const Letterbox& box, TextPlacement& placed);
void drawText(const DrawnObject& drawn, const Text& text, const Letterbox& box);
void endTextFrame(); // now and then lets go of the textures of texts that are gone
// Lays the words out at that scale on the layout thread, unless they are or are on
// their way: the look-ahead has found that they may be seen.
void prefetchText(const Text& text, float scale);
// The same for words the game asks for ahead: they are held until they are foreseen.
void askTextAhead(const Text& text, float scale);
// Lets go of the texture of every text neither foreseen nor drawn since the last
// call, nor asked for ahead and not yet foreseen.
void letGoUnseenTexts();
bool textForeseen(const Text& text, float scale); // laid out at that scale, or on its way
bool textsPending(); // the layout thread has words queued or in hand

// audio.cpp: the mixer.
void startAudio(bool heard); // false: headless, a dummy device
void stopAudio();
void forgetSounds(); // the assets folder changed

} // namespace engine::sdl
