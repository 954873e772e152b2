// Sprite sheets held as their frames, told by the engine's counts and by pixels: a
// sheet holds each frame cut down to what is not clear in it, two clear pixels to
// spare; its file is decoded and cut, a row of frames at a time, once a sprite
// showing it may be seen, or with the next frame after it was asked for ahead, if that frame
// comes within a second; a frame drawn scaled, turned, faded or mirrored shows
// exactly what the whole frame shows drawn as a picture of its own; the frames hold
// the pixels SDL_image decodes from the file; and a damaged sheet is told once and
// draws nothing.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <functional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "platform_fixture.h"

namespace {

namespace fs = std::filesystem;

// A clear sheet of `columns` x `rows` frames of `width` x `height` pixels.
SDL_Surface* clearSheet(int width, int height, int columns, int rows) {
    return SDL_CreateRGBSurfaceWithFormat(0, width * columns, height * rows, 32, SDL_PIXELFORMAT_ARGB8888);
}

void fill(SDL_Surface* sheet, SDL_Rect rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_FillRect(sheet, &rect, SDL_MapRGBA(sheet->format, r, g, b, a));
}

// The part of a sheet as a picture file of its own.
void saveCell(SDL_Surface* sheet, SDL_Rect cell, const fs::path& file) {
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, cell.w, cell.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(sheet, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(sheet, &cell, part, nullptr);
    savePicture(part, file);
    SDL_FreeSurface(part);
}

class SheetFramesTest : public HeadlessStageTest {
protected:
    SheetFramesTest() : HeadlessStageTest("crossroads-sheet-frames") {}

    void SetUp() override {
        HeadlessStageTest::SetUp();
        start = engine::frameCounts();
    }

    static std::shared_ptr<engine::Sprite> sprite(const std::shared_ptr<const engine::ImageSheet>& sheet, int frame,
                                                  float x, float y) {
        auto shown = engine::newSprite(engine::sceneLayer(), sheet, {});
        shown->frame = frame;
        shown->x = x, shown->y = y;
        return shown;
    }

    long since(long engine::FrameCounts::*count) const { return engine::frameCounts().*count - start.*count; }

    engine::FrameCounts start;
};

// ---- What a sheet holds -------------------------------------------------------------------

// Four frames of 40 x 30 in a 2 x 2 grid: a small mark, nothing, a mark in the
// corner, and an opaque fill.
TEST_F(SheetFramesTest, ASheetHoldsEachFrameCutToWhatItShowsWithTwoClearPixelsAround) {
    SDL_Surface* sheet = clearSheet(40, 30, 2, 2);
    fill(sheet, {10, 8, 5, 4}, 200, 30, 30, 255);    // frame 1: kept 9 x 8 from (8, 6); frame 2 stays clear
    fill(sheet, {0, 30, 3, 3}, 30, 200, 30, 128);    // frame 3: kept 5 x 5, the corner has no pixel to spare
    fill(sheet, {40, 30, 40, 30}, 30, 30, 200, 255); // frame 4: all of it
    savePicture(sheet, dir / "img/marks.png");
    SDL_FreeSurface(sheet);
    auto marks = engine::newImageSheet("img/marks.png", 40, 30, 4);

    auto last = sprite(marks, 4, 360, 640);
    engine::drawFrame();
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 1) << "one file";
    EXPECT_EQ(since(&engine::FrameCounts::sheetFrames), 4) << "the last frame comes with all those before it";
    EXPECT_EQ(since(&engine::FrameCounts::sheetPixels), 9 * 8 + 0 + 5 * 5 + 40 * 30);
    EXPECT_EQ(since(&engine::FrameCounts::copied), 1) << "the opaque frame covers what lies behind it";

    struct Case {
        int frame;
        long blended, copied;
    };
    const Case cases[] = {{1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 1}};
    for (const Case& c : cases) {
        last->frame = c.frame;
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrame();
        EXPECT_EQ(engine::frameCounts().blended - before.blended, c.blended) << "frame " << c.frame;
        EXPECT_EQ(engine::frameCounts().copied - before.copied, c.copied) << "frame " << c.frame << ": a clear frame draws nothing";
        EXPECT_EQ(engine::frameCounts().waited - before.waited, 0) << "frame " << c.frame;
    }
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 1) << "a sheet is decoded once";
}

