// The screen as the engine's screenshot writes it (the 720 x 1280 design space),
// read back as pixels, for tests that check what is drawn on it rather than
// compare it with a stored picture.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "engine/platform.h"

namespace testing_support {

struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<Uint32> argb; // row after row, 0xAARRGGBB

    Uint32 pixel(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

// Writes the screenshot to `png` and reads it back; empty (and a failure) when either fails.
inline ScreenPixels takeScreenshot(const std::filesystem::path& png) {
    ScreenPixels shot;
    EXPECT_TRUE(engine::screenshot(png));
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) return shot;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return shot;
    shot.width = argb->w;
    shot.height = argb->h;
    shot.argb.resize(static_cast<std::size_t>(shot.width * shot.height));
    for (int y = 0; y < shot.height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        std::copy(row, row + shot.width, shot.argb.begin() + y * shot.width);
    }
    SDL_FreeSurface(argb);
    return shot;
}

} // namespace testing_support
