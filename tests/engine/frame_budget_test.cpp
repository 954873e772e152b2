// What a frame may leave out, told by the engine's counts rather than by timings:
// an unchanged stage presents nothing; a small change redraws only where it
// changed, and the pixels are those of a whole redraw; what cannot be seen
// (outside the design space, at alpha 0, a picture without a visible pixel) is
// neither drawn nor decoded; a picture is decoded once it may be seen, also ahead
// of the frame that shows it, or when it is asked for ahead; opaque pictures are
// copied, not blended; words wrap into the same rows as they always have; and the
// clock says when the loop may sleep.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "platform_fixture.h"

namespace {

namespace fs = std::filesystem;

// A picture of one colour; `alpha` 255 is opaque, 0 has no visible pixel.
void writePicture(const fs::path& file, int width, int height, Uint8 alpha) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // ASSERT_NE returns from this helper alone; the calling test goes on, and fails later where it
    // needs the picture.
    ASSERT_NE(surface, nullptr);
    // SDL_FillRect writes the colour with its alpha into the pixels and does not blend, so the
    // file has exactly the alpha asked for.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 40, alpha));
    savePicture(surface, file);
    SDL_FreeSurface(surface);
}

// A see-through picture whose every pixel differs from its neighbours: a scaled or
// turned copy of it shows where its pixels were sampled from.
void writePattern(const fs::path& file, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    fillPattern(surface, {0, 0, width, height}, false);
    savePicture(surface, file);
    // The surface still belongs to this function after saving, so it is freed here.
    SDL_FreeSurface(surface);
}

// Tests count what a frame did and compare it with what it had to do. The helpers take the
// difference between two readings of the engine's counts, so what earlier frames added does not
// matter.
class FrameBudgetTest : public HeadlessStageTest {
protected:
    FrameBudgetTest() : HeadlessStageTest("crossroads-frame-budget") {}

    void SetUp() override {
        // The base class sets up first, then the pictures go into its folder. Tests name them by
        // paths relative to it, such as img/glass.png.
        HeadlessStageTest::SetUp();
        writePicture(dir / "img/opaque.png", 8, 8, 255);
        writePicture(dir / "img/glass.png", 8, 8, 128);
        writePicture(dir / "img/clear.png", 8, 8, 0);
    }

    // Shown at 100 x 100 and centred at (x, y), whatever the size of the file, so a picture at x =
    // 200 covers 150 to 250. The scene layer holds a share too, so a caller may drop the result.
    static std::shared_ptr<engine::Image> picture(const std::string& path, float x, float y, float alpha = 1) {
        auto image = engine::newImage(engine::sceneLayer(), path, 100, 100);
        image->x = x, image->y = y, image->alpha = alpha;
        return image;
    }

    // The counts one frame adds.
    struct Added {
        long decoded = 0, drawn = 0, copied = 0, blended = 0;
    };
    // The counts a frame drawn only if the stage changed adds.
    struct Redrawn {
        long whole = 0, partial = 0, pixels = 0, drawn = 0;
    };
    static Redrawn frameIfChanged() {
        // A copy, because a reference could change along with the counts while the frame is drawn.
        // The same goes for oneFrame.
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrameIfChanged();
        const engine::FrameCounts& after = engine::frameCounts();
        return {after.whole - before.whole, after.partial - before.partial, after.redrawnPixels - before.redrawnPixels,
                (after.copied + after.blended) - (before.copied + before.blended)};
    }
    // Draws even when nothing changed, unlike frameIfChanged, so a second call on the same stage
    // shows what a repeated frame costs.
    static Added oneFrame() {
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrame();
        const engine::FrameCounts& after = engine::frameCounts();
        return {after.decoded - before.decoded, (after.copied + after.blended) - (before.copied + before.blended),
                after.copied - before.copied, after.blended - before.blended};
    }
};

// ---- Presenting ---------------------------------------------------------------------------