// ---- When frames are decoded --------------------------------------------------------------

TEST_F(SheetFramesTest, FramesAreDecodedOnceASpriteMaySeeThemOrWithTheFrameAfterTheyWereAskedFor) {
    SDL_Surface* sheet = clearSheet(20, 20, 2, 3);
    for (int frame = 0; frame < 6; ++frame) fill(sheet, {frame % 2 * 20 + 5, frame / 2 * 20 + 5, 8, 8}, 90, 90, 200, 255);
    savePicture(sheet, dir / "img/parked.png");
    savePicture(sheet, dir / "img/ahead.png");
    SDL_FreeSurface(sheet);
    auto parkedSheet = engine::newImageSheet("img/parked.png", 20, 20, 6);
    auto aheadSheet = engine::newImageSheet("img/ahead.png", 20, 20, 6);

    auto parked = sprite(parkedSheet, 1, 2880, 640);
    auto hidden = sprite(aheadSheet, 1, 360, 640);
    hidden->alpha = 0;
    engine::prepareFrame();
    engine::drawFrame();
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 0) << "parked outside, and hidden: neither may be seen";
    EXPECT_FALSE(engine::isForeseen(*hidden));

    engine::prefetch(*aheadSheet);
    EXPECT_TRUE(engine::isForeseen(*hidden)) << "asked for";
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 0) << "not before the next frame";
    engine::prefetch(*aheadSheet);
    engine::prepareFrame();
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 1) << "handed to a decoder with the frame, once";

    auto lateSheet = engine::newImageSheet("img/parked.png", 10, 10, 24); // the same file, other frames
    auto late = sprite(lateSheet, 1, 360, 640);
    late->alpha = 0;
    engine::prefetch(*lateSheet);
    engine::advance(1001);
    engine::prepareFrame();
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 1) << "a frame more than a second after the ask finds it gone";
    EXPECT_FALSE(engine::isForeseen(*late));

    engine::TweenTo slide;
    slide.time = 1000, slide.x = 360.0f;
    engine::tweenTo(parked, slide);
    engine::prepareFrame();
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 2) << "on its way into the design space";
    EXPECT_TRUE(engine::isForeseen(*parked));

    parked->frame = 5; // in the third row of frames
    parked->x = 360;
    hidden->alpha = 1;
    const long waited = engine::frameCounts().waited;
    engine::drawFrame();
    EXPECT_GE(since(&engine::FrameCounts::sheetFrames), 5) << "a frame drawn comes with every frame before it";
    EXPECT_LE(engine::frameCounts().waited - waited, 2) << "at most the two sheets' frames were waited for";
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 2) << "drawing decodes nothing more";
}

TEST_F(SheetFramesTest, ASheetAskedForAheadGoesToADecoderWithTheNextFrameIfItComesWithinASecond) {
    SDL_Surface* sheet = clearSheet(20, 20, 2, 2);
    fill(sheet, {5, 5, 8, 8}, 200, 90, 90, 255);
    struct Case {
        double frameAfter; // ms from the ask to the next frame prepared
        bool decoded;
    };
    const Case cases[] = {{4, true}, {17, true}, {50, true}, {990, true}, {1001, false}, {1017, false}, {2500, false}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("the next frame " + std::to_string(c.frameAfter) + " ms after the ask");
        const std::string path = "img/ahead" + std::to_string(k++) + ".png"; // a sheet never asked for before
        savePicture(sheet, dir / path);
        auto ahead = engine::newImageSheet(path, 20, 20, 4);
        auto waiting = sprite(ahead, 1, 360, 640);
        waiting->alpha = 0; // nothing but the ask brings it in
        engine::advance(333); // the ask comes at another time than any frame before
        const long before = engine::frameCounts().decoded;
        engine::prefetch(*ahead);
        engine::advance(c.frameAfter);
        engine::prepareFrame();
        EXPECT_EQ(engine::frameCounts().decoded - before, c.decoded ? 1 : 0);
        EXPECT_EQ(engine::isForeseen(*waiting), c.decoded);
        engine::drawFrame(); // later frames find it as this one left it
        EXPECT_EQ(engine::frameCounts().decoded - before, c.decoded ? 1 : 0);
    }
    SDL_FreeSurface(sheet);
}

