// Drawing on the headless software renderer, checked on the pixels of a
// screenshot rather than against a stored picture: wrapped Russian and English
// lines centred one by one in their box, the size of a text without a box, text
// colour and alpha, pictures and sprite frames (also from an @2x sheet), a missing
// picture (told when it is made), the letterbox mapping of a window of another
// shape, the picture variant chosen for a display scale, and a game's own design
// size and suffix table in place of the engine's.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "platform_fixture.h"
#include "../support/screenshot.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A picture of equal cells, cell (column, row) in its own colour.
void writeGrid(const fs::path& file, int cellWidth, int cellHeight, const std::vector<std::vector<Rgb>>& rows) {
    int height = static_cast<int>(rows.size()) * cellHeight;
    int width = static_cast<int>(rows.front().size()) * cellWidth;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const Rgb& c = rows[row][column];
            SDL_Rect cell{static_cast<int>(column) * cellWidth, static_cast<int>(row) * cellHeight, cellWidth,
                          cellHeight};
            SDL_FillRect(surface, &cell,
                         SDL_MapRGBA(surface->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                                     static_cast<Uint8>(c.b), 255));
        }
    savePicture(surface, file);
    SDL_FreeSurface(surface);
}

// The 720 x 1280 design space as the screenshot wrote it.
struct Shot : testing_support::ScreenPixels {
    Rgb at(int x, int y) const {
        Uint32 p = pixel(x, y);
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }
    int brightness(int x, int y) const {
        Rgb c = at(x, y);
        return std::max({c.r, c.g, c.b});
    }
};

Shot takeShot(const fs::path& dir) { return {testing_support::takeScreenshot(dir / "shot.png")}; }

// Runs of rows that hold ink, with the ink's left and right edge: the lines of a text.
struct InkLine {
    int top = 0, bottom = 0, left = 0, right = 0;
    float centre() const { return static_cast<float>(left + right + 1) / 2; }
};

constexpr int kInk = 80; // brighter than this counts as ink

std::vector<InkLine> inkLines(const Shot& shot) {
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = 0; y < shot.height; ++y) {
        int left = shot.width, right = -1;
        for (int x = 0; x < shot.width; ++x)
            if (shot.brightness(x, y) > kInk) left = std::min(left, x), right = std::max(right, x);
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.push_back({y, y, left, right});
        InkLine& line = lines.back();
        line.bottom = y;
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
        inLine = true;
    }
    // Accents and dots make short runs above a line; fold runs with no clear gap.
    std::vector<InkLine> merged;
    for (const InkLine& line : lines) {
        if (!merged.empty() && line.top - merged.back().bottom <= 3) {
            InkLine& last = merged.back();
            last.bottom = line.bottom;
            last.left = std::min(last.left, line.left);
            last.right = std::max(last.right, line.right);
        } else {
            merged.push_back(line);
        }
    }
    return merged;
}

class RenderTest : public HeadlessStageTest {
protected:
    RenderTest() : HeadlessStageTest("crossroads-render-assets") {}
};

// ---- Texts ------------------------------------------------------------------------------

struct WrappedCase {
    const char* language;
    const char* words;
};

// The game's line text: size 36, centred in a 480 by 600 box centred at (420, 890).
TEST_F(RenderTest, WrappedLinesAreCentredOneByOneInsideTheBox) {
    const WrappedCase cases[] = {
        {"Russian", "Ключевое значение в этой серии игор имеет сделаный выбор. Сюжет развивается в зависимости от "
                    "действий игрока."},
        {"English", "The key to this series of games is the choice made. The plot develops depending on the "
                    "actions of the player."},
    };
    for (const WrappedCase& c : cases) {
        SCOPED_TRACE(c.language);
        engine::resetStage();
        engine::TextStyle style;
        style.size = 36;
        style.boxWidth = 480;
        style.boxHeight = 600;
        engine::newText(engine::sceneLayer(), c.words, 420, 890, style);
        Shot shot = takeShot(dir);
        std::vector<InkLine> lines = inkLines(shot);

        ASSERT_GE(lines.size(), 3u) << "the sentence wraps";
        EXPECT_GE(lines.front().top, 590) << "lines hang from the top of the box";
        EXPECT_LT(lines.front().top, 590 + 36);
        for (const InkLine& line : lines) {
            EXPECT_NEAR(line.centre(), 420.0f, 3.0f) << "line at row " << line.top;
            EXPECT_GE(line.left, 180);
            EXPECT_LE(line.right, 660);
            EXPECT_LE(line.bottom, 1190);
        }
        // Greedy filling: some line uses most of the box.
        int widest = 0;
        for (const InkLine& line : lines) widest = std::max(widest, line.right - line.left);
        EXPECT_GT(widest, 380);
    }
}