TEST_F(FrameBudgetTest, AFrameIsPresentedOnlyWhenWhatItShowsChanged) {
    auto shown = picture("img/glass.png", 360, 640);
    // Covers 2830 to 2930 across, far to the right of the 720 wide design space.
    auto parked = picture("img/glass.png", 2880, 640);
    auto hidden = picture("img/glass.png", 200, 200, 0);
    engine::TextStyle style;
    auto words = engine::newText(engine::sceneLayer(), "Hello", 360, 1000, style);
    EXPECT_TRUE(engine::drawFrameIfChanged()) << "the first frame";
    EXPECT_FALSE(engine::drawFrameIfChanged()) << "nothing changed";
    // No timer, tween or playing sprite is there, so the passing second has nothing to move.
    engine::advance(1000);
    EXPECT_FALSE(engine::drawFrameIfChanged()) << "time alone changes nothing";

    struct Case {
        const char* what;
        std::function<void()> change;
        bool presents;
    };
    // The cases share one stage and run in this order, each on what the ones before left behind:
    // the hidden picture is shown, hidden again, and only then moved unseen. A new case has to fit
    // the state at its place in the list.
    const Case cases[] = {
        {"a shown picture moves", [&] { shown->x += 1; }, true},
        {"a shown picture fades", [&] { shown->alpha = 0.5f; }, true},
        {"a shown picture turns", [&] { shown->rotation = 10; }, true},
        {"a shown picture shows another file", [&] { shown->path = "img/opaque.png"; }, true},
        {"a text changes its words", [&] { words->words = "Hello again"; }, true},
        {"a text changes its colour", [&] { words->style.color.g = 0; }, true},
        {"a picture is added on screen", [&] { picture("img/glass.png", 100, 100); }, true},
        {"a shown picture leaves the stage", [&] { shown->removeSelf(); }, true},
        {"a hidden picture is shown", [&] { hidden->alpha = 1; }, true},
        {"a picture is hidden", [&] { hidden->alpha = 0; }, true},
        {"a picture outside the design space moves", [&] { parked->x = 2000; }, false},
        {"a hidden picture moves", [&] { hidden->y = 300; }, false},
        {"a picture is added outside the design space", [&] { picture("img/glass.png", -500, 640); }, false},
        {"the display scale changes", [] { engine::setDisplayScale(2); }, true},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(engine::drawFrameIfChanged(), c.presents) << c.what;
        // The change must be taken note of once. A frame that still counted as changed here would
        // be presented again and again on an idle stage.
        EXPECT_FALSE(engine::drawFrameIfChanged()) << c.what << ", then nothing";
    }
}

// ---- Drawing only what changed ----------------------------------------------------------------

// The headless output at scale 1 is the design space, 720 x 1280 pixels.
TEST_F(FrameBudgetTest, AFrameAfterASmallChangeRedrawsOnlyWhereItChanged) {
    auto moving = picture("img/opaque.png", 200, 200);
    auto still = picture("img/opaque.png", 500, 1000);
    engine::TextStyle style;
    auto words = engine::newText(engine::sceneLayer(), "Hello", 360, 640, style);
    const Redrawn first = frameIfChanged();
    EXPECT_EQ(first.whole, 1) << "the first frame";
    EXPECT_EQ(first.pixels, 720 * 1280);

    // The picture covered 150 to 250 across and now covers 160 to 260, so the area to redraw is
    // 150 to 260 by 100 high. The other picture starts at 450 and is left alone.
    moving->x += 10;
    Redrawn moved = frameIfChanged();
    EXPECT_EQ(moved.partial, 1);
    EXPECT_EQ(moved.whole, 0);
    EXPECT_EQ(moved.drawn, 1) << "the other picture lies outside the change";
    // The old and the new place, 110 x 100, and a little to spare for rounding.
    EXPECT_GE(moved.pixels, 110 * 100);
    // 13200 pixels at most against the exact 11000, which leaves 10 spare columns and rows for
    // rounding outwards.
    EXPECT_LE(moved.pixels, 120 * 110);

    words->words = "Hi";
    const Redrawn reworded = frameIfChanged();
    EXPECT_EQ(reworded.partial, 1);
    EXPECT_EQ(reworded.drawn, 0) << "no picture lies under the words";
    // The redrawn area has to take in the longer old word as well as the new one, yet stays below
    // 100 full rows of the stage.
    EXPECT_LT(reworded.pixels, 720 * 100);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Both changes touch the whole picture: another scale changes the place of every pixel, and
    // another folder may change what each path shows.
    const Case wholeAgain[] = {
        {"the display scale changes", [] { engine::setDisplayScale(2); }},
        {"the pictures' folder changes", [this] { engine::setAssetsDir(dir); }},
    };
    for (const Case& c : wholeAgain) {
        c.change();
        // The small move alone would give a partial frame, as above, so the whole redraw counted
        // next comes from the case.
        moving->x += 10;
        const Redrawn after = frameIfChanged();
        EXPECT_EQ(after.whole, 1) << c.what;
        EXPECT_EQ(after.partial, 0) << c.what;
    }
    EXPECT_EQ(frameIfChanged().pixels, 0) << "nothing changed since";
}