// ---- Drawn as the whole frame would be ----------------------------------------------------

// Frame 2 of a 2 x 1 sheet of 60 x 40 frames: a patterned, half see-through mark
// away from the edges. The same frame whole, as a picture of its own, is drawn as
// every picture is; the sprite must leave the very same pixels.
TEST_F(SheetFramesTest, AScaledTurnedFadedOrMirroredFrameShowsWhatTheWholeFrameShows) {
    SDL_Surface* sheet = clearSheet(60, 40, 2, 1);
    fillPattern(sheet, {60 + 17, 9, 23, 19}, false);
    fillPattern(sheet, {3, 3, 10, 10}, true);
    savePicture(sheet, dir / "img/paper.png");
    saveCell(sheet, {60, 0, 60, 40}, dir / "img/frame2.png");
    SDL_FreeSurface(sheet);
    SDL_Surface* ground = SDL_CreateRGBSurfaceWithFormat(0, 72, 128, 32, SDL_PIXELFORMAT_ARGB8888);
    fillPattern(ground, {0, 0, 72, 128}, true);
    savePicture(ground, dir / "img/ground.png");
    SDL_FreeSurface(ground);
    auto paper = engine::newImageSheet("img/paper.png", 60, 40, 2);

    struct Case {
        const char* what;
        float x, y, width, height, rotation, alpha, xScale;
    };
    const Case cases[] = {
        {"as it is", 300, 400, 60, 40, 0, 1, 1},
        {"twice as large", 300.5f, 400.25f, 120, 80, 0, 1, 1},
        {"three times as large", 301, 402, 180, 120, 0, 1, 1},
        {"one and a half times", 300, 400, 90, 60, 0, 1, 1},
        {"smaller", 300, 400, 45, 30, 0, 1, 1},
        {"twice as large, faded", 300, 400, 120, 80, 0, 0.4f, 1},
        {"twice as large, over the edge", 700, 30, 120, 80, 0, 1, 1},
        {"turned", 300, 400, 60, 40, 30, 1, 1},
        {"twice as large, turned back", 310.75f, 420, 120, 80, -15.5f, 1, 1},
        {"twice as large, turned far, faded", 300, 400, 120, 80, 70, 0.6f, 1},
        {"three times as large, turned, faded", 300, 400, 180, 120, 40, 0.7f, 1}, // rows enough to be turned in bands
        {"twice as large, turned, over the edge", 20, 1270, 120, 80, 12, 1, 1},
        {"one and a half times, turned", 300, 400, 90, 60, 20, 1, 1},
        {"turned a quarter", 300, 400, 120, 80, 90, 1, 1},
        {"mirrored", 300, 400, 120, 80, 0, 1, -1},
        {"mirrored and turned", 300, 400, 120, 80, 25, 1, -1},
    };
    for (const Case& c : cases) {
        auto shoot = [&c](const std::function<std::shared_ptr<engine::DisplayObject>()>& make) {
            engine::resetStage();
            auto back = engine::newImage(engine::sceneLayer(), "img/ground.png", 720, 1280);
            back->x = 360, back->y = 640;
            std::shared_ptr<engine::DisplayObject> shown = make();
            shown->x = c.x, shown->y = c.y, shown->width = c.width, shown->height = c.height;
            shown->rotation = c.rotation, shown->alpha = c.alpha, shown->xScale = c.xScale;
            engine::drawFrame();
            return engine::presentedPixels();
        };
        const engine::Pixels fromSheet = shoot([&paper] { return sprite(paper, 2, 0, 0); });
        const engine::Pixels whole = shoot([] { return engine::newImage(engine::sceneLayer(), "img/frame2.png", 1, 1); });
        ASSERT_EQ(fromSheet.argb.size(), whole.argb.size()) << c.what;
        long differing = 0;
        for (std::size_t i = 0; i < whole.argb.size(); ++i) differing += fromSheet.argb[i] != whole.argb[i];
        EXPECT_EQ(differing, 0) << c.what;
    }
    EXPECT_EQ(since(&engine::FrameCounts::sheetPixels), 27 * 23 + 14 * 14) << "both frames cut down";
}

// ---- Turned as the whole frame would be, large enough to be drawn in bands -----------------