TEST_F(RenderTest, TextWithoutBoxWidthStaysOneLineCentredOnItsPosition) {
    engine::TextStyle style;
    style.size = 30;
    engine::newText(engine::sceneLayer(), "Дони и Алекс", 300, 200, style);
    std::vector<InkLine> lines = inkLines(takeShot(dir));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].centre(), 300.0f, 3.0f);
    EXPECT_NEAR(static_cast<float>(lines[0].top + lines[0].bottom) / 2, 200.0f, 12.0f);
}

TEST_F(RenderTest, TextColourAndAlphaReachThePixels) {
    struct Case {
        engine::Color color;
        float alpha;
        Rgb brightest;
    };
    const Case cases[] = {
        {{255, 255, 255}, 1.0f, {255, 255, 255}},
        {{255, 0, 0}, 1.0f, {255, 0, 0}},
        {{255, 255, 255}, 0.5f, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        engine::resetStage();
        engine::TextStyle style;
        style.size = 60;
        style.bold = true;
        style.color = c.color;
        auto text = engine::newText(engine::sceneLayer(), "ЖЖЖ", 360, 640, style);
        text->alpha = c.alpha;
        Shot shot = takeShot(dir);
        Rgb brightest;
        for (int y = 600; y < 680; ++y)
            for (int x = 200; x < 520; ++x) {
                Rgb p = shot.at(x, y);
                brightest = {std::max(brightest.r, p.r), std::max(brightest.g, p.g), std::max(brightest.b, p.b)};
            }
        EXPECT_NEAR(brightest.r, c.brightest.r, 3);
        EXPECT_NEAR(brightest.g, c.brightest.g, 3);
        EXPECT_NEAR(brightest.b, c.brightest.b, 3);
    }
}

// A text without a box width or height is as large as its words drawn: the size
// that a tap and the replay tool's dump go by.
TEST_F(RenderTest, TextWithoutABoxIsMeasuredWhenItIsMade) {
    struct Case {
        const char* words;
        float boxWidth; // 0: one line
    };
    const Case cases[] = {
        {"Дони и Алекс", 0},
        {"Julie", 0},
        {"The key to this series of games is the choice made.", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        engine::resetStage();
        engine::TextStyle style;
        style.size = 36;
        style.boxWidth = c.boxWidth;
        auto text = engine::newText(engine::sceneLayer(), c.words, 360, 640, style);
        std::vector<InkLine> ink = inkLines(takeShot(dir));
        if (c.boxWidth > 0) {
            ASSERT_GE(ink.size(), 2u) << "the words wrap";
            EXPECT_EQ(text->width, c.boxWidth) << "a box width is kept";
        } else {
            ASSERT_EQ(ink.size(), 1u);
            const float inked = static_cast<float>(ink[0].right - ink[0].left + 1);
            EXPECT_GE(text->width, inked);
            EXPECT_LE(text->width, inked + 12) << "as wide as the words, give or take their side bearings";
        }
        EXPECT_GE(text->height, static_cast<float>(ink.back().bottom - ink.front().top + 1));
        EXPECT_LE(text->height, 36.0f * 1.5f * static_cast<float>(ink.size()));

        int taps = 0;
        text->addTapListener([&taps] { ++taps; });
        EXPECT_TRUE(engine::tapAt(ink.front().centre(), static_cast<float>(ink.front().top + 2)));
        EXPECT_FALSE(engine::tapAt(360 + text->width / 2 + 2, 640));
        EXPECT_EQ(taps, 1);
    }
}

// The texture of a text is kept between frames; a change of words or style must
// still show at once.
TEST_F(RenderTest, ChangedWordsAndStyleShowOnTheNextFrame) {
    engine::TextStyle style;
    style.size = 40;
    auto text = engine::newText(engine::sceneLayer(), "W", 360, 640, style);
    std::vector<InkLine> before = inkLines(takeShot(dir));
    ASSERT_EQ(before.size(), 1u);

    text->words = "WWWWWWWW";
    std::vector<InkLine> longer = inkLines(takeShot(dir));
    ASSERT_EQ(longer.size(), 1u);
    EXPECT_GT(longer[0].right - longer[0].left, 4 * (before[0].right - before[0].left));

    text->style.color = {0, 0, 255};
    Shot blue = takeShot(dir);
    std::vector<InkLine> lines = inkLines(blue);
    ASSERT_EQ(lines.size(), 1u);
    Rgb middle = blue.at(static_cast<int>(lines[0].centre()), (lines[0].top + lines[0].bottom) / 2);
    int maxRed = 0;
    for (int x = lines[0].left; x <= lines[0].right; ++x)
        maxRed = std::max(maxRed, blue.at(x, (lines[0].top + lines[0].bottom) / 2).r);
    EXPECT_EQ(maxRed, 0) << "no white left over: " << middle.r << "," << middle.g << "," << middle.b;
}

// ---- Pictures and sprites ------------------------------------------------------------------

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};
const Rgb kCyan{0, 255, 255}, kMagenta{255, 0, 255}, kWhite{255, 255, 255}, kGrey{128, 128, 128};

void expectColour(const Shot& shot, int x, int y, Rgb want, const char* what) {
    Rgb got = shot.at(x, y);
    EXPECT_NEAR(got.r, want.r, 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 2) << what << " at " << x << "," << y;
}

TEST_F(RenderTest, PicturesAreStretchedTurnedAndFaded) {
    writeGrid(dir / "img/red.png", 4, 4, {{kRed}});
    auto wide = engine::newImage(engine::sceneLayer(), "img/red.png", 200, 100);
    wide->x = 200, wide->y = 200;
    auto turned = engine::newImage(engine::sceneLayer(), "img/red.png", 200, 100);
    turned->x = 500, turned->y = 200, turned->rotation = 90;
    auto faded = engine::newImage(engine::sceneLayer(), "img/red.png", 100, 100);
    faded->x = 360, faded->y = 800, faded->alpha = 0.5f;
    Shot shot = takeShot(dir);

    expectColour(shot, 200 - 95, 200, kRed, "wide, left end");
    expectColour(shot, 200, 200 - 60, {}, "wide, above its height");
    expectColour(shot, 500, 200 + 90, kRed, "turned, now tall");
    expectColour(shot, 500 + 90, 200, {}, "turned, no longer wide");
    expectColour(shot, 360, 800, {128, 0, 0}, "half faded");
}

// A 100-unit sprite of `sheet` centred at (x, y), showing each case's frame at the
// case's display scale, is filled with that frame's colour and nothing beyond.
struct FrameCase {
    float scale;
    int frame;
    Rgb colour;
};
void expectFramesDrawn(const fs::path& dir, const std::shared_ptr<const engine::ImageSheet>& sheet, int frames,
                       int x, int y, std::initializer_list<FrameCase> cases) {
    for (const FrameCase& c : cases) {
        engine::resetStage();
        engine::setDisplayScale(c.scale);
        auto sprite =
            engine::newSprite(engine::sceneLayer(), sheet, {engine::Sequence{"all", 1, frames, {}, 400, 0}});
        sprite->x = static_cast<float>(x), sprite->y = static_cast<float>(y);
        sprite->width = 100, sprite->height = 100;
        sprite->frame = c.frame;
        Shot shot = takeShot(dir);
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " frame " + std::to_string(c.frame));
        expectColour(shot, x - 45, y - 45, c.colour, "frame corner");
        expectColour(shot, x + 45, y + 45, c.colour, "opposite corner");
        expectColour(shot, x + 55, y, {}, "outside the frame");
    }
}

