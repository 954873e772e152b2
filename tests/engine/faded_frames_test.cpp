// Faded frames, told by pixels and by the engine's counts: a stage drawn faded
// (as a scene change draws it, every frame) shows exactly the pixels the software
// renderer gives when it blends each object with its alpha, one after another, at
// every alpha and at display scale 1 and 2, for pictures lying over one another,
// scaled, turned, and words over a picture; the faded and the scaled pictures and
// the faded words are blended by the engine itself, and large ones in bands side by side, to the same
// pixels; an opaque picture copied and a region cleared anywhere show the renderer's
// pixels too; and a faded pixel is what the renderer's arithmetic makes of it, rounding down.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "platform_fixture.h"
#include "../support/screenshot.h"

namespace {

namespace fs = std::filesystem;

// A picture of `width` x `height` pixels: the pattern of platform_fixture.h, or one colour.
void writePattern(const fs::path& file, int width, int height, bool opaque) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    fillPattern(surface, {0, 0, width, height}, opaque);
    savePicture(surface, file);
    SDL_FreeSurface(surface);
}

// A patterned panel whose middle is clear, its edges not on whole fours of pixels.
void writePanel(const fs::path& file, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    fillPattern(surface, {0, 0, width, height}, false);
    const SDL_Rect middle{5, 3, width - 12, height - 9};
    SDL_FillRect(surface, &middle, 0);
    savePicture(surface, file);
    SDL_FreeSurface(surface);
}

void writeColour(const fs::path& file, int width, int height, Uint32 argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, argb);
    savePicture(surface, file);
    SDL_FreeSurface(surface);
}

std::shared_ptr<engine::Image> place(engine::Group& group, const char* path, float x, float y, float width,
                                     float height) {
    auto image = engine::newImage(group, path, width, height);
    image->x = x, image->y = y;
    return image;
}

long differingPixels(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    if (a.size() != b.size()) return -1;
    long differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    return differing;
}

// The alphas a fade passes through, as the byte the renderer is given: none, the
// least, either side of the half, the most short of whole, whole, and a few between.
struct Fade {
    float alpha;
    bool drawn, faded;
};
const Fade kFades[] = {
    {0.0f, false, false},        {1 / 255.0f, true, true},    {127 / 255.0f, true, true},
    {128 / 255.0f, true, true},  {254 / 255.0f, true, true},  {1.0f, true, false},
    {0.3f, true, true},          {0.77f, true, true},         {0.015f, true, true},
};

// ---- At display scale 1: against the screenshot ---------------------------------------------

class FadedFramesTest : public HeadlessStageTest {
protected:
    FadedFramesTest() : HeadlessStageTest("crossroads-faded-frames") {}

    // A screen as a scene shows it, all in its own group: an opaque ground, see-through
    // pictures over it and over one another, one scaled, one turned, words over a picture.
    std::shared_ptr<engine::Group> buildScreen() {
        writePattern(dir / "img/ground.png", 720, 1280, true);
        writePattern(dir / "img/glass.png", 101, 97, false); // rows that are not a whole number of fours
        writePattern(dir / "img/small.png", 9, 7, false);
        writePattern(dir / "img/turned.png", 60, 60, false);
        writePanel(dir / "img/panel.png", 203, 150);
        auto screen = engine::newGroup(engine::sceneLayer());
        place(*screen, "img/ground.png", 360, 640, 720, 1280);
        place(*screen, "img/glass.png", 300, 300, 101, 97);
        place(*screen, "img/glass.png", 340, 330, 101, 97);                 // half over the other
        place(*screen, "img/small.png", 380, 360, 100, 100);                // scaled, over both
        place(*screen, "img/turned.png", 330, 340, 60, 60)->rotation = 30; // turned, over all three
        place(*screen, "img/glass.png", 500, 800, 101, 97);
        place(*screen, "img/panel.png", 480, 790, 203, 150); // clear in the middle, over the glass
        engine::TextStyle style;
        style.boxWidth = 300;
        engine::newText(*screen, "Words over a faded picture", 500, 800, style);
        return screen;
    }
};

