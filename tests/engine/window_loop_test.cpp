// The real-time window loop, run in a real SDL window on SDL's offscreen video
// driver (no display needed): an expose draws the window whole though the stage
// stood still, and a picture on its way to the screen keeps frames coming until it
// is wholly uploaded, though nothing moves. The loop is stopped by a quit event that
// a timer of the virtual clock pushes, which the loop's own clock fires. And what the
// engine blends into the window's own surface itself shows what the renderer draws.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "platform_fixture.h"
#include "../support/screenshot.h"

namespace {

// The platform in a window of its own on the offscreen driver, and the renderer
// named (or SDL's first choice), by overrides, so that a developer's own display
// never shows the window.
void startWindow(int width, int height, const char* renderer) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (renderer) SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, renderer, SDL_HINT_OVERRIDE);
    engine::PlatformOptions options;
    options.windowWidth = width, options.windowHeight = height;
    ASSERT_TRUE(engine::startPlatform(options));
}

void stopWindow() {
    engine::stopPlatform();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
}

class WindowLoopTest : public HeadlessStageTest {
protected:
    WindowLoopTest() : HeadlessStageTest("crossroads-window-loop") {}

    static void SetUpTestSuite() { startWindow(360, 640, nullptr); }
    static void TearDownTestSuite() { stopWindow(); }

    // An event pushed `ms` after now on the virtual clock: the loop's clock fires
    // the timer, and the loop takes the event in the same frame.
    static void pushAfter(double ms, Uint32 type, Uint8 windowEvent = 0) {
        engine::after(ms, [type, windowEvent] {
            SDL_Event event{};
            event.type = type;
            event.window.event = windowEvent;
            SDL_PushEvent(&event);
        });
    }

    std::shared_ptr<engine::Image> opaquePicture(const std::string& path, int width, int height) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        fillPattern(surface, {0, 0, width, height}, true);
        savePicture(surface, dir / path);
        SDL_FreeSurface(surface);
        auto image = engine::newImage(engine::sceneLayer(), path, static_cast<float>(width), static_cast<float>(height));
        image->x = 360, image->y = 640;
        return image;
    }
};

// Pushes a quit once `frames` more frames than `since` have been presented, looking
// every 50 ms (at most 40 times): a busy host may wake the loop late, so that one
// stretch of the clock fires the expose's timer and a fixed quit's together, and
// the loop would end before it drew the expose.
void quitAfterFrames(long since, long frames, int looks = 40) {
    engine::after(50, [since, frames, looks] {
        if (engine::frameCounts().presented - since >= frames || looks <= 1) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else {
            quitAfterFrames(since, frames, looks - 1);
        }
    });
}

TEST_F(WindowLoopTest, AnExposeDrawsTheWindowWholeThoughNothingChanged) {
    opaquePicture("img/still.png", 200, 200);
    const engine::FrameCounts before = engine::frameCounts();
    pushAfter(100, SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
    engine::after(150, [presented = before.presented] { quitAfterFrames(presented, 2); });
    engine::runWindowLoop();
    const engine::FrameCounts& after = engine::frameCounts();
    EXPECT_EQ(after.whole - before.whole, 2) << "the first frame, and the expose";
    EXPECT_EQ(after.partial - before.partial, 0);
    EXPECT_EQ(after.presented - before.presented, 2) << "a still stage presents nothing more";
}

TEST_F(WindowLoopTest, APictureOnItsWayKeepsFramesComingUntilItIsUploaded) {
    // Hidden, so that no frame draws it: only the ask brings it in, and a frame must
    // make the texture a decoder fills, and another take it once it is filled.
    auto coming = opaquePicture("img/coming.png", 720, 1280);
    coming->alpha = 0;
    engine::prefetch(*coming);
    pushAfter(1500, SDL_QUIT); // a wait far longer than the decode and the upload take
    engine::runWindowLoop();
    EXPECT_FALSE(engine::preparing()) << "nothing is left on its way";
    coming->alpha = 1;
    const long waited = engine::frameCounts().waited;
    engine::drawFrame();
    EXPECT_EQ(engine::frameCounts().waited - waited, 0) << "the loop's frames uploaded it before it was shown";
}

// ---- Drawn into the window's own surface ----------------------------------------------------

// A window at the design space's size, so that its pixels and the screenshot's are one for one.
class WindowDrawingTest : public HeadlessStageTest {
protected:
    WindowDrawingTest() : HeadlessStageTest("crossroads-window-drawing") {}

    static void SetUpTestSuite() { startWindow(720, 1280, "software"); } // the renderer whose surface the engine reads
    static void TearDownTestSuite() { stopWindow(); }

    std::shared_ptr<engine::Image> pattern(const std::string& path, int width, int height, bool opaque, float x,
                                           float y, float scale) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        fillPattern(surface, {0, 0, width, height}, opaque);
        savePicture(surface, dir / path);
        SDL_FreeSurface(surface);
        auto image = engine::newImage(engine::sceneLayer(), path, static_cast<float>(width) * scale,
                                      static_cast<float>(height) * scale);
        image->x = x, image->y = y;
        return image;
    }
};