// A frame drawn only where it changed, after a run of such frames, shows exactly
// what the whole stage drawn afresh shows: the screenshot draws it whole.
TEST_F(FrameBudgetTest, AFrameDrawnWhereItChangedEqualsAWholeRedrawPixelForPixel) {
    writePicture(dir / "img/back.png", 720, 1280, 255); // drawn at its size, pixel for pixel
    writePattern(dir / "img/small.png", 9, 7); // drawn at 100 x 100: scaled
    writePattern(dir / "img/turned.png", 60, 60);
    auto back = picture("img/back.png", 360, 640);
    // picture() makes everything 100 x 100; the background gets the full design size here, so the
    // opaque picture fills the stage under all the others.
    back->width = 720, back->height = 1280;
    auto glass = picture("img/glass.png", 300, 300);
    auto scaled = picture("img/small.png", 420, 380);
    auto turned = picture("img/turned.png", 500, 700);
    turned->rotation = 30;
    engine::TextStyle style;
    style.boxWidth = 300;
    auto words = engine::newText(engine::sceneLayer(), "Words over the pictures, wrapped in their box", 380, 420, style);
    auto top = picture("img/glass.png", 600, 1200);
    ASSERT_EQ(frameIfChanged().whole, 1);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case starts from the frame the last one left, so an error in one partial redraw would
    // stay on and show in the later comparisons. The first move takes the glass picture to 287 to
    // 387 across and 261 to 361 down, where it overlaps the scaled one, which starts at (370,
    // 330).
    const Case cases[] = {
        {"a see-through picture moves over the others", [&] { glass->x += 37, glass->y += 11; }},
        {"a scaled picture fades, half under another", [&] { scaled->alpha = 0.4f; }},
        {"the words change", [&] { words->words = "Other words, over the pictures"; }},
        {"a turned picture turns further", [&] { turned->rotation = 75; }},
        {"a picture is hidden", [&] { glass->alpha = 0; }},
        {"the words go to the top", [&] { words->toFront(); }},
        {"a picture goes to the top", [&] { scaled->toFront(); }},
        {"a picture leaves the stage", [&] { top->removeSelf(); }},
        {"a picture comes back where another was", [&] { glass->alpha = 1, glass->x = 500, glass->y = 700; }},
    };
    for (const Case& c : cases) {
        c.change();
        const Redrawn redrawn = frameIfChanged();
        EXPECT_EQ(redrawn.partial, 1) << c.what;
        // Read before the screenshot, which draws the stage whole: afterwards it could no longer
        // be told what the partial frame had shown.
        const engine::Pixels shown = engine::presentedPixels();
        ASSERT_TRUE(engine::screenshot(dir / "whole.png")) << c.what;
        SDL_Surface* loaded = IMG_Load((dir / "whole.png").string().c_str());
        ASSERT_NE(loaded, nullptr);
        // The loaded file may come in another pixel layout. Converted to ARGB8888, one Uint32 per
        // pixel can be compared directly with the presented ones.
        SDL_Surface* whole = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(whole, nullptr);
        // The loop below indexes shown.argb with the screenshot's width and height, so unequal
        // sizes must stop the test before it.
        ASSERT_EQ(shown.width, whole->w) << c.what;
        ASSERT_EQ(shown.height, whole->h) << c.what;
        // Differences are added up and checked once, so a bad case gives one message and not one
        // for each of up to 921600 pixels.
        long differing = 0;
        for (int y = 0; y < whole->h; ++y) {
            // Rows of the surface are pitch bytes apart, which can be more than width * 4, so the
            // row is found in bytes. The presented pixels are indexed by their width alone.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(whole->pixels) + y * whole->pitch);
            for (int x = 0; x < whole->w; ++x)
                differing += row[x] != shown.argb[static_cast<std::size_t>(y * shown.width + x)];
        }
        SDL_FreeSurface(whole);
        EXPECT_EQ(differing, 0) << c.what;
    }
}

// ---- What cannot be seen --------------------------------------------------------------------

TEST_F(FrameBudgetTest, WhatCannotBeSeenIsNeitherDrawnNorDecoded) {
    struct Case {
        const char* what;
        Uint8 pixelAlpha;
        float x, y, alpha, rotation;
        long decoded, drawn;
    };
    // At x = -40 the picture covers -90 to 10 and shows 10 columns; at y = 1330 it begins at 1280,
    // the edge itself, and shows none. Turned by 45 degrees it reaches 50 * 1.414 = 70.7 from its
    // centre: from 790 that is 719.3, just inside 720, from 900 it is 829.3. The clear picture has
    // to be decoded once before it is known to have nothing to show.
    const Case cases[] = {
        {"on screen", 128, 360, 640, 1, 0, 1, 1},
        {"over the edge, partly in", 128, -40, 640, 1, 0, 1, 1},
        {"parked right of the design space", 128, 2880, 640, 1, 0, 0, 0},
        {"just touching the bottom edge", 128, 360, 1330, 1, 0, 0, 0},
        {"turned, and so reaching in", 128, 790, 640, 1, 45, 1, 1},
        {"turned, still outside", 128, 900, 640, 1, 45, 0, 0},
        {"at alpha 0", 128, 360, 640, 0, 0, 0, 0},
        {"without a visible pixel", 0, 360, 640, 1, 0, 1, 0},
    };
    int file = 0;
    for (const Case& c : cases) {
        // Takes the last case's picture off the stage, so the counts below belong to one picture.
        engine::resetStage();
        const std::string path = "img/case" + std::to_string(++file) + ".png"; // every case decodes afresh
        writePicture(dir / path, 8, 8, c.pixelAlpha);
        auto image = picture(path, c.x, c.y, c.alpha);
        image->rotation = c.rotation;
        const Added first = oneFrame();
        EXPECT_EQ(first.decoded, c.decoded) << c.what;
        EXPECT_EQ(first.drawn, c.drawn) << c.what;
        // The same stage drawn again: the decoded picture is kept, while the drawing is repeated.
        const Added again = oneFrame();
        EXPECT_EQ(again.decoded, 0) << c.what << ": a file is decoded once";
        EXPECT_EQ(again.drawn, c.drawn) << c.what;
    }
}