// The screenshot draws into a picture of the renderer's own, where the renderer
// blends every object itself: the way a faded stage was always drawn.
TEST_F(FadedFramesTest, AFadedScreenShowsTheRenderersOwnPixelsAtEveryAlpha) {
    auto screen = buildScreen();
    for (const Fade& fade : kFades) {
        SCOPED_TRACE("alpha " + std::to_string(fade.alpha));
        screen->alpha = fade.alpha;
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrame();
        const long here = engine::frameCounts().blendedHere - before.blendedHere;
        // Faded: the ground, the three unturned see-through pictures, the panel, the
        // scaled one and the words; whole: the scaled one alone. Turned pictures stay
        // with the renderer.
        EXPECT_EQ(here, !fade.drawn ? 0 : fade.faded ? 7 : 1);
        const engine::Pixels drawn = engine::presentedPixels();
        const testing_support::ScreenPixels shot = testing_support::takeScreenshot(dir / "shot.png");
        ASSERT_EQ(drawn.width, shot.width);
        ASSERT_EQ(drawn.height, shot.height);
        EXPECT_EQ(differingPixels(drawn.argb, shot.argb), 0);
    }
}

// A scene change's frames are drawn where they changed: each equals the whole redraw.
TEST_F(FadedFramesTest, AFadeDrawnWhereItChangedEqualsTheWholeScreenAtEveryStep) {
    auto screen = buildScreen();
    writePattern(dir / "img/still.png", 200, 200, true);
    auto still = engine::newImage(engine::backLayer(), "img/still.png", 200, 200); // outside the fading screen
    still->x = 600, still->y = 1150;
    screen->y = -400; // the screen leaves the still picture's place alone
    engine::drawFrame();
    for (const Fade& fade : kFades) {
        SCOPED_TRACE("alpha " + std::to_string(fade.alpha));
        screen->alpha = fade.alpha;
        engine::drawFrameIfChanged();
        const engine::Pixels changed = engine::presentedPixels();
        engine::drawFrame();
        EXPECT_EQ(differingPixels(changed.argb, engine::presentedPixels().argb), 0);
    }
    // Held half faded, one picture moves over the others: only its old and new places
    // are drawn again, and the faded ground under them is blended there alone.
    screen->alpha = 0.5f;
    engine::drawFrame();
    screen->children[5]->x += 7; // the picture under the words
    const long partial = engine::frameCounts().partial;
    engine::drawFrameIfChanged();
    EXPECT_EQ(engine::frameCounts().partial - partial, 1);
    const engine::Pixels moved = engine::presentedPixels();
    engine::drawFrame();
    EXPECT_EQ(differingPixels(moved.argb, engine::presentedPixels().argb), 0);
}

