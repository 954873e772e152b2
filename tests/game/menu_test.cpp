// The main menu: the resume or entry of each play button for the saved node, the
// chapter-two entry table, the click rule, the inert Soon pictures, the first
// 400 ms without taps, the options and exit buttons.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/system.h"
#include "engine/scene.h"
#include "scenes/screens.h"
#include "support/harness.h"

namespace {

using game::Record;
using testing_support::GameHarness;
using testing_support::rec;

// The centres of the two play buttons, the same places the test of the seven controls checks.
constexpr float kPlayOneX = 360, kPlayOneY = 250, kPlayTwoX = 360, kPlayTwoY = 460;

TEST(ChapterTwoEntry, MapsEverySavedNode) {
    for (int part = 1; part <= 64; ++part) {
        // Nodes 1 to 9 share one entry and 10 to 15 have their own, as with 12, which leads to 16.
        // From 16 on the answer is 0: the node already lies in chapter two, so there is nothing to
        // map and the button resumes it, as the node 40 and node 64 cases below show.
        int expected = part <= 9 ? 21 : part == 10 ? 19 : part == 11 ? 20 : part == 12 ? 16 : part == 13 ? 18
                     : part == 14 ? 21 : part == 15 ? 17 : 0;
        EXPECT_EQ(game::chapterTwoEntry(part), expected) << "node " << part;
    }
}

// ---- Entering the story ----------------------------------------------------------

struct Entry {
    const char* what;
    Record saved;
    bool chapterTwo;           // which play button
    std::string scene;         // entered
    // When set, it differs from the saved record in the last two entries only: count goes back to
    // 1 and part becomes the entered node, while language and switches stay.
    std::optional<Record> written;  // nothing: the record is left as it was (a resume)
    const char* background;    // picked anew, or null
};
// GoogleTest finds this by the type's namespace and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const Entry& e, std::ostream* out) { *out << e.what; }

class MenuEntryTest : public ::testing::TestWithParam<Entry> {};

TEST_P(MenuEntryTest, ResumesOrMovesToTheChaptersStart) {
    const Entry& e = GetParam();
    GameHarness game;
    game.stubScene(e.scene);
    game.writeRecord(e.saved);
    game.reachMenu();
    // The contents alone could not tell a resume from a rewrite with the same values; the file's
    // identity can, since a save puts a new file in place.
    auto before = game.recordFileId();
    // Cleared so that a "part = " line found below comes from the tap and not from start-up or the
    // title screen.
    game.clearConsole();

    ASSERT_TRUE(e.chapterTwo ? game.tap(kPlayTwoX, kPlayTwoY) : game.tap(kPlayOneX, kPlayOneY));
    // The scene's name and the record are checked without a wait, because both change within the
    // tap itself.
    EXPECT_EQ(game.scene(), e.scene);
    if (e.written) {
        EXPECT_EQ(game.record(), *e.written);
        EXPECT_TRUE(game.consoleHas("part = " + std::to_string(e.written->part)));
    } else {
        EXPECT_EQ(game.record(), e.saved);
        EXPECT_EQ(game.recordFileId(), before) << "a resume writes nothing";
        EXPECT_FALSE(game.consoleHas("part = " + std::to_string(e.saved.part)));
    }
    // The pictures are looked at only after the change and the new screen's fade have run; before
    // that the background is partly transparent and the paper is still moving.
    game.wait(800 + 1500);
    if (e.background) {
        EXPECT_NEAR(game.alphaOf(e.background), 1, 0.01);
    }
    EXPECT_FALSE(engine::isSceneLoaded("scenes.menu"));
    EXPECT_FALSE(engine::isSceneLoaded("scenes.openEye")) << "the hidden title screen is discarded";
    auto paper = game.picture("img/animation/fullSprite.png");
    ASSERT_NE(paper, nullptr);
    // The sheet rests at x 360, so 2880 places it far to the right of where it lay over the menu.
    EXPECT_FLOAT_EQ(paper->x, 2880) << "the paper has folded and slid off";
}

// The pairs press both buttons on one saved node, so each node shows which button resumes and
// which moves. Node 7 resumes in chapter one with its count of 12 kept, but chapter two starts at
// node 21 with count 1; nodes 40 and 64 are the mirror image. Where the background is null, the
// case makes no check of it.
INSTANTIATE_TEST_SUITE_P(
    SavedNodes, MenuEntryTest,
    ::testing::Values(
        Entry{"node7_chapterOne", rec(0, 1, 1, 1, 12, 7), false, "scenes.novelP1.novelS7", std::nullopt, nullptr},
        Entry{"node7_chapterTwo", rec(0, 1, 1, 1, 12, 7), true, "scenes.novelP2.novelS21", rec(0, 1, 1, 1, 1, 21),
              "img/backgrounds/backgroundFive.jpg"},
        Entry{"node40_chapterOne", rec(1, 0, 1, 0, 5, 40), false, "scenes.novelP1.novelS1", rec(1, 0, 1, 0, 1, 1),
              "img/backgrounds/backgroundOne.jpg"},
        Entry{"node40_chapterTwo", rec(1, 0, 1, 0, 5, 40), true, "scenes.novelP2.novelS40", std::nullopt, nullptr},
        // Node 15 with its choice buttons already up: the position lies past its end.
        Entry{"node15_chapterOne", rec(0, 1, 0, 1, 30, 15), false, "scenes.novelP1.novelS15", std::nullopt, nullptr},
        Entry{"node15_chapterTwo", rec(0, 1, 0, 1, 30, 15), true, "scenes.novelP2.novelS17", rec(0, 1, 0, 1, 1, 17),
              "img/backgrounds/backgroundFive.jpg"},
        Entry{"node10_chapterTwo", rec(0, 1, 1, 1, 4, 10), true, "scenes.novelP2.novelS19", rec(0, 1, 1, 1, 1, 19),
              nullptr},
        Entry{"node12_chapterTwo", rec(0, 1, 1, 1, 4, 12), true, "scenes.novelP2.novelS16", rec(0, 1, 1, 1, 1, 16),
              nullptr},
        Entry{"node64_chapterTwo", rec(0, 1, 1, 1, 3, 64), true, "scenes.novelP2.novelS64", std::nullopt, nullptr},
        Entry{"node64_chapterOne", rec(0, 1, 1, 1, 3, 64), false, "scenes.novelP1.novelS1", rec(0, 1, 1, 1, 1, 1),
              "img/backgrounds/backgroundOne.jpg"}),
    [](const auto& p) { return std::string(p.param.what); });

// ---- The controls -------------------------------------------------------------------

TEST(Menu, BuildsItsSevenControlsInTheRecordsLanguage) {
    struct Case {
        Record saved;
        const char *play, *soon;
    };
    for (const Case& c : {Case{rec(0, 1, 1, 1, 1, 1), "img/buttons/play.png", "img/buttons/Soon.png"},
                          Case{rec(1, 1, 1, 0, 1, 1), "img/buttons/playRu.png", "img/buttons/soonRu.png"}}) {
        GameHarness game;
        game.writeRecord(c.saved);
        game.reachMenu();
        // The lists are indexed from the top of the screen down, so the sizes are asserted first:
        // a missing picture then ends the test instead of reading past the end.
        auto plays = game.pictures(c.play);
        auto soons = game.pictures(c.soon);
        ASSERT_EQ(plays.size(), 2u);
        ASSERT_EQ(soons.size(), 3u);
        EXPECT_FLOAT_EQ(plays[0]->y, 250);
        EXPECT_FLOAT_EQ(plays[1]->y, 460);
        EXPECT_FLOAT_EQ(soons[0]->y, 655);
        EXPECT_FLOAT_EQ(soons[1]->y, 860);
        EXPECT_FLOAT_EQ(soons[2]->y, 1060);
        for (const auto& big : {plays[0], plays[1], soons[0], soons[1], soons[2]}) {
            EXPECT_FLOAT_EQ(big->x, 360);
            EXPECT_FLOAT_EQ(big->width, 238);
            EXPECT_FLOAT_EQ(big->height, 111);
            EXPECT_FLOAT_EQ(big->effectiveAlpha(), 1);
        }
        auto options = game.picture("img/buttons/configs.png");
        auto exit = game.picture("img/buttons/Exit.png");
        ASSERT_TRUE(options && exit);
        EXPECT_FLOAT_EQ(options->x, 160);
        EXPECT_FLOAT_EQ(exit->x, 560);
        EXPECT_FLOAT_EQ(options->y, 80);
        EXPECT_FLOAT_EQ(exit->width, 80);
    }
}

TEST(Menu, TheSoonPicturesDoNothing) {
    GameHarness game;
    game.reachMenu();
    // A false answer means that nothing took the tap.
    for (float y : {655.0f, 860.0f, 1060.0f}) EXPECT_FALSE(game.tap(360, y));
    // Leaves time for a change of scene to show itself, should a tap have started one late.
    game.wait(2000);
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_EQ(game.clicks(), 1); // the stamp's
}

TEST(Menu, TakesNoTapInTheFirst400MsAfterItAppeared) {
    GameHarness game;
    game.stubScene("scenes.novelP1.novelS1");
    game.reachTitle();
    // The way to the menu is walked by hand here, because reachMenu() returns when the buttons
    // already take taps, which is too late for this test.
    game.wait(7400);
    game.tap(360, 620);
    game.wait(250 + 200); // the menu has appeared
    ASSERT_EQ(game.scene(), "scenes.menu");
    for (float y : {250.0f, 460.0f}) EXPECT_FALSE(game.tap(360, y));
    EXPECT_FALSE(game.tap(160, 80));
    EXPECT_FALSE(game.tap(560, 80));
    // The first taps came as the menu appeared. One at 399 ms is still refused and one at 499 ms
    // is taken, so the lock ends between the two.
    game.wait(399);
    EXPECT_FALSE(game.tap(360, 250));
    game.wait(100);
    EXPECT_TRUE(game.tap(360, 250));
    EXPECT_EQ(game.scene(), "scenes.novelP1.novelS1");
}

// The controls stand hidden for the first 400 ms; their pictures are on their way
// meanwhile, so that the first frame of their fade-in waits for no decoder.
TEST(Menu, AsksForItsControlsPicturesWhileTheyStandHidden) {
    GameHarness game;
    game.reachTitle();
    game.wait(7400);
    game.tap(360, 620);
    game.wait(250 + 200 + 100); // the menu appeared 100 ms ago
    ASSERT_EQ(game.scene(), "scenes.menu");
    for (const char* path : {"img/buttons/play.png", "img/buttons/Soon.png", "img/buttons/configs.png",
                             "img/buttons/Exit.png"}) {
        auto control = game.picture(path);
        ASSERT_NE(control, nullptr) << path;
        EXPECT_FLOAT_EQ(control->effectiveAlpha(), 0) << path;
        EXPECT_TRUE(engine::isForeseen(*control)) << path;
    }
}

TEST(Menu, EveryHandlerClicksOnlyWhenTheSoundIsOn) {
    for (int sound : {0, 1}) {
        for (int control = 0; control < 4; ++control) {
            // A new game for each of the eight combinations, since every one of these taps leaves
            // the menu or ends the app.
            GameHarness game;
            game.stubScene("scenes.novelP1.novelS1");
            // Both play buttons need a target: from node 1 the first resumes node 1 and the second
            // goes to node 21.
            game.stubScene("scenes.novelP2.novelS21");
            game.writeRecord(rec(0, 1, sound, 1, 1, 1));
            game.reachMenu();
            int before = game.clicks();
            const float places[4][2] = {{360, 250}, {360, 460}, {160, 80}, {560, 80}};
            ASSERT_TRUE(game.tap(places[control][0], places[control][1]));
            // The switch is 0 or 1, so it is also the number of clicks expected.
            EXPECT_EQ(game.clicks() - before, sound) << "control " << control << " sound " << sound;
            for (const auto& e : engine::audio::log())
                if (e.path == "audio/click.wav") {
                    // A click on a fixed channel could cut off the music, which plays on channel
                    // 1.
                    EXPECT_EQ(e.channel, 0) << "clicks take any free channel";
                }
        }
    }
}

TEST(Menu, TheOptionsButtonLeadsToTheOptionsOnTheEmptySheet) {
    GameHarness game;
    game.reachMenu();
    ASSERT_TRUE(game.tap(160, 80));
    EXPECT_EQ(game.scene(), "scenes.configs");
    EXPECT_FALSE(engine::isSceneLoaded("scenes.menu"));
    // Frames and playing belong to the sprite type, while picture() hands back its base. The cast
    // itself checks nothing; it holds because this path is an animated sheet.
    auto paper = std::static_pointer_cast<engine::Sprite>(game.picture("img/animation/emptySprite.png"));
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(game.picture("img/animation/fullSprite.png"), nullptr);
    EXPECT_FLOAT_EQ(paper->x, 360);
    // Frame 25 is the open sheet and frame 1 the folded one. The fold runs backwards from 25 to 1
    // in 800 ms, then the sheet opens to 25 again in the next 800.
    EXPECT_EQ(paper->frame, 25) << "folding";
    game.wait(800);
    EXPECT_EQ(paper->frame, 1);
    EXPECT_TRUE(paper->isPlaying()) << "and unfolding again";
    game.wait(800);
    EXPECT_EQ(paper->frame, 25);
}

TEST(Menu, TheExitButtonEndsTheAppOnEveryPlatform) {
    for (const char* platform : {"Linux", "Android"}) {
        GameHarness game;
        game.reachMenu();
        // Set after the menu is built, so the name is in force when the handler runs.
        engine::system::setPlatformName(platform);
        ASSERT_TRUE(game.tap(560, 80));
        // The exit shows only as a line on the console here, so the test process goes on to the
        // next platform.
        EXPECT_TRUE(game.consoleHas("<exit>")) << platform;
    }
}

TEST(Menu, EachVisitIsBuiltAfreshFromTheRecord) {
    GameHarness game;
    game.stubScene("scenes.novelP1.novelS1");
    game.reachMenu();
    ASSERT_TRUE(game.tap(160, 80)); // to the options
    game.wait(2000);
    game.writeRecord(rec(1, 1, 1, 0, 1, 1)); // as the language screen would
    // Next writes nothing of its own, so the Russian record put down above is what the new menu
    // reads.
    ASSERT_TRUE(game.tap(360, 990));        // Next, back to the menu
    game.wait(2000);
    EXPECT_EQ(game.pictures("img/buttons/playRu.png").size(), 2u);
    // Both sets are counted, because buttons left over from the first visit would still be
    // English.
    EXPECT_EQ(game.pictures("img/buttons/play.png").size(), 0u);
}

} // namespace