// Frames lie left to right, top to bottom; an @2x sheet has every frame twice as large.
TEST_F(RenderTest, SpriteShowsItsFrameFromTheSheetForTheScale) {
    writeGrid(dir / "img/sheet.png", 10, 10, {{kRed, kGreen}, {kBlue, kYellow}});
    writeGrid(dir / "img/sheet@2x.png", 20, 20, {{kCyan, kMagenta}, {kWhite, kGrey}});
    auto sheet = engine::newImageSheet("img/sheet.png", 10, 10, 4);
    expectFramesDrawn(dir, sheet, 4, 360, 640,
                      {{1, 1, kRed}, {1, 2, kGreen}, {1, 3, kBlue}, {1, 4, kYellow}, {2, 2, kMagenta}, {2, 3, kWhite}});
}

TEST_F(RenderTest, MissingPictureIsToldOnceAndTheRestIsDrawn) {
    writeGrid(dir / "img/red.png", 4, 4, {{kRed}});
    engine::newImage(engine::sceneLayer(), "img/nowhere.png", 100, 100);
    auto shown = engine::newImage(engine::sceneLayer(), "img/red.png", 100, 100);
    shown->x = 100, shown->y = 100;
    engine::drawFrame();
    engine::drawFrame();
    Shot shot = takeShot(dir);
    EXPECT_EQ(consoleCount("missing picture: img/nowhere.png (looked in " + dir.string() + ")"), 1);
    expectColour(shot, 100, 100, kRed, "the picture that exists");
}

