// The SDL platform: window or offscreen renderer, picture and font loading,
// drawing, audio device, input. The rest of the engine never sees SDL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct PlatformOptions {
    std::filesystem::path assetsDir;  // holds img/ and audio/
    bool headless = false;            // offscreen video, software renderer, no window
    int windowWidth = 540, windowHeight = 960;
    std::string title = "Crossroads";
};

// Starts SDL, the renderer, fonts and audio. Answers false with a console line
// when no renderer can be made. A second call changes nothing and answers true.
bool startPlatform(const PlatformOptions& options);
// Safe to call when nothing was started, and more than once.
void stopPlatform();
const std::filesystem::path& assetsDir();
// Points picture and sound loading at another folder (tests, the replay tool).
void setAssetsDir(const std::filesystem::path& dir);

// Draws the stage into the window (or the offscreen target) and presents it.
void drawFrame();
// Renders the 720 x 1280 design space and writes it as a PNG.
bool screenshot(const std::filesystem::path& png);

// Runs the real-time loop at 60 fps until the window is closed or the app exits.
void runWindowLoop();

// The display scale picks the picture variant: "@2x" from 1.5, "@4x" from 3.
// It is the output's pixels per design unit, measured at start and whenever the
// window changes size; setDisplayScale overrides it until the next change.
void setDisplayScale(float scale);
float displayScale();
// The file that would be drawn for a picture at the current scale.
std::filesystem::path resolvePicture(const std::string& path);

// ---- Letterbox ----------------------------------------------------------------
// The 720 x 1280 design space scaled evenly into an output of another shape,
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