// The title's paper in small: frame 2 of a 2 x 1 sheet of 240 x 200 frames holds a
// patterned, half see-through mark of 200 x 171 (rows that fall into bands of no
// whole number of rows), written at 1x and at @2x, with the same frame whole as a
// picture of its own, and a patterned opaque ground under both.
void writeTurningPaper(const fs::path& dir) {
    for (const int scale : {1, 2}) {
        const std::string suffix = scale == 1 ? "" : "@2x";
        SDL_Surface* sheet = clearSheet(240 * scale, 200 * scale, 2, 1);
        fillPattern(sheet, {(240 + 19) * scale, 13 * scale, 200 * scale, 171 * scale}, false);
        savePicture(sheet, dir / ("img/turning" + suffix + ".png"));
        saveCell(sheet, {240 * scale, 0, 240 * scale, 200 * scale}, dir / ("img/turningFrame" + suffix + ".png"));
        SDL_FreeSurface(sheet);
        SDL_Surface* ground = SDL_CreateRGBSurfaceWithFormat(0, 720 * scale, 1280 * scale, 32, SDL_PIXELFORMAT_ARGB8888);
        fillPattern(ground, {0, 0, 720 * scale, 1280 * scale}, true);
        savePicture(ground, dir / ("img/ground" + suffix + ".png"));
        SDL_FreeSurface(ground);
    }
}

// The turned paper drawn from the sheet and, whole, as a picture the renderer turns
// itself, at the turns, sizes and places a title's paper passes through: the same pixels.
void expectTurnedAsTheWholeFrame(const fs::path& dir) {
    writeTurningPaper(dir);
    auto paper = engine::newImageSheet("img/turning.png", 240, 200, 2);
    struct Case {
        const char* what;
        float x, y, width, height, rotation, alpha;
        bool large; // unfaded and turned whole inside the output: a part large enough for bands
    };
    const Case cases[] = {
        {"twice as large, turned far in", 360, 640, 480, 400, 70, 1, true},
        {"twice as large, turning back", 360.5f, 640.25f, 480, 400, -15, 1, true},
        {"twice as large, turning on", 360, 640, 480, 400, 10, 1, true},
        {"as it is, turning on", 360, 640, 240, 200, 10, 1, false},
        {"twice as large, a few degrees short of rest", 360, 640, 480, 400, 1.7f, 1, true},
        {"twice as large, a third of the way", 361.75f, 639, 480, 400, 33.3f, 1, true},
        {"twice as large, upside down and more", 360, 640, 480, 400, -100.5f, 1, true},
        {"twice as large, turned, faded", 360, 640, 480, 400, 47.3f, 0.6f, false},
        {"twice as large, turned, over the right edge", 650, 1100, 480, 400, 24.7f, 1, false},
        {"twice as large, turned, over the top", 300, 40, 480, 400, -38.8f, 1, false},
        {"one and a half times, turned", 360, 640, 360, 300, 20, 1, false},
        {"as it is, turned", 360, 640, 240, 200, 55.8f, 1, false},
    };
    const Case* before = nullptr;
    for (const Case& c : cases) {
        // The sheet's paper comes from where the case before left it, a frame earlier,
        // as a turning paper does: what was worked out for that frame must not show.
        const auto shoot = [&c](const std::function<std::shared_ptr<engine::DisplayObject>()>& make,
                                const Case* earlier) {
            engine::resetStage();
            auto back = engine::newImage(engine::sceneLayer(), "img/ground.png", 720, 1280);
            back->x = 360, back->y = 640;
            std::shared_ptr<engine::DisplayObject> shown = make();
            for (const Case* at : {earlier, &c}) {
                if (!at) continue;
                shown->x = at->x, shown->y = at->y, shown->width = at->width, shown->height = at->height;
                shown->rotation = at->rotation, shown->alpha = at->alpha;
                engine::drawFrame();
            }
            return engine::presentedPixels();
        };
        const long here = engine::frameCounts().blendedHere;
        const engine::Pixels fromSheet = shoot(
            [&paper] {
                auto shown = engine::newSprite(engine::sceneLayer(), paper, {});
                shown->frame = 2;
                return shown;
            },
            before);
        const long blendedHere = engine::frameCounts().blendedHere - here - (before ? 1 : 0);
        const engine::Pixels whole =
            shoot([] { return engine::newImage(engine::sceneLayer(), "img/turningFrame.png", 1, 1); }, nullptr);
        ASSERT_EQ(fromSheet.argb.size(), whole.argb.size()) << c.what;
        long differing = 0;
        for (std::size_t i = 0; i < whole.argb.size(); ++i) differing += fromSheet.argb[i] != whole.argb[i];
        EXPECT_EQ(differing, 0) << c.what;
        if (c.large && before && before->large) {
            EXPECT_EQ(blendedHere, 1) << c.what << ": the turned part is blended onto the output here";
        }
        before = &c;
    }
}