// Told as soon as a picture or sheet is made, before any frame is drawn (the replay
// tool's waits draw nothing), and once only.
TEST_F(RenderTest, MissingPictureIsToldWhenItIsMade) {
    writeGrid(dir / "img/here.png", 4, 4, {{kRed}});
    struct Case {
        std::string path;
        bool sheet;
        bool missing;
    };
    const Case cases[] = {
        {"img/gone.png", false, true},
        {"img/animation/goneSheet.png", true, true},
        {"img/here.png", false, false},
        {"img/here.png", true, false},
    };
    for (const Case& c : cases) {
        const std::string told = "missing picture: " + c.path + " (looked in " + dir.string() + ")";
        std::shared_ptr<engine::DisplayObject> made;
        for (int twice = 0; twice < 2; ++twice) {
            if (c.sheet) made = engine::newSprite(engine::sceneLayer(), engine::newImageSheet(c.path, 2, 2, 4), {});
            else made = engine::newImage(engine::sceneLayer(), c.path, 100, 100);
        }
        EXPECT_EQ(consoleCount(told), c.missing ? 1 : 0) << c.path << " before any frame";
        made->x = made->y = 300;
        engine::drawFrame();
        EXPECT_EQ(consoleCount(told), c.missing ? 1 : 0) << c.path << " after a frame";
    }
}

// The screenshot is the design space itself, whatever the window: 720 x 1280 at
// scale 1, a picture over its edge cut there.
TEST_F(RenderTest, ScreenshotIsTheDesignSpaceAtScaleOne) {
    writeGrid(dir / "img/red.png", 4, 4, {{kRed}});
    auto parked = engine::newImage(engine::sceneLayer(), "img/red.png", 540, 100);
    parked->x = 1080, parked->y = 1920;
    auto edge = engine::newImage(engine::sceneLayer(), "img/red.png", 100, 100);
    edge->x = 0, edge->y = 0;
    Shot shot = takeShot(dir);
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 1280);
    expectColour(shot, 10, 10, kRed, "the visible quarter of the corner picture");
    expectColour(shot, 719, 1279, {}, "far corner");
}

// ---- Letterbox ------------------------------------------------------------------------------

// An output pixel of a window of the given size, and the design point it lands on
// (none in the bands).
struct OutputPoint {
    int width, height;
    float outputX, outputY;
    std::optional<engine::DesignPoint> design;
};

template <std::size_t N> void expectDesignPoints(const OutputPoint (&cases)[N]) {
    for (const OutputPoint& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.outputX) +
                     "," + std::to_string(c.outputY));
        auto point = engine::designPointAt(engine::letterboxFor(c.width, c.height), c.outputX, c.outputY);
        ASSERT_EQ(point.has_value(), c.design.has_value());
        if (!point) continue;
        EXPECT_NEAR(point->x, c.design->x, 0.01f);
        EXPECT_NEAR(point->y, c.design->y, 0.01f);
    }
}

TEST(Letterbox, OutputPixelsMapToDesignPointsOrToTheBands) {
    const OutputPoint cases[] = {
        {720, 1280, 0, 0, engine::DesignPoint{0, 0}},
        {720, 1280, 719.5f, 1279.5f, engine::DesignPoint{719.5f, 1279.5f}},
        {540, 960, 270, 480, engine::DesignPoint{360, 640}},       // the default window, scale 0.75
        {1440, 2560, 720, 0, engine::DesignPoint{360, 0}},         // a HiDPI output, scale 2
        {1920, 1280, 600, 640, engine::DesignPoint{0, 640}},       // wide: bands left and right of 600 px
        {1920, 1280, 599, 640, std::nullopt},
        {1920, 1280, 1321, 640, std::nullopt},
        {720, 1600, 360, 159, std::nullopt},                      // tall: bands of 160 px above and below
        {720, 1600, 360, 800, engine::DesignPoint{360, 640}},
        {1080, 1080, 540, 540, engine::DesignPoint{360, 640}},    // square: scale 0.84375
        {1080, 1080, 236, 540, std::nullopt},
    };
    expectDesignPoints(cases);
}

