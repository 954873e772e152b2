// The SDL platform: window or offscreen renderer, picture and font loading,
// drawing, audio device, input. The rest of the engine never sees SDL.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct PlatformOptions {
    std::filesystem::path assetsDir;  // holds img/ and audio/
    bool headless = false;            // offscreen video, software renderer, no window
    int windowWidth = 540, windowHeight = 960;
    std::string title = "Crossroads";
};

// Starts SDL, the renderer, fonts and audio. Answers false with a console line
// when no renderer can be made.
bool startPlatform(const PlatformOptions& options);
void stopPlatform();
const std::filesystem::path& assetsDir();

// Draws the stage into the window (or the offscreen target) and presents it.
void drawFrame();
// Renders the 720 x 1280 design space and writes it as a PNG.
bool screenshot(const std::filesystem::path& png);

// Runs the real-time loop at 60 fps until the window is closed or the app exits.
void runWindowLoop();

// The display scale picks the picture variant: "@2x" from 1.5, "@4x" from 3.
void setDisplayScale(float scale);
float displayScale();
// The file that would be drawn for a picture at the current scale.
std::filesystem::path resolvePicture(const std::string& path);

} // namespace engine
