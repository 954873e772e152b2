// The SDL platform: window or offscreen renderer, picture and font loading,
// drawing, audio device, input. The rest of the engine never sees SDL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DisplayObject;
struct ImageSheet;

// A larger picture file beside the base one, "img/title@2x.png" for "img/title.png",
// drawn once the display scale reaches `fromScale`. Its pixels are `factor` times
// those of the base file in each direction, which is how a sprite sheet's frames
// are found in it.
struct PictureSuffix {
    std::string suffix;
    float fromScale = 1;
    int factor = 2;
};

// What the content is laid out for, given by the game. The defaults are the
// engine's own and what a platform started without a game's values runs with.
struct ContentConfig {
    float width = 720, height = 1280; // the design space, in design units
    std::string scaleMode = "letterbox"; // the only one known: even scale, centred, black bands
    int fps = 60;                        // the real-time loop's frame rate
    std::vector<PictureSuffix> suffixes{{"@2x", 1.5f, 2}, {"@4x", 3.0f, 4}};
};

struct PlatformOptions {
    std::filesystem::path assetsDir;  // holds img/ and audio/
    bool headless = false;            // offscreen video, software renderer, no window
    float headlessScale = 1;          // the offscreen output's pixels per design unit
    int windowWidth = 540, windowHeight = 960;
    std::string title = "Crossroads";
    ContentConfig content;
};

// Starts SDL, the renderer, fonts and audio. Answers false with a console line
// when no renderer can be made. A second call changes nothing and answers true.
// A value of `options.content` the platform cannot use is told on the console
// and replaced by the engine's default: an unknown scale mode, a design size or
// frame rate that is not positive, a suffix without a name or with a factor
// below 2. The suffixes are taken in the order of their scales.
bool startPlatform(const PlatformOptions& options);
// The content configuration the platform runs with, after the replacements
// above; the engine's defaults when no platform is started.
const ContentConfig& contentConfig();
// Safe to call when nothing was started, and more than once.
void stopPlatform();
const std::filesystem::path& assetsDir();
// Points picture and sound loading at another folder (tests, the replay tool).
void setAssetsDir(const std::filesystem::path& dir);

// Draws the stage into the window (or the offscreen target) and presents it.
void drawFrame();
// The same, only when what it would draw differs from the frame presented last
// (something shown was added, moved, faded, turned, changed its words, picture or
// frame, or the output changed). Answers whether it presented a frame.
bool drawFrameIfChanged();

// One frame's share of the picture work: hands every picture that may soon be
// seen to the decoders and uploads a slice of what they have finished. The window
// loop does it every frame; a tool that runs frames of its own calls it too.
void prepareFrame();

// Tells the engine that an object is about to be seen, so that the frame that first
// shows it finds it ready: its picture goes to the decoders, a text's words are laid
// out for the output's scale on a thread of their own, a group asks for everything
// in it. Nothing is shown. Ask only for what the screen is about to show: a picture
// is still decoded once it may first be seen, and not before.
void prefetch(const DisplayObject& object);
// A sprite sheet is held as its frames, each cut down to the pixels that are not
// wholly clear: a decoder decodes the file whole, cuts it a row of frames at a
// time, top to bottom, handing each row over as it is cut, and lets the whole
// picture go once its last row is cut. A sheet asked for
// ahead goes to the decoders with the next frame prepared, if that frame comes
// within a second of the clock: a run whose next frame comes later (a replay's
// waits, a start that skips the shell's frames) decodes none of it for the ask, and
// a frame that shows it still has what it shows decoded.
void prefetch(const ImageSheet& sheet);
// Whether the object's picture is decoded or its words laid out for the current
// scale, or either is on its way there (prefetched, foreseen by the look-ahead, or
// drawn). A group: everything in it.
bool isForeseen(const DisplayObject& object);
// Some picture or text is on its way: with a decoder, not yet wholly uploaded, or
// being laid out. A tool that runs frames of its own faster than real time keeps
// to real time while this holds, as the window loop does.
bool preparing();

// What the drawing has done since the platform started, for tests and benchmarks.
// Only what can be seen is drawn: an object entirely outside the design space, at
// alpha 0, or whose picture has no visible pixel is passed over, and its picture
// is not decoded for it. A picture is decoded once it may be seen: on screen now,
// or on its way there (a running tween, or the fade of the scene being changed to).
struct FrameCounts {
    long presented = 0; // frames presented
    long decoded = 0;   // picture files decoded
    long letGo = 0;     // decoded pictures (pixels and texture) and laid-out texts let go once no longer seen
    long laidOut = 0;   // texts laid out: wrapped to their box and drawn into pixels
    long waited = 0;    // pictures and texts a frame had to decode, upload or lay out itself before drawing them
    long sheetFrames = 0; // frames of sprite sheets decoded and made ready to draw
    long sheetPixels = 0; // the pixels those frames hold, cut down to what they show
    long copied = 0;    // pictures drawn as a plain copy: opaque, unfaded and unturned
    long copiedHere = 0; // of those, unscaled ones the engine copies itself, as the software renderer would
    long blended = 0;   // pictures drawn blended with what lies behind them
    long blendedHere = 0; // of those, faded or scaled ones the engine blends itself, as the software renderer would
    // A frame of drawFrameIfChanged draws again only the part of the output that
    // changed (the old and the new place of every object added, removed or changed),
    // keeping the pixels of the frame before everywhere else; drawFrame, the first
    // frame, and a frame after a resize, an expose or a change of display scale are
    // drawn whole.
    long whole = 0;         // frames drawn whole
    long partial = 0;       // frames drawn only where they changed
    long redrawnPixels = 0; // output pixels cleared and drawn again, over all frames
};
const FrameCounts& frameCounts();
// Renders the design space at scale 1 (720 x 1280 by default) and writes it as a PNG.
bool screenshot(const std::filesystem::path& png);
// The output as the frame presented last left it, bands and all: 0xAARRGGBB, row by
// row. Nothing before the first frame.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};
Pixels presentedPixels();

// Runs the real-time loop until the window is closed or the app exits. While
// something moves (a tween, a sprite sequence) it runs at the content's frame rate;
// otherwise it sleeps until the next input event or the next timer due. A frame is
// presented only when the stage changed, or when the window was resized or exposed.
void runWindowLoop();

// The display scale picks the picture variant: the suffix with the largest
// `fromScale` it reaches ("@2x" from 1.5, "@4x" from 3 by default), or the
// largest existing one below that, else the base file.
// It is the output's pixels per design unit, measured at start and whenever the
// window changes size; setDisplayScale overrides it until the next change.
void setDisplayScale(float scale);
float displayScale();
// The file that would be drawn for a picture at the current scale.
std::filesystem::path resolvePicture(const std::string& path);

// ---- Letterbox ----------------------------------------------------------------
// The design space (720 x 1280 by default) scaled evenly into an output of another shape,
// centred, with black bands where the shapes differ.
struct Letterbox {
    float scale = 1;          // output pixels per design unit
    float left = 0, top = 0;  // output pixel of the design space's top-left corner
};
Letterbox letterboxFor(int outputWidth, int outputHeight);

struct DesignPoint {
    float x = 0, y = 0;
};
// The design point under an output pixel; nothing for a pixel in the bands.
std::optional<DesignPoint> designPointAt(const Letterbox& box, float outputX, float outputY);

} // namespace engine
