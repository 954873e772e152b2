// What the player sees of the cast, drawn with the built pictures and read off
// the screen: in both cast builds and both languages every speaker name sits in
// the text background's ribbon, between its two rules, and the widest name of
// each language sits centred in it; the text background lets nothing of the
// portrait frame through behind the lines, and lets the portrait show above them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/display.h"
#include "scenes/createSubj.h"
#include "support/harness.h"
#include "support/screenshot.h"

namespace {

namespace fs = std::filesystem;
using game::cast;
using testing_support::GameHarness;
using testing_support::rec;

// A screen rectangle, in design units (a pixel of the 720 x 1280 screenshot).
struct Box {
    double left, top, right, bottom;
};

// The ribbon of the text background as each build draws it: its two rules and the
// notched ends, in design units; the text background lies from y 340 in the one
// build and is stretched to 650 high from y 335 in the other.
struct Build {
    const char* what;
    bool taller;
    Box insideTheRules;
    double middle;
};
const Build kBuilds[] = {
    {"createSubjects", false, {204, 472, 536, 549}, 510.5},
    {"createBSubjects", true, {204, 478, 536, 561}, 519.7},
};

struct Shot : testing_support::ScreenPixels {
    int channel(int x, int y, int shift) const { return static_cast<int>((pixel(x, y) >> shift) & 0xff); }
    // The largest difference of one colour channel between two shots at (x, y).
    int differs(const Shot& other, int x, int y) const {
        int most = 0;
        for (int shift : {0, 8, 16}) most = std::max(most, std::abs(channel(x, y, shift) - other.channel(x, y, shift)));
        return most;
    }
};

Shot takeShot(const fs::path& png) { return {testing_support::takeScreenshot(png)}; }

struct CastOnScreen : testing::Test {
    GameHarness game;
    fs::path png = game.documents / "shot.png";
    std::shared_ptr<engine::Group> group = engine::newGroup(engine::sceneLayer());

    void build(const Build& b, int langRu) {
        game.writeRecord(rec(langRu, 1, 1, 1 - langRu, 1, 1));
        b.taller ? cast().createBSubjects(*group) : cast().createSubjects(*group);
        cast().textBackground->alpha = 1;
    }
};

// The rows of the ribbon's two terracotta rules, read down the column x, from the
// name's y 530 up and down: the reddest rows of the ribbon, which is cream.
std::pair<int, int> rulesAt(const Shot& shot, int x) {
    auto red = [&](int y) { return shot.channel(x, y, 16) - shot.channel(x, y, 0) > 50; };
    int above = 530, below = 530;
    while (above > 430 && !red(above)) --above;
    while (below < 630 && !red(below)) ++below;
    return {above, below};
}

// Where a name's letters land: what the name changes on the screen.
Box inkOf(const Shot& with, const Shot& without) {
    Box ink{1e9, 1e9, -1e9, -1e9};
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
            if (with.differs(without, x, y) > 24) {
                ink.left = std::min(ink.left, static_cast<double>(x));
                ink.top = std::min(ink.top, static_cast<double>(y));
                ink.right = std::max(ink.right, static_cast<double>(x + 1));
                ink.bottom = std::max(ink.bottom, static_cast<double>(y + 1));
            }
    return ink;
}

TEST_F(CastOnScreen, EveryNameSitsInTheRibbonAndTheWidestSitsCentred) {
    for (const Build& b : kBuilds)
        for (int langRu : {0, 1}) {
            SCOPED_TRACE(std::string(b.what) + (langRu ? " in Russian" : " in English"));
            build(b, langRu);
            const Shot bare = takeShot(png);
            const Box& rules = b.insideTheRules;
            const auto [upper, lower] = rulesAt(bare, 240);
            EXPECT_NEAR(upper, rules.top - 1, 1.5) << "the ribbon's upper rule is not where the names need it";
            EXPECT_NEAR(lower, rules.bottom + 1, 1.5) << "the ribbon's lower rule is not where the names need it";
            Box widest{0, 0, 0, 0};
            for (int n = 1; n <= 6; ++n) {
                const std::string& name = cast().names[static_cast<std::size_t>(n - 1)]->words;
                cast().showName(n);
                const Box ink = inkOf(takeShot(png), bare);
                cast().hideName(n);
                ASSERT_LT(ink.left, ink.right) << name << " is not drawn";
                // The tails of "Julie" and "Муни" may come near the lower rule, never onto it.
                EXPECT_GE(ink.top - rules.top, 3) << name << ": its letters reach up to y " << ink.top;
                EXPECT_GE(rules.bottom - ink.bottom, 3) << name << ": its letters reach down to y " << ink.bottom;
                EXPECT_GE(ink.left - rules.left, 20) << name;
                EXPECT_GE(rules.right - ink.right, 20) << name;
                if (ink.right - ink.left > widest.right - widest.left) widest = ink;
            }
            // The widest names ("Muni", "Алекс") have no tails: their letters' middle is the ribbon's.
            EXPECT_NEAR((widest.top + widest.bottom) / 2, b.middle, 6) << "the widest name is off the ribbon's middle";
            EXPECT_NEAR((widest.left + widest.right) / 2, 370, 2);
        }
}

// The lines are set from y 590 in a box 480 wide centred at x 420; the portraits stand above y 531.5.
TEST_F(CastOnScreen, TheLinesReadOnACalmGroundAndThePortraitShowsAboveThem) {
    for (const Build& b : kBuilds) {
        SCOPED_TRACE(b.what);
        build(b, 0);
        const Shot panelAlone = takeShot(png);
        cast().frame->alpha = 1;
        const Shot withFrame = takeShot(png);
        cast().showFace(16); // Wil, in his green coat
        const Shot withWil = takeShot(png);

        int frameShows = 0;
        for (int y = 596; y < 930; ++y)
            for (int x = 180; x < 660; ++x) frameShows = std::max(frameShows, withFrame.differs(panelAlone, x, y));
        EXPECT_LE(frameShows, 6) << "the frame's border shows through behind the lines";

        // Over the coat, above the ribbon: the portrait keeps most of its own light.
        int coatShows = 0;
        for (int y = 400; y < 460; ++y)
            for (int x = 330; x < 570; ++x) coatShows = std::max(coatShows, withWil.differs(withFrame, x, y));
        EXPECT_GE(coatShows, 60) << "the portrait's body drowns in the text background";
    }
}

} // namespace