// Pictures large enough to be blended in bands side by side: one drawn as it is, one
// stretched by other than twice, over a patterned ground, faded and whole. Drawn
// whole and then where a picture moving over them changed, they show what the
// renderer draws, band edges and the region's edges alike.
TEST_F(FadedFramesTest, PicturesBlendedInBandsShowTheRenderersOwnPixels) {
    writePattern(dir / "img/ground.png", 720, 1280, true);
    writePattern(dir / "img/wide.png", 603, 397, false);
    writePattern(dir / "img/stamp.png", 161, 181, false);
    writePattern(dir / "img/small.png", 9, 7, false);
    auto screen = engine::newGroup(engine::sceneLayer());
    place(*screen, "img/ground.png", 360, 640, 720, 1280);
    place(*screen, "img/wide.png", 360.5f, 400.25f, 603, 397);
    place(*screen, "img/stamp.png", 330, 900, 401, 379);
    auto moving = place(*screen, "img/small.png", 200, 420, 380, 380); // its old and new place cut the wide one
    for (const float alpha : {1.0f, 0.6f, 128 / 255.0f}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        screen->alpha = alpha;
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrame();
        // The wide and the stretched picture; faded, the ground and the small one too.
        EXPECT_EQ(engine::frameCounts().blendedHere - before.blendedHere, alpha == 1 ? 3 : 4);
        const testing_support::ScreenPixels shot = testing_support::takeScreenshot(dir / "shot.png");
        EXPECT_EQ(differingPixels(engine::presentedPixels().argb, shot.argb), 0);
        for (const float x : {260.0f, 420.0f}) {
            moving->x = x;
            const long partial = engine::frameCounts().partial;
            engine::drawFrameIfChanged();
            EXPECT_EQ(engine::frameCounts().partial - partial, 1) << "at " << x;
            const engine::Pixels changed = engine::presentedPixels();
            engine::drawFrame();
            EXPECT_EQ(differingPixels(changed.argb, engine::presentedPixels().argb), 0) << "at " << x;
        }
        moving->x = 200;
    }
}

// Opaque pictures copied over what lies behind them and regions cleared to be drawn
// again, wherever they start: at every offset from a whole cache line (16 pixels),
// narrower than one, cut by the output's edges, by a region's, over the ground and
// over the bare black. The engine copies and clears them itself, to the renderer's
// own pixels, in whole frames and in frames drawn where a picture moved.
TEST_F(FadedFramesTest, OpaquePicturesAndRegionsOffAWholeLineShowTheRenderersOwnPixels) {
    writePattern(dir / "img/upper.png", 720, 600, true); // below it the output stays black
    writePattern(dir / "img/tile.png", 41, 23, true);
    writePattern(dir / "img/strip.png", 7, 40, true); // narrower than a line
    writePattern(dir / "img/wide.png", 403, 61, true);
    writePattern(dir / "img/moving.png", 37, 29, false);
    auto screen = engine::newGroup(engine::sceneLayer());
    // Each at the centre that puts its left edge on a whole output pixel.
    const auto at = [&](const char* path, int left, int top, int width, int height) {
        place(*screen, path, static_cast<float>(left) + static_cast<float>(width) / 2,
              static_cast<float>(top) + static_cast<float>(height) / 2, static_cast<float>(width),
              static_cast<float>(height));
    };
    at("img/upper.png", 0, 0, 720, 600);
    int opaque = 1;
    for (int k = 0; k < 17; ++k, opaque += 2) { // left edges 3, 46, 89, ...: every offset from a line, the last cut
        at("img/tile.png", 3 + 43 * k, 560, 41, 23); // half over the ground, half over the black
        at("img/tile.png", 5 + 41 * k + k / 3, 700 + 5 * k, 41, 23);
    }
    at("img/strip.png", 1, 800, 7, 40), at("img/strip.png", 9, 850, 7, 40), at("img/strip.png", 713, 900, 7, 40);
    at("img/wide.png", -13, 950, 403, 61), at("img/wide.png", 520, 1020, 403, 61), at("img/wide.png", 100, 1250, 403, 61);
    opaque += 6;
    auto moving = engine::newImage(engine::sceneLayer(), "img/moving.png", 37, 29);
    const auto sameAsTheRenderer = [&] {
        const testing_support::ScreenPixels shot = testing_support::takeScreenshot(dir / "shot.png");
        return differingPixels(engine::presentedPixels().argb, shot.argb);
    };
    moving->x = 30, moving->y = 580;
    const long before = engine::frameCounts().copiedHere;
    engine::drawFrame();
    EXPECT_EQ(engine::frameCounts().copiedHere - before, opaque) << "every opaque picture copied by the engine";
    EXPECT_EQ(sameAsTheRenderer(), 0);
    // The moving picture's old and new places are the regions: over the tiles and
    // the black, its left edge at each offset in turn, and off the output's edges.
    const std::pair<float, float> steps[] = {{33, 580},  {40, 590},   {57, 710},  {64, 715},  {301, 740},
                                             {318, 760}, {711, 905},  {-5, 975},  {8, 830},   {650, 1035},
                                             {707, 1036}, {100, 1275}, {233, 575}, {234, 575}};
    for (const auto& [x, y] : steps) {
        SCOPED_TRACE("moved to " + std::to_string(x) + ", " + std::to_string(y));
        moving->x = x, moving->y = y;
        const long partial = engine::frameCounts().partial;
        engine::drawFrameIfChanged();
        EXPECT_EQ(engine::frameCounts().partial - partial, 1);
        EXPECT_EQ(sameAsTheRenderer(), 0);
    }
}