TEST(Letterbox, DesignSpaceIsCentredAndScaledEvenly) {
    engine::Letterbox wide = engine::letterboxFor(1920, 1280);
    EXPECT_FLOAT_EQ(wide.scale, 1.0f);
    EXPECT_FLOAT_EQ(wide.left, 600.0f);
    EXPECT_FLOAT_EQ(wide.top, 0.0f);
    engine::Letterbox tall = engine::letterboxFor(540, 1200);
    EXPECT_FLOAT_EQ(tall.scale, 0.75f);
    EXPECT_FLOAT_EQ(tall.left, 0.0f);
    EXPECT_FLOAT_EQ(tall.top, 120.0f);
}

// ---- Picture variants -------------------------------------------------------------------------

// For each case, a fresh assets folder holding `files` in `folder`: at the case's
// display scale the picture "<folder>/a.png" is drawn from the file `drawn`.
struct VariantCase {
    std::vector<std::string> files;
    float scale;
    std::string drawn;
};
template <std::size_t N>
void expectVariantsResolved(const fs::path& dir, const std::string& folder, const VariantCase (&cases)[N]) {
    for (const VariantCase& c : cases) {
        fs::path assets = dir / ("case" + std::to_string(&c - cases));
        for (const std::string& file : c.files) writeGrid(assets / folder / file, 2, 2, {{kRed}});
        engine::setAssetsDir(assets);
        engine::setDisplayScale(c.scale);
        EXPECT_EQ(engine::resolvePicture(folder + "/a.png"), assets / folder / c.drawn)
            << "scale " << c.scale << " with " << c.files.size() << " files";
    }
}

TEST_F(RenderTest, PictureVariantFollowsTheScaleAndFallsBackToWhatExists) {
    const VariantCase cases[] = {
        {{"a.png", "a@2x.png", "a@4x.png"}, 1.0f, "a.png"},
        {{"a.png", "a@2x.png", "a@4x.png"}, 1.49f, "a.png"},
        {{"a.png", "a@2x.png", "a@4x.png"}, 1.5f, "a@2x.png"},
        {{"a.png", "a@2x.png", "a@4x.png"}, 2.99f, "a@2x.png"},
        {{"a.png", "a@2x.png", "a@4x.png"}, 3.0f, "a@4x.png"},
        {{"a.png", "a@2x.png"}, 4.0f, "a@2x.png"},  // no @4x: the next smaller
        {{"a.png", "a@4x.png"}, 2.0f, "a.png"},     // @4x is never taken below 3
        {{"a.png", "a@4x.png"}, 3.0f, "a@4x.png"},
        {{"a.png"}, 3.0f, "a.png"},
        {{"a@2x.png"}, 1.0f, "a.png"},              // below 1.5 the base, even when missing
    };
    expectVariantsResolved(dir, "img/buttons", cases);
}

TEST_F(RenderTest, DrawnPictureChangesWithTheScale) {
    writeGrid(dir / "img/a.png", 2, 2, {{kRed}});
    writeGrid(dir / "img/a@2x.png", 4, 4, {{kGreen}});
    auto image = engine::newImage(engine::sceneLayer(), "img/a.png", 100, 100);
    image->x = 360, image->y = 640;
    expectColour(takeShot(dir), 360, 640, kRed, "at scale 1");
    engine::setDisplayScale(2);
    expectColour(takeShot(dir), 360, 640, kGreen, "at scale 2");
}

// ---- A game's own content configuration --------------------------------------------------

// A design space half as wide as the engine's and a suffix table of other names,
// scales and factors, given out of order, with one unusable entry and an unknown
// scale mode that the platform replaces.
engine::ContentConfig ownContent() {
    engine::ContentConfig content;
    content.width = 360;
    content.height = 480;
    content.scaleMode = "stretch";
    content.fps = 30;
    content.suffixes = {{"-uhd", 2.5f, 3}, {"", 2.0f, 2}, {"-hd", 1.25f, 2}};
    return content;
}

