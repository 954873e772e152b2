// What the SDL half of the engine shares between its files: the renderer, the
// letterbox of the frame being drawn, and the start/stop steps of pictures, texts
// and sound. Private to engine/src; nothing outside the engine sees SDL.
#pragma once

#include <SDL.h>

#include <filesystem>

#include "engine/display.h"
#include "engine/platform.h"

namespace engine::sdl {

// window.cpp: the output everything is drawn into.
SDL_Renderer* renderer();
// The design space at scale 1 in whole pixels: the offscreen output and the screenshot.
struct PixelSize {
    int width = 0, height = 0;
};
PixelSize designPixels();
// The letterbox of the window (or offscreen) output; measures the display scale
// anew when the output's size has changed.
Letterbox outputLetterbox();

// render.cpp: picture textures and the stage pass.
void stopPictures();
void forgetPictureFiles(); // the assets folder changed
// Clears the current render target and draws every shown object into `box`.
void drawStage(const Letterbox& box);

// text_render.cpp: fonts and text textures.
void startText();
void stopText();
void drawText(const DrawnObject& drawn, const Text& text, const Letterbox& box);
void endTextFrame(); // now and then lets go of the textures of texts that are gone

// audio.cpp: the mixer.
void startAudio();
void stopAudio();
void forgetSounds(); // the assets folder changed

} // namespace engine::sdl