// One colour faded over another, worked out by hand the renderer's way (and once
// unfaded, where its arithmetic is another): the
// picture's alpha 128 faded by f gives a = 128 * f / 255; red 255, green 128 and blue
// 64 become c * a / 255 and land as c + (255 - a) * out / 255 over the opaque
// 0x204060, every division rounding down.
TEST_F(FadedFramesTest, AFadedPixelIsTheRenderersArithmeticRoundingDown) {
    writeColour(dir / "img/under.png", 720, 1280, 0xff204060);
    writeColour(dir / "img/over.png", 100, 100, 0x80ff8040);
    writeColour(dir / "img/dot.png", 3, 3, 0x80ff8040);
    writeColour(dir / "img/tiny.png", 5, 5, 0x80ff8040);
    auto under = engine::newImage(engine::backLayer(), "img/under.png", 720, 1280);
    under->x = 360, under->y = 640;
    // Rows of fours, a row shorter than four, and one colour stretched.
    const std::pair<const char*, float> pictures[] = {{"img/over.png", 100}, {"img/dot.png", 3}, {"img/tiny.png", 100}};
    std::vector<std::shared_ptr<engine::Image>> shown;
    for (const auto& [path, size] : pictures) {
        shown.push_back(engine::newImage(engine::sceneLayer(), path, size, size));
        shown.back()->x = 200 + 150 * static_cast<float>(shown.size() - 1), shown.back()->y = 200;
    }
    struct Case {
        float alpha;
        Uint32 pixel;
    };
    const Case cases[] = {
        {128 / 255.0f, 0xff574f57}, // a = 64: 64, 32, 16 land as 64 + 191 * 32 / 255 = 87, 32 + 47 = 79, 16 + 71 = 87
        {254 / 255.0f, 0xff8f5f4f}, // a = 127: 127, 63, 31 land as 127 + 16 = 143, 63 + 32 = 95, 31 + 48 = 79
        {51 / 255.0f, 0xff35455c},  // a = 25: 25, 12, 6 land as 25 + 28 = 53, 12 + 57 = 69, 6 + 86 = 92
        {1 / 255.0f, 0xff204060},   // a = 0: what lies under it, as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("alpha " + std::to_string(c.alpha));
        for (const auto& picture : shown) picture->alpha = c.alpha;
        engine::drawFrame();
        const engine::Pixels drawn = engine::presentedPixels();
        ASSERT_EQ(drawn.width, 720);
        for (int x : {200, 350, 500})
            EXPECT_EQ(drawn.argb[200 * 720 + x], c.pixel) << "at " << x << ": " << std::hex << drawn.argb[200 * 720 + x];
    }
    // Unfaded, large enough for the engine to blend it, its left half opaque, its right
    // half a = 128: that gives colours c * 128 / 256 + out * 127 / 256 and the alpha
    // 255 * 128 / 256 + 255 * 127 / 256: 127 + 15 = 142, 64 + 31 = 95, 32 + 47 = 79, and
    // 127 + 126 = 253; the opaque half is the picture's own colour.
    for (const auto& picture : shown) picture->removeSelf();
    SDL_Surface* halves = SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(halves, nullptr);
    const SDL_Rect left{0, 0, 200, 400}, right{200, 0, 200, 400};
    SDL_FillRect(halves, &left, 0xffff8040);
    SDL_FillRect(halves, &right, 0x80ff8040);
    savePicture(halves, dir / "img/large.png");
    SDL_FreeSurface(halves);
    auto large = engine::newImage(engine::sceneLayer(), "img/large.png", 400, 400);
    large->x = 360, large->y = 900;
    const long before = engine::frameCounts().blendedHere;
    engine::drawFrame();
    EXPECT_EQ(engine::frameCounts().blendedHere - before, 1);
    const engine::Pixels drawn = engine::presentedPixels();
    const std::pair<int, Uint32> expected[] = {{160, 0xffff8040}, {359, 0xffff8040}, {360, 0xfd8e5f4f}, {559, 0xfd8e5f4f}};
    for (const auto& [x, pixel] : expected)
        EXPECT_EQ(drawn.argb[900 * 720 + x], pixel) << "at " << x << ": " << std::hex << drawn.argb[900 * 720 + x];
}