class OwnContentTest : public RenderTest {
protected:
    // What the start put on the console, before any test's own capture began.
    static std::vector<std::string>& startLines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void SetUpTestSuite() {
        startLines().clear();
        engine::console::setSink([](const std::string& line) { startLines().push_back(line); });
        startHeadless(ownContent());
        engine::console::setSink({});
    }
};

TEST_F(OwnContentTest, PlatformRunsWithTheGivenValuesAndReplacesWhatItCannotUse) {
    auto told = [](const std::string& line) {
        return std::count(startLines().begin(), startLines().end(), line);
    };
    EXPECT_EQ(told("platform: unknown scale mode \"stretch\", using \"letterbox\""), 1);
    EXPECT_EQ(told("platform: picture suffix \"\" with factor 2 left out"), 1);
    const engine::ContentConfig& content = engine::contentConfig();
    EXPECT_FLOAT_EQ(content.width, 360);
    EXPECT_FLOAT_EQ(content.height, 480);
    EXPECT_EQ(content.scaleMode, "letterbox");
    EXPECT_EQ(content.fps, 30);
    ASSERT_EQ(content.suffixes.size(), 2u);
    EXPECT_EQ(content.suffixes[0].suffix, "-hd");
    EXPECT_EQ(content.suffixes[1].suffix, "-uhd");
}

TEST_F(OwnContentTest, PictureVariantFollowsTheGivenSuffixes) {
    const VariantCase cases[] = {
        {{"a.png", "a-hd.png", "a-uhd.png"}, 1.0f, "a.png"},
        {{"a.png", "a-hd.png", "a-uhd.png"}, 1.24f, "a.png"},
        {{"a.png", "a-hd.png", "a-uhd.png"}, 1.25f, "a-hd.png"},
        {{"a.png", "a-hd.png", "a-uhd.png"}, 2.49f, "a-hd.png"},
        {{"a.png", "a-hd.png", "a-uhd.png"}, 2.5f, "a-uhd.png"},
        {{"a.png", "a-hd.png"}, 4.0f, "a-hd.png"},           // no -uhd: the next smaller
        {{"a.png", "a-uhd.png"}, 2.0f, "a.png"},             // -uhd is never taken below 2.5
        {{"a.png", "a@2x.png", "a@4x.png"}, 3.0f, "a.png"},  // the engine's names are not the game's
        {{"a-hd.png"}, 1.0f, "a.png"},                       // below 1.25 the base, even when missing
    };
    expectVariantsResolved(dir, "img", cases);
}

// The sheet of a suffix with factor 3 has every frame three times as large.
TEST_F(OwnContentTest, SpriteFramesAreFoundByTheSuffixesFactor) {
    writeGrid(dir / "img/sheet.png", 10, 10, {{kRed, kGreen}});
    writeGrid(dir / "img/sheet-uhd.png", 30, 30, {{kCyan, kMagenta}});
    auto sheet = engine::newImageSheet("img/sheet.png", 10, 10, 2);
    expectFramesDrawn(dir, sheet, 2, 180, 240, {{1, 1, kRed}, {1, 2, kGreen}, {2.5f, 1, kCyan}, {2.5f, 2, kMagenta}});
}

// The screenshot, the letterbox and the taps all go by the given design size.
TEST_F(OwnContentTest, DesignSizeShapesTheScreenshotAndTheLetterbox) {
    writeGrid(dir / "img/red.png", 4, 4, {{kRed}});
    auto corner = engine::newImage(engine::sceneLayer(), "img/red.png", 100, 100);
    corner->x = 360, corner->y = 480;
    Shot shot = takeShot(dir);
    ASSERT_EQ(shot.width, 360);
    ASSERT_EQ(shot.height, 480);
    expectColour(shot, 350, 470, kRed, "the visible quarter of the far corner picture");

    const OutputPoint cases[] = {
        {360, 480, 359.5f, 479.5f, engine::DesignPoint{359.5f, 479.5f}},
        {720, 1280, 360, 640, engine::DesignPoint{180, 240}},  // scale 2, bands of 160 px above and below
        {720, 1280, 360, 159, std::nullopt},
        {720, 1280, 0, 160, engine::DesignPoint{0, 0}},
        {1080, 480, 360, 240, engine::DesignPoint{0, 240}},    // wide: bands of 360 px left and right
        {1080, 480, 721, 240, std::nullopt},
    };
    expectDesignPoints(cases);
}

} // namespace