TEST_F(SheetFramesTest, ATurnedFrameLargeEnoughForBandsShowsWhatTheRendererTurningTheWholeFrameShows) {
    expectTurnedAsTheWholeFrame(dir);
}

// The same at display scale 2, from the @2x files: the paper drawn at exactly twice
// the size of its @2x frame, as the title draws it there.
class SheetFramesAtScaleTwoTest : public HeadlessStageAtScaleTwoTest {
protected:
    SheetFramesAtScaleTwoTest() : HeadlessStageAtScaleTwoTest("crossroads-sheet-frames-2") {}
};

TEST_F(SheetFramesAtScaleTwoTest, ATurnedFrameShowsWhatTheRendererTurningTheWholeFrameShows) {
    expectTurnedAsTheWholeFrame(dir);
}

// ---- The pixels of the file ---------------------------------------------------------------

// Opaque frames drawn as they are over black show the pixels SDL_image decodes from
// the file, converted as a picture's are: a PNG with alpha, one without, a JPEG.
TEST_F(SheetFramesTest, FramesHoldThePixelsSdlImageDecodes) {
    const char* files[] = {"img/rgba.png", "img/rgb.png", "img/photo.jpg"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        SDL_Surface* sheet = clearSheet(50, 30, 3, 2);
        fillPattern(sheet, {0, 0, 150, 60}, true);
        if (std::string(name) == "img/rgb.png") {
            SDL_Surface* rgb = SDL_ConvertSurfaceFormat(sheet, SDL_PIXELFORMAT_RGB24, 0);
            savePicture(rgb, dir / name);
            SDL_FreeSurface(rgb);
        } else {
            savePicture(sheet, dir / name);
        }
        SDL_FreeSurface(sheet);
        SDL_Surface* loaded = IMG_Load((dir / name).string().c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* decoded = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);

        engine::resetStage();
        auto frames = engine::newImageSheet(name, 50, 30, 6);
        auto shown = sprite(frames, 6, 125, 115); // its top-left corner at (100, 100)
        shown->width = 50, shown->height = 30;
        engine::drawFrame();
        const engine::Pixels pixels = engine::presentedPixels();
        long differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 50; ++x) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(decoded->pixels) +
                                                                  (30 + y) * decoded->pitch);
                differing += pixels.argb[static_cast<std::size_t>((100 + y) * pixels.width + 100 + x)] != row[100 + x];
            }
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(decoded);
    }
}

// A sheet's frames stay when no sprite shows them, as the backdrop keeps its paper:
// hidden and shown again, nothing is let go or decoded again.
TEST_F(SheetFramesTest, ASheetsFramesStayWhileNoSpriteShowsThem) {
    SDL_Surface* sheet = clearSheet(20, 20, 2, 1);
    fill(sheet, {0, 0, 40, 20}, 90, 90, 200, 255);
    savePicture(sheet, dir / "img/kept.png");
    SDL_FreeSurface(sheet);
    const auto twoFrames = [] {
        for (int i = 0; i < 2; ++i) {
            engine::prepareFrame();
            engine::drawFrame();
        }
    };
    twoFrames(); // what the tests before this one left decoded is let go first
    start = engine::frameCounts();
    auto shown = sprite(engine::newImageSheet("img/kept.png", 20, 20, 2), 1, 360, 640);
    const float alphas[] = {1, 0, 0, 1};
    for (float alpha : alphas) {
        shown->alpha = alpha;
        twoFrames();
    }
    EXPECT_EQ(since(&engine::FrameCounts::decoded), 1);
    EXPECT_EQ(since(&engine::FrameCounts::sheetFrames), 2);
    EXPECT_EQ(since(&engine::FrameCounts::letGo), 0);
}

