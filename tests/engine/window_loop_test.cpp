// The real-time window loop, run in a real SDL window on SDL's offscreen video
// driver (no display needed): an expose draws the window whole though the stage
// stood still, and a picture on its way to the screen keeps frames coming until it
// is wholly uploaded, though nothing moves. The loop is stopped by a quit event that
// a timer of the virtual clock pushes, which the loop's own clock fires.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "platform_fixture.h"

namespace {

class WindowLoopTest : public HeadlessStageTest {
protected:
    WindowLoopTest() : HeadlessStageTest("crossroads-window-loop") {}

    static void SetUpTestSuite() {
        // Overrides, so that a developer's own display never shows the window.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        engine::PlatformOptions options;
        options.windowWidth = 360, options.windowHeight = 640;
        ASSERT_TRUE(engine::startPlatform(options));
    }
    static void TearDownTestSuite() {
        engine::stopPlatform();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }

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
    // Hidden, so that no frame draws it: only the ask brings it in, and at 720 x 1280
    // its pixels take two frames' upload slices of about 2 MB.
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

} // namespace
