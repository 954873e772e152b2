// The game's screens as the window loop draws them, each frame only where it
// changed: at every moment checked (the title, its paper, the menu, the options,
// a node's fade-in, a node with its line, the lines after taps, a node of six
// buttons) the output shows exactly what the whole stage drawn afresh shows.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/clock.h"
#include "engine/platform.h"
#include "support/harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::rec;

// Output pixels that differ from the screenshot, which draws the whole stage; the
// headless output at scale 1 is the design space itself.
long differingFromWhole(const std::filesystem::path& folder) {
    const engine::Pixels shown = engine::presentedPixels();
    const auto png = folder / "whole.png";
    if (!engine::screenshot(png)) return -1;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return -1;
    SDL_Surface* whole = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!whole || whole->w != shown.width || whole->h != shown.height) {
        if (whole) SDL_FreeSurface(whole);
        return -1;
    }
    long differing = 0;
    for (int y = 0; y < whole->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(whole->pixels) + y * whole->pitch);
        for (int x = 0; x < whole->w; ++x) differing += row[x] != shown.argb[static_cast<std::size_t>(y * shown.width + x)];
    }
    SDL_FreeSurface(whole);
    return differing;
}

struct FramesTest : ::testing::Test {
    GameHarness game;

    // A second of window-loop frames, then the check: the partial frames come from
    // whatever the stage did in that second.
    void framesUntil(double at) {
        const double from = std::max(engine::now(), at - 1000);
        game.wait(from - engine::now());
        while (engine::now() + engine::kFrameMs <= at) {
            game.wait(engine::kFrameMs);
            engine::prepareFrame();
            engine::drawFrameIfChanged();
        }
        game.wait(at - engine::now());
        engine::prepareFrame();
        engine::drawFrameIfChanged();
    }
};

TEST_F(FramesTest, EveryScreenDrawnWhereItChangedShowsWhatAWholeRedrawShows) {
    struct Moment {
        const char* what;
        double at;         // ms after launch
        float tapX, tapY;  // a tap first, at `at`; negative: none
        const char* scene; // on screen then
    };
    // Node 8 at its line 27, past its end bound: its six buttons come up at once.
    game.writeRecord(rec(0, 1, 1, 1, 27, 8));
    const Moment moments[] = {
        {"the title", 9000, -1, -1, "scenes.openEye"},
        {"the paper unfolding on the title", 15200, -1, -1, "scenes.openEye"},
        {"the menu", 20000, 360, 620, "scenes.menu"},
        {"the options", 22000, 160, 80, "scenes.configs"},
        {"the menu again", 24500, 360, 990, "scenes.menu"},
        {"node 8 fading in", 26500, 360, 250, "scenes.novelP1.novelS8"},
        {"node 8 with its buttons", 30000, -1, -1, "scenes.novelP1.novelS8"},
    };
    game.launch();
    const long partialBefore = engine::frameCounts().partial;
    for (const Moment& m : moments) {
        if (m.tapX >= 0) {
            framesUntil(m.at - 1);
            game.wait(1);
            game.tap(m.tapX, m.tapY);
            framesUntil(m.at + 600);
        } else {
            framesUntil(m.at);
        }
        EXPECT_EQ(game.scene(), m.scene) << m.what;
        EXPECT_EQ(differingFromWhole(game.documents), 0) << m.what;
    }
    EXPECT_GT(engine::frameCounts().partial - partialBefore, 100) << "the frames were drawn where they changed";
}

TEST_F(FramesTest, TheLinesOfANodeDrawnWhereTheyChangedShowWhatAWholeRedrawShows) {
    game.writeRecord(rec(0, 1, 1, 1, 1, 1));
    game.launch();
    framesUntil(17000);
    game.tap(360, 620);
    framesUntil(20000);
    game.tap(360, 250);
    framesUntil(23500);
    ASSERT_EQ(game.scene(), "scenes.novelP1.novelS1");
    EXPECT_EQ(differingFromWhole(game.documents), 0) << "line 1";
    for (int tap = 1; tap <= 8; ++tap) {
        game.tap(360, 300);
        framesUntil(engine::now() + 900);
        EXPECT_EQ(differingFromWhole(game.documents), 0) << "after tap " << tap;
    }
    EXPECT_EQ(game.record(), rec(0, 1, 1, 1, 9, 1)) << "every tap stepped a line";
}

} // namespace