// ---- Damaged sheets -----------------------------------------------------------------------

// A sheet of eight opaque frames of 40 x 40, one above the other, of noise drawn
// from `seed`, written as a PNG; answers the file's bytes.
std::string noiseSheet(const fs::path& file, unsigned seed) {
    SDL_Surface* sheet = clearSheet(40, 40, 1, 8);
    std::mt19937 random(seed);
    for (int y = 0; y < sheet->h; ++y)
        for (int x = 0; x < sheet->w; ++x)
            static_cast<Uint32*>(sheet->pixels)[y * sheet->pitch / 4 + x] = 0xFF000000u | (random() & 0xFFFFFFu);
    savePicture(sheet, file);
    SDL_FreeSurface(sheet);
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A sheet cut off in the middle of its file, and a file that is no picture at all:
// each is told once and draws nothing, and the whole sheet beside them is drawn.
TEST_F(SheetFramesTest, ADamagedSheetIsToldOnceAndDrawsNothing) {
    // Noise, which does not compress: cut at two thirds, the file ends among its pixels.
    const std::string bytes = noiseSheet(dir / "img/whole.png", 7);
    std::ofstream(dir / "img/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    std::ofstream(dir / "img/noise.png", std::ios::binary) << "not a picture at all";

    auto cut = engine::newImageSheet("img/cut.png", 40, 40, 8);
    auto first = sprite(cut, 1, 100, 100);
    auto last = sprite(cut, 8, 200, 100);
    auto noise = sprite(engine::newImageSheet("img/noise.png", 40, 40, 8), 1, 300, 100);
    auto whole = sprite(engine::newImageSheet("img/whole.png", 40, 40, 8), 8, 400, 100);
    const engine::FrameCounts before = engine::frameCounts();
    engine::drawFrame();
    engine::drawFrame();
    EXPECT_EQ(engine::frameCounts().copied - before.copied, 2) << "the whole sheet's frame, twice; nothing of the others";
    EXPECT_EQ(engine::frameCounts().blended - before.blended, 0);
    const auto told = [this](const std::string& opening) {
        return std::count_if(console.begin(), console.end(),
                             [&opening](const std::string& line) { return line.rfind(opening, 0) == 0; });
    };
    EXPECT_EQ(told("bad picture: img/cut.png ("), 1) << testing::PrintToString(console);
    EXPECT_EQ(told("bad picture: img/noise.png ("), 1) << testing::PrintToString(console);
    EXPECT_EQ(told("bad picture: img/whole.png"), 0) << testing::PrintToString(console);
}

// A sheet whose file is whole but whose pixels are damaged part way (one byte of
// its image data flipped): the damage shows only once the rows around it are read,
// after frames before it were handed over. It is told once, and from then on none
// of its frames is drawn, neither those after the damage nor those before it.
TEST_F(SheetFramesTest, ASheetDamagedPartWayIsToldOnceAndDrawsNoneOfItsFrames) {
    std::string bytes = noiseSheet(dir / "img/flipped.png", 11);
    const std::size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    bytes[data + 4 + (bytes.size() - data) * 2 / 3] ^= 0x5A; // inside the image data, two thirds down
    std::ofstream(dir / "img/flipped.png", std::ios::binary | std::ios::trunc) << bytes;

    auto flipped = engine::newImageSheet("img/flipped.png", 40, 40, 8);
    auto shown = sprite(flipped, 8, 100, 100); // the last frame waits for every row
    const auto told = [this] {
        return std::count_if(console.begin(), console.end(),
                             [](const std::string& line) { return line.rfind("bad picture: img/flipped.png (", 0) == 0; });
    };
    struct Case {
        int frame;
        const char* what;
    };
    const Case cases[] = {{8, "the last frame, after the damage"}, {1, "the first frame, before it"}, {8, "the last again"}};
    for (const Case& c : cases) {
        shown->frame = c.frame;
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrame();
        EXPECT_EQ(engine::frameCounts().copied - before.copied, 0) << c.what;
        EXPECT_EQ(engine::frameCounts().blended - before.blended, 0) << c.what;
        EXPECT_EQ(told(), 1) << c.what << ": " << testing::PrintToString(console);
    }
}

} // namespace