// ---- At display scale 2: against the renderer drawing each object itself ---------------------

class FadedFramesAtScaleTwoTest : public HeadlessStageAtScaleTwoTest {
protected:
    FadedFramesAtScaleTwoTest() : HeadlessStageAtScaleTwoTest("crossroads-faded-frames-2") {}
};

// One object as the renderer is given it: its file, where it lands in output pixels,
// and whether it is opaque (an opaque one, unfaded, is copied over what lies behind).
struct Drawn {
    const char* file;
    SDL_FRect target;
    bool opaque;
};

// The renderer alone, on a surface of its own, drawing each object with the alpha
// byte `alpha`, one after another over black: the old way of every faded frame.
std::vector<Uint32> drawnByTheRenderer(const fs::path& dir, const std::vector<Drawn>& objects, Uint8 alpha) {
    std::vector<Uint32> pixels;
    SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, 1440, 2560, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = output ? SDL_CreateSoftwareRenderer(output) : nullptr;
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    if (!renderer) return pixels;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect designSpace{0, 0, 1440, 2560};
    SDL_RenderSetClipRect(renderer, &designSpace);
    for (const Drawn& object : objects) {
        SDL_Surface* loaded = IMG_Load((dir / object.file).string().c_str());
        SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_Texture* texture = argb ? SDL_CreateTextureFromSurface(renderer, argb) : nullptr;
        EXPECT_NE(texture, nullptr) << object.file;
        if (texture) {
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            const bool cover = object.opaque && alpha == 255;
            SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(texture, alpha);
            SDL_RenderCopyF(renderer, texture, nullptr, &object.target);
            SDL_DestroyTexture(texture);
        }
        if (argb) SDL_FreeSurface(argb);
        if (loaded) SDL_FreeSurface(loaded);
    }
    SDL_RenderFlush(renderer);
    pixels.assign(static_cast<const Uint32*>(output->pixels),
                  static_cast<const Uint32*>(output->pixels) + 1440 * 2560);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(output);
    return pixels;
}