TEST_F(FrameBudgetTest, APictureInAGroupAtAlphaZeroIsNotDecoded) {
    auto group = engine::newGroup(engine::sceneLayer());
    group->alpha = 0;
    // The picture's own alpha is 1 and it stands on screen, so the group's alpha alone keeps it
    // from being decoded, both by prepareFrame and by the frame.
    auto image = engine::newImage(*group, "img/glass.png", 100, 100);
    image->x = 360, image->y = 640;
    engine::prepareFrame();
    EXPECT_EQ(oneFrame().decoded, 0);
    group->alpha = 1;
    // Nothing prepared the picture after the group was shown, so the frame that first draws it has
    // to decode it itself.
    EXPECT_EQ(oneFrame().decoded, 1);
}

// ---- What a picture holds -------------------------------------------------------------------

// A picture holds exactly the pixels SDL_image decodes from its file, drawn as SDL
// draws them, whether it is small enough to be read whole in one go or is read
// straight into its texture: a plain PNG and a JPEG alike, and a JPEG cut short
// filled out as SDL_image fills it. A PNG cut short, or damaged part way down its
// rows, is told once and draws nothing, as SDL_image would not load it.
TEST_F(FrameBudgetTest, APictureHoldsThePixelsSdlImageDecodesFromItsFile) {
    constexpr int kLeft = 100, kTop = 100;
    const auto bytesOf = [this](const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto writeBytes = [this](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
    };
    struct Size {
        const char* what;
        int width, height;
    };
    // A button's size, and a panel's: 12 KB and 300 KB of pixels.
    const Size sizes[] = {{"small", 64, 48}, {"large", 320, 240}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.what);
        const std::string folder = std::string("img/") + size.what + "/";
        const auto write = [&](const std::string& name, bool opaque, Uint32 format) {
            SDL_Surface* pattern = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
            fillPattern(pattern, {0, 0, size.width, size.height}, opaque);
            SDL_Surface* saved = SDL_ConvertSurfaceFormat(pattern, format, 0);
            savePicture(saved, dir / (folder + name));
            SDL_FreeSurface(saved);
            SDL_FreeSurface(pattern);
        };
        write("rgba.png", false, SDL_PIXELFORMAT_ARGB8888);
        write("rgb.png", true, SDL_PIXELFORMAT_RGB24);
        write("photo.jpg", true, SDL_PIXELFORMAT_RGB24);
        const std::string photo = bytesOf(folder + "photo.jpg"), rgba = bytesOf(folder + "rgba.png");
        writeBytes(folder + "cut.jpg", photo.substr(0, photo.size() * 3 / 5));
        writeBytes(folder + "cut.png", rgba.substr(0, rgba.size() / 2));
        std::string flipped = rgba;
        const std::size_t data = flipped.find("IDAT");
        ASSERT_NE(data, std::string::npos);
        flipped[data + 4 + (flipped.size() - data) * 2 / 3] ^= 0x5A; // in the image data, two thirds down
        writeBytes(folder + "flipped.png", flipped);

        engine::resetStage();
        engine::drawFrame();
        const engine::Pixels ground = engine::presentedPixels(); // what lies behind each picture
        struct Case {
            const char* name;
            bool drawn;
        };
        const Case cases[] = {
            {"rgba.png", true}, {"rgb.png", true},  {"photo.jpg", true},
            {"cut.jpg", true},  {"cut.png", false}, {"flipped.png", false},
        };
        for (const Case& c : cases) {
            const std::string name = folder + c.name;
            SCOPED_TRACE(name);
            // What SDL draws of SDL_image's pixels, over the same ground.
            SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, ground.width, ground.height, 32, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(expected, nullptr);
            std::memcpy(expected->pixels, ground.argb.data(), ground.argb.size() * 4);
            SDL_Surface* loaded = IMG_Load((dir / name).string().c_str());
            ASSERT_EQ(loaded != nullptr, c.drawn) << IMG_GetError();
            if (loaded) {
                SDL_Surface* decoded = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_SetSurfaceBlendMode(decoded, SDL_BLENDMODE_BLEND);
                SDL_Rect at{kLeft, kTop, size.width, size.height};
                SDL_BlitSurface(decoded, nullptr, expected, &at);
                SDL_FreeSurface(decoded);
                SDL_FreeSurface(loaded);
            }

            engine::resetStage();
            console.clear();
            auto image = engine::newImage(engine::sceneLayer(), name, static_cast<float>(size.width),
                                          static_cast<float>(size.height));
            image->x = static_cast<float>(kLeft + size.width / 2), image->y = static_cast<float>(kTop + size.height / 2);
            engine::drawFrame();
            engine::drawFrame();
            const engine::Pixels shown = engine::presentedPixels();
            long differing = 0;
            for (int y = kTop - 2; y < kTop + size.height + 2; ++y)
                for (int x = kLeft - 2; x < kLeft + size.width + 2; ++x) {
                    const auto* row =
                        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) + y * expected->pitch);
                    differing += shown.argb[static_cast<std::size_t>(y * shown.width + x)] != row[x];
                }
            EXPECT_EQ(differing, 0);
            const auto told = std::count_if(console.begin(), console.end(), [&name](const std::string& line) {
                return line.rfind("bad picture: " + name + " (", 0) == 0;
            });
            EXPECT_EQ(told, c.drawn ? 0 : 1) << testing::PrintToString(console);
            SDL_FreeSurface(expected);
        }
    }
}