// The window's surface on the software renderer, which the renderer draws into.
SDL_Surface* windowSurface() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowSurface(window);
    return nullptr;
}

// The window's surface holds 0x00RRGGBB, not the headless output's 0xAARRGGBB. The
// engine blends into it as the renderer's own blit does: a see-through picture drawn
// at exactly twice its size (stretched in bands), a large one unscaled, and a small
// one, faded or not; an opaque picture it copies. Either way the window shows what
// the renderer draws into a picture of its own, pixel for pixel, and where the
// renderer's faded blend and its copy leave the top byte 0, so does the engine.
TEST_F(WindowDrawingTest, WhatTheEngineBlendsIntoTheWindowsSurfaceIsWhatTheRendererDraws) {
    pattern("img/ground.png", 720, 1280, true, 360, 640, 1);
    auto twice = pattern("img/paper.png", 150, 120, false, 300, 400, 2); // 300 x 240 in the window
    auto large = pattern("img/panel.png", 500, 400, false, 360, 900, 1);
    auto small = pattern("img/badge.png", 37, 29, false, 601, 123, 1);
    struct Case {
        const char* what;
        float alpha;
        bool topBytesZero; // the renderer's unfaded blend writes an alpha there
    };
    const Case cases[] = {
        {"unfaded", 1, false},
        {"faded by half", 0.5f, true},
        {"faded to a fifth", 0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        twice->alpha = large->alpha = small->alpha = c.alpha;
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrame();
        EXPECT_EQ(engine::frameCounts().blendedHere - before.blendedHere, c.alpha < 1 ? 3 : 2)
            << "the small unfaded one is left to the renderer's own blend";
        EXPECT_EQ(engine::frameCounts().copiedHere - before.copiedHere, 1) << "the opaque ground, copied by the engine";
        const engine::Pixels shown = engine::presentedPixels();
        const testing_support::ScreenPixels shot = testing_support::takeScreenshot(dir / "shot.png");
        ASSERT_EQ(shown.width, shot.width);
        ASSERT_EQ(shown.height, shot.height);
        long differing = 0;
        for (std::size_t i = 0; i < shown.argb.size(); ++i) differing += (shown.argb[i] ^ shot.argb[i]) & 0xFFFFFFu;
        EXPECT_EQ(differing, 0) << "colours that differ from the renderer's own drawing";
        if (!c.topBytesZero) continue;
        SDL_Surface* surface = windowSurface();
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->format->format, SDL_PIXELFORMAT_RGB888);
        long topBytes = 0;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x) topBytes += (row[x] >> 24) != 0;
        }
        EXPECT_EQ(topBytes, 0) << "window pixels with a top byte";
    }
}

} // namespace