TEST_F(FadedFramesAtScaleTwoTest, AFadedScreenShowsWhatTheRendererDrawsObjectByObject) {
    // The ground and the glass have @2x files, drawn pixel for pixel; the small one
    // has none, and its 9 x 7 pixels are stretched to 200 x 200; the paper has none
    // either and is drawn at exactly twice its size, once inside the output, once
    // over its edge.
    writePattern(dir / "img/ground.png", 720, 1280, true);
    writePattern(dir / "img/ground@2x.png", 1440, 2560, true);
    writePattern(dir / "img/glass.png", 51, 51, false);
    writePattern(dir / "img/glass@2x.png", 102, 102, false);
    writePattern(dir / "img/small.png", 9, 7, false);
    writePattern(dir / "img/paper.png", 301, 203, false);
    auto screen = engine::newGroup(engine::sceneLayer());
    place(*screen, "img/ground.png", 360, 640, 720, 1280);
    place(*screen, "img/glass.png", 300, 300, 51, 51);
    place(*screen, "img/glass.png", 320, 310, 51, 51);
    place(*screen, "img/small.png", 330, 320, 100, 100);
    place(*screen, "img/glass.png", 345.5f, 330.25f, 51, 51);
    place(*screen, "img/paper.png", 350, 400, 301, 203);
    place(*screen, "img/paper.png", 700, 1000, 301, 203);
    const std::vector<Drawn> objects = {
        {"img/ground@2x.png", {0, 0, 1440, 2560}, true},
        {"img/glass@2x.png", {549, 549, 102, 102}, false},
        {"img/glass@2x.png", {589, 569, 102, 102}, false},
        {"img/small.png", {560, 540, 200, 200}, false},
        {"img/glass@2x.png", {640, 609.5f, 102, 102}, false},
        {"img/paper.png", {399, 597, 602, 406}, false},
        {"img/paper.png", {1099, 1797, 602, 406}, false},
    };
    for (const Fade& fade : kFades) {
        SCOPED_TRACE("alpha " + std::to_string(fade.alpha));
        screen->alpha = fade.alpha;
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrame();
        EXPECT_EQ(engine::frameCounts().blendedHere - before.blendedHere, !fade.drawn ? 0 : fade.faded ? 7 : 3);
        const engine::Pixels drawn = engine::presentedPixels();
        ASSERT_EQ(drawn.width, 1440);
        ASSERT_EQ(drawn.height, 2560);
        const auto alpha = static_cast<Uint8>(std::lround(fade.alpha * 255));
        const std::vector<Uint32> expected =
            fade.drawn ? drawnByTheRenderer(dir, objects, alpha) : std::vector<Uint32>(1440 * 2560, 0xff000000);
        EXPECT_EQ(differingPixels(drawn.argb, expected), 0);
    }
}

// Pictures drawn at exactly twice their size, large enough to be stretched in bands,
// of widths narrower than four pixels and leaving each remainder of four, and rows
// of no whole number of bands: the engine's stretch gives the renderer's own pixels,
// the edges too, unfaded and faded.
TEST_F(FadedFramesAtScaleTwoTest, PicturesDrawnAtTwiceTheirSizeShowWhatTheRendererStretches) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{2, 64}, {3, 65}, {5, 97}, {6, 64}, {7, 80}, {66, 71}, {129, 203}};
    std::vector<Drawn> objects;
    std::vector<std::string> files;
    files.reserve(std::size(sizes)); // the objects hold their names
    int left = 10;
    for (const Size& size : sizes) {
        files.push_back("img/twice" + std::to_string(size.width) + ".png");
        writePattern(dir / files.back(), size.width, size.height, false);
        const float x = static_cast<float>(left) + static_cast<float>(size.width) / 2, y = 300;
        place(*engine::newGroup(engine::sceneLayer()), files.back().c_str(), x, y, static_cast<float>(size.width),
              static_cast<float>(size.height));
        objects.push_back({files.back().c_str(), {2 * x - static_cast<float>(size.width), 2 * y - static_cast<float>(size.height),
                                                  2.0f * static_cast<float>(size.width), 2.0f * static_cast<float>(size.height)},
                           false});
        left += size.width + 20;
    }
    for (const float alpha : {1.0f, 0.6f}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        for (const auto& layer : engine::sceneLayer().children) layer->alpha = alpha;
        const engine::FrameCounts before = engine::frameCounts();
        engine::drawFrame();
        EXPECT_EQ(engine::frameCounts().blendedHere - before.blendedHere, static_cast<long>(std::size(sizes)));
        const auto expected = drawnByTheRenderer(dir, objects, static_cast<Uint8>(std::lround(alpha * 255)));
        EXPECT_EQ(differingPixels(engine::presentedPixels().argb, expected), 0);
    }
}

} // namespace