// ---- Textures made without faulting the frame thread -------------------------------------

// The minor page faults of the calling thread so far.
long threadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A large picture's texture, a large sheet frame's and a long line's words' are made
// on the frame thread in pixels a decoder or the layout thread has already touched:
// making them costs the frame thread no page faults, where fresh pages would cost one
// per 4 KiB (300 for each here).
TEST_F(FrameBudgetTest, ALargeTextureIsMadeInPixelsTouchedBeforeTheFrameThreadMakesIt) {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    // The engine's own blends read and write the pixels in instrumented code, and
    // ThreadSanitizer faults in the shadow of every page they touch: the count is its.
    GTEST_SKIP() << "page faults are ThreadSanitizer's own shadow memory under it";
#endif
#endif
    constexpr int kWidth = 640, kHeight = 480;
    constexpr long kPages = kWidth * kHeight * 4 / 4096;
    writePattern(dir / "img/panel.png", kWidth, kHeight);
    writePattern(dir / "img/sheet.png", kWidth, kHeight * 2);
    struct Case {
        const char* what;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"a picture",
         [] {
             auto image = engine::newImage(engine::sceneLayer(), "img/panel.png", kWidth, kHeight);
             image->x = kWidth / 2.0f, image->y = kHeight / 2.0f;
         }},
        {"a sheet frame",
         [] {
             auto sheet = engine::newImageSheet("img/sheet.png", kWidth, kHeight, 2);
             auto shown = engine::newSprite(engine::sceneLayer(), sheet, {});
             shown->x = kWidth / 2.0f, shown->y = kHeight / 2.0f;
         }},
        {"a line's words",
         [] {
             engine::TextStyle style;
             style.size = 48, style.boxWidth = kWidth;
             // Nine or ten rows of words, as wide as the box: at least 640 x 480 pixels.
             std::string words;
             for (int i = 0; i < 12; ++i) words += "The road forks here, and both ways lead home again. ";
             engine::newText(engine::sceneLayer(), words, kWidth / 2.0f, kHeight / 2.0f + 200, style);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::resetStage(); // each case its own file: nothing of it decoded or made yet
        engine::drawFrame();  // the empty stage: the output's own pages
        c.show();
        long faults = 0;
        // The frames' preparation, as the window loop runs it, until the picture is
        // there (a frame drawn before would wait for it and decode it itself); the
        // decoders work in real time meanwhile. Then the frame that shows it.
        for (int frame = 0; frame < 400 && (frame == 0 || engine::preparing()); ++frame) {
            if (frame > 0) SDL_Delay(5);
            const long before = threadFaults();
            engine::prepareFrame();
            faults += threadFaults() - before;
        }
        ASSERT_FALSE(engine::preparing());
        const long before = threadFaults();
        engine::drawFrameIfChanged();
        faults += threadFaults() - before;
        EXPECT_LT(faults, kPages / 4) << "of " << kPages << " pages";
        const engine::Pixels shown = engine::presentedPixels();
        EXPECT_GT(std::count_if(shown.argb.begin(), shown.argb.end(), [](Uint32 pixel) { return pixel != 0xFF000000u; }),
                  kWidth * kHeight / 20)
            << "drawn";
    }
}

// ---- Decoded when it may first be seen ------------------------------------------------------

TEST_F(FrameBudgetTest, APictureIsDecodedOnceItMayBeSeenAndNotBefore) {
    // Decoding is counted from here, so the numbers below are those of this test.
    const long start = engine::frameCounts().decoded;
    auto decoded = [start] { return engine::frameCounts().decoded - start; };

    auto fading = picture("img/glass.png", 360, 640, 0);
    auto sliding = picture("img/opaque.png", 2880, 640);
    engine::prepareFrame();
    EXPECT_EQ(decoded(), 0) << "hidden, and parked outside: neither may be seen";

    engine::TweenTo fadeIn;
    // Only time and alpha are named, so the picture fades where it stands, in the middle of the
    // stage.
    fadeIn.time = 800, fadeIn.alpha = 1.0f;
    engine::tweenTo(fading, fadeIn);
    // The clock has not moved since the tween was made, so the picture is still at alpha 0. It is
    // decoded for what the tween will bring, not for what shows now.
    engine::prepareFrame();
    EXPECT_EQ(decoded(), 1) << "a fade-in has started: decoded before its first frame";

    engine::TweenTo slideIn;
    // The way leads from 2880 to 360. The picture is still outside when prepareFrame runs and is
    // decoded for where it is going.
    slideIn.time = 1500, slideIn.x = 360.0f;
    engine::tweenTo(sliding, slideIn);
    engine::prepareFrame();
    EXPECT_EQ(decoded(), 2) << "on its way into the design space";

    // A scene being changed to: its screen is at alpha 0 until its fade, but what it
    // shows is decoded while the change runs.
    engine::registerScene("scenes.coming", [] {
        struct Coming : engine::Scene {
            void create(engine::Group& screen) override {
                // Without a visible pixel, this picture would never be drawn, but that is known
                // only once it is decoded, so it counts here like the others.
                auto image = engine::newImage(screen, "img/clear.png", 100, 100);
                image->x = 360, image->y = 640;
            }
        };
        return std::make_shared<Coming>();
    });
    // The change is asked for and the clock stands still, so the count below is taken before any
    // of the 600 ms have passed.
    engine::gotoScene("scenes.coming", 600);
    engine::prepareFrame();
    EXPECT_EQ(decoded(), 3) << "the coming scene's picture, during the change";

    // Longer than the fade of 800, the slide of 1500 and the scene change of 600 ms, so each has
    // reached its end when the frame is drawn.
    engine::advance(2000);
    engine::drawFrame();
    EXPECT_EQ(decoded(), 3) << "drawing them decodes nothing more";
}

// ---- Asked for ahead ------------------------------------------------------------------------

TEST_F(FrameBudgetTest, WhatIsAskedForAheadIsReadyBeforeItIsSeenAndNothingElseIs) {
    // A copy of the counts, which both lambdas below measure against.
    const engine::FrameCounts start = engine::frameCounts();
    auto decoded = [&start] { return engine::frameCounts().decoded - start.decoded; };
    auto laidOut = [&start] { return engine::frameCounts().laidOut - start.laidOut; };

    // Two pictures and two lines, all on screen at alpha 0; one of each kind is asked for later.
    // The other stays as the comparison that shows nothing more than the request was prepared.
    auto asked = picture("img/glass.png", 200, 300, 0);
    auto unasked = picture("img/opaque.png", 500, 300, 0);
    engine::TextStyle style;
    auto line = engine::newText(engine::sceneLayer(), "The line that comes next", 360, 900, style);
    line->alpha = 0;
    auto otherLine = engine::newText(engine::sceneLayer(), "A line nobody asked for", 360, 1000, style);
    otherLine->alpha = 0;
    // Hidden and with no tween on the way, none of the four gives prepareFrame a reason to work
    // ahead.
    engine::prepareFrame();
    EXPECT_EQ(decoded(), 0);
    EXPECT_FALSE(engine::isForeseen(*asked));

    engine::prefetch(*asked);
    engine::prefetch(*line);
    engine::prepareFrame();
    EXPECT_EQ(decoded(), 1) << "the picture asked for, hidden as it is";
    EXPECT_EQ(laidOut(), 1) << "the words asked for";
    EXPECT_TRUE(engine::isForeseen(*asked));
    EXPECT_TRUE(engine::isForeseen(*line));
    EXPECT_FALSE(engine::isForeseen(*unasked)) << "hidden and not asked for";
    EXPECT_FALSE(engine::isForeseen(*otherLine));
    // A second request finds the picture decoded and the words laid out, so asking again costs no
    // new work and callers need not remember what they asked for.
    engine::prefetch(*asked);
    engine::prefetch(*line);
    EXPECT_EQ(decoded(), 1) << "asked twice, decoded once";
    EXPECT_EQ(laidOut(), 1);

    asked->alpha = 1, line->alpha = 1;
    engine::drawFrame();
    EXPECT_EQ(decoded(), 1) << "the frame that shows it decodes nothing";
    EXPECT_EQ(laidOut(), 1) << "nor lays out the words again";
    // The counterpart to the prepared line: its layout falls into the very frame that shows it,
    // which is the cost prefetch moves to an earlier time.
    otherLine->alpha = 1;
    engine::drawFrame();
    EXPECT_EQ(laidOut(), 2) << "words not asked for are laid out by the frame that shows them";

    // The prepared layout belongs to the words it was made from. After a change of words the line
    // has to be asked for again, or its next frame lays it out.
    line->words = "Other words";
    EXPECT_FALSE(engine::isForeseen(*line)) << "new words are not laid out yet";

    auto group = engine::newGroup(engine::sceneLayer());
    group->alpha = 0;
    auto inGroup = engine::newImage(*group, "img/clear.png", 100, 100);
    // The group is at alpha 0, where a picture is otherwise left undecoded, so the request
    // overrides that. The second decoded picture is this one, after the glass; the opaque one was
    // not asked for and is still not counted.
    engine::prefetch(*group);
    EXPECT_TRUE(engine::isForeseen(*inGroup)) << "a group asks for everything in it";
    EXPECT_EQ(decoded(), 2);
}

// ---- Let go once no longer seen -------------------------------------------------------------

// One step in the life of what the stage shows, then two frames prepared and drawn,
// and the counts since the start that it leaves: what was made (decoded or laid
// out) and what was let go.
struct HeldStep {
    const char* what;
    std::function<void()> act;
    long made, letGo;
};

void twoPreparedFrames() {
    for (int i = 0; i < 2; ++i) {
        engine::prepareFrame();
        engine::drawFrame();
    }
}

void expectHeld(const engine::FrameCounts& start, long engine::FrameCounts::*made, const std::vector<HeldStep>& steps,
                const engine::Pixels& first, const char* againStep) {
    for (const HeldStep& step : steps) {
        step.act();
        twoPreparedFrames();
        EXPECT_EQ(engine::frameCounts().*made - start.*made, step.made) << step.what;
        EXPECT_EQ(engine::frameCounts().letGo - start.letGo, step.letGo) << step.what;
        if (std::string(step.what) == againStep) {
            EXPECT_EQ(engine::presentedPixels().argb, first.argb) << step.what << ": made again, it draws what it drew";
        }
    }
}

// A decoded picture is held while it may be seen or while the game has asked for it
// ahead and it has not been seen since; otherwise its pixels and texture are let go
// within two frames, and a picture let go is decoded again once it may be seen
// again, drawing the very same pixels.
TEST_F(FrameBudgetTest, APictureNoLongerSeenIsLetGoAndDecodedAgainWithTheSamePixelsWhenSeenAgain) {
    twoPreparedFrames(); // what the tests before this one left decoded is let go first
    const engine::FrameCounts start = engine::frameCounts();
    auto seen = picture("img/glass.png", 360, 640);
    auto ahead = picture("img/opaque.png", 200, 300, 0);
    twoPreparedFrames();
    const engine::Pixels first = engine::presentedPixels();
    expectHeld(start, &engine::FrameCounts::decoded,
               {
                   {"shown", [] {}, 1, 0},
                   {"asked for ahead, hidden", [&] { engine::prefetch(*ahead); }, 2, 0},
                   {"hidden", [&] { seen->alpha = 0; }, 2, 1},
                   {"hidden, frames on", [] {}, 2, 1},
                   {"shown again", [&] { seen->alpha = 1; }, 3, 1},
                   {"the one asked for shown: it was held", [&] { ahead->alpha = 1; }, 3, 1},
                   {"and hidden again", [&] { ahead->alpha = 0; }, 3, 2},
                   {"taken off the stage", [&] { seen->removeSelf(); }, 3, 3},
                   {"nothing left to let go", [] {}, 3, 3},
               },
               first, "shown again");
}

// Words are held the same way: a text neither shown nor asked for ahead is let go
// and laid out again, into the same pixels, once it may be seen again.
TEST_F(FrameBudgetTest, ATextNoLongerSeenIsLetGoAndLaidOutAgainWithTheSamePixelsWhenSeenAgain) {
    twoPreparedFrames(); // what the tests before this one left laid out is let go first
    const engine::FrameCounts start = engine::frameCounts();
    engine::TextStyle style;
    auto line = engine::newText(engine::sceneLayer(), "A line that goes and comes back", 360, 640, style);
    auto next = engine::newText(engine::sceneLayer(), "The line asked for ahead", 360, 900, style);
    next->alpha = 0;
    twoPreparedFrames();
    const engine::Pixels first = engine::presentedPixels();
    expectHeld(start, &engine::FrameCounts::laidOut,
               {
                   {"shown", [] {}, 1, 0},
                   {"the next asked for ahead", [&] { engine::prefetch(*next); }, 2, 0},
                   {"hidden", [&] { line->alpha = 0; }, 2, 1},
                   {"shown again", [&] { line->alpha = 1; }, 3, 1},
               },
               first, "shown again");
}

// ---- Threads --------------------------------------------------------------------------------

long threadsOfTheProcess() {
    long count = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Every thread the drawing uses runs from the platform's start: a thread made later
// starts on the core of the thread that made it, the frame thread, and takes it from
// the frame for milliseconds. Here each is put to work: a decode, a large faded blend
// (side by side in bands), words laid out ahead, and a large texture let go.
TEST_F(FrameBudgetTest, EveryThreadOfTheDrawingRunsFromThePlatformsStart) {
    if (!fs::is_directory("/proc/self/task")) GTEST_SKIP() << "the system does not list a process's threads";
    const long threads = threadsOfTheProcess();
    const engine::FrameCounts start = engine::frameCounts();
    writePattern(dir / "img/large.png", 720, 1280);
    auto large = engine::newImage(engine::sceneLayer(), "img/large.png", 720, 1280);
    large->x = 360, large->y = 640, large->alpha = 0.5f;
    engine::TextStyle style;
    auto line = engine::newText(engine::sceneLayer(), "Words laid out ahead", 360, 900, style);
    line->alpha = 0;
    engine::prefetch(*line);
    twoPreparedFrames();
    EXPECT_EQ(engine::frameCounts().blendedHere - start.blendedHere, 2) << "the large picture, faded, in both frames";
    large->alpha = 0;
    twoPreparedFrames();
    EXPECT_EQ(engine::frameCounts().letGo - start.letGo, 1);
    EXPECT_EQ(threadsOfTheProcess(), threads);
}

// ---- Blending -------------------------------------------------------------------------------

TEST_F(FrameBudgetTest, OnlyPicturesWithTransparencyOrFadedOrTurnedAreBlended) {
    struct Case {
        const char* what;
        std::string path;
        float alpha, rotation;
        long copied, blended;
    };
    // Copying replaces what lies beneath, so it fits only an opaque picture at full alpha standing
    // upright. A faded one has to mix with the background, and a turned one leaves the corners of
    // its surrounding box open.
    const Case cases[] = {
        {"opaque", "img/opaque.png", 1, 0, 1, 0},
        {"opaque, fading", "img/opaque.png", 0.5f, 0, 0, 1},
        {"opaque, turned", "img/opaque.png", 1, 30, 0, 1},
        {"see-through", "img/glass.png", 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        engine::resetStage();
        // The one picture on the stage, so copied and blended add up to 1 in each case.
        auto image = picture(c.path, 360, 640, c.alpha);
        image->rotation = c.rotation;
        const Added added = oneFrame();
        EXPECT_EQ(added.copied, c.copied) << c.what;
        EXPECT_EQ(added.blended, c.blended) << c.what;
    }
}

// ---- Wrapping -------------------------------------------------------------------------------

// The rows the words have always been drawn in, with the system's sans-serif font
// (DejaVu Sans), each row as many words as fit in the box.
TEST_F(FrameBudgetTest, WordsWrapIntoTheSameRowsAsAlways) {
    struct Case {
        const char* words;
        float size, boxWidth;
        std::vector<std::string> rows;
    };
    // The Cyrillic text takes two bytes a letter in UTF-8, so rows measured in bytes would break
    // too early. In the third case runs of spaces shrink to one, the line break in the text always
    // starts a new row, and a word wider than the box gets a row of its own, uncut. A box width of
    // 0 turns wrapping off.
    const Case cases[] = {
        {"The key to this series of games is the choice made, and the plot develops depending on the actions of "
         "the player.",
         36,
         480,
         {"The key to this series of", "games is the choice", "made, and the plot", "develops depending on",
          "the actions of the player."}},
        {"Ключевое значение в этой серии игр имеет сделанный выбор, а сюжет развивается в зависимости от действий "
         "игрока.",
         36,
         480,
         {"Ключевое значение в", "этой серии игр имеет", "сделанный выбор, а", "сюжет развивается в",
          "зависимости от", "действий игрока."}},
        {"A  double  space, a\nnew line and Unbreakablyverylongwordthatnoboxcanhold here",
         30,
         300,
         {"A double space, a", "new line and", "Unbreakablyverylongwordthatnoboxcanhold", "here"}},
        {"Without a box the words stay on one row", 36, 0, {"Without a box the words stay on one row"}},
    };
    for (const Case& c : cases) {
        engine::TextStyle style;
        style.size = c.size;
        style.boxWidth = c.boxWidth;
        // The rows are asked for directly, with no text on the stage and no frame drawn.
        EXPECT_EQ(engine::wrappedRows(c.words, style), c.rows) << c.words;
    }
}

// ---- When the loop may sleep ----------------------------------------------------------------

TEST_F(FrameBudgetTest, TheClockTellsWhetherAnythingMovesAndWhenTheNextTimerIsDue) {
    EXPECT_FALSE(engine::isMoving());
    // With no timer waiting the answer is infinity and not 0, so a loop that sleeps for this long
    // does not take an empty clock for a timer due now.
    EXPECT_TRUE(std::isinf(engine::untilNextTimer()));

    engine::after(500, [] {});
    engine::advance(200);
    // Time left from now, not the due time itself: 500 - 200 = 300.
    EXPECT_DOUBLE_EQ(engine::untilNextTimer(), 300);
    EXPECT_FALSE(engine::isMoving()) << "a timer waiting moves nothing";

    auto image = picture("img/glass.png", 360, 640);
    engine::TweenTo fade;
    fade.time = 100, fade.alpha = 0.0f;
    engine::tweenTo(image, fade);
    // True as soon as the tween is made, before the clock moves, so a loop does not fall asleep
    // ahead of its first frame.
    EXPECT_TRUE(engine::isMoving());
    // The tween runs from 200 to 300 ms and the clock now stands at 350.
    engine::advance(150);
    EXPECT_FALSE(engine::isMoving()) << "the tween has ended";

    // The 8 x 8 file holds four frames of 4 x 4.
    auto sheet = engine::newImageSheet("img/glass.png", 4, 4, 4);
    auto sprite = engine::newSprite(engine::sceneLayer(), sheet, {engine::Sequence{"once", 1, 4, {}, 400, 1}});
    sprite->play();
    EXPECT_TRUE(engine::isMoving());
    // The sequence runs from 350 to 750 ms. The clock goes to 850 and passes the timer due at 500
    // on the way.
    engine::advance(500);
    EXPECT_FALSE(engine::isMoving()) << "the sequence has played out";
    engine::advance(200);
    EXPECT_TRUE(std::isinf(engine::untilNextTimer())) << "the timer has fired";
}

} // namespace
