// The backdrop: the background word of every node range, the background picture
// made afresh by each createBackground, and the paper's moves, folds and sheets.
#include <gtest/gtest.h>

#include "animation.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "support/harness.h"

namespace {

using game::backdrop;
using testing_support::GameHarness;
using testing_support::rec;

// One row of the tables below: a node number and the word its background must have, with "" for a
// node outside the story.
struct WordCase {
    int part;
    const char* word;
};

// Both ends of the ranges are listed, so a bound that moves by one node fails: 6 is still "Two"
// and 7 is already "Three". Node 1 is a range of its own, and 0 and 65 lie just outside 1..64.
TEST(BackgroundWord, FollowsTheNodeRanges) {
    for (WordCase c : {WordCase{1, "One"}, WordCase{2, "Two"}, WordCase{6, "Two"}, WordCase{7, "Three"},
                       WordCase{9, "Three"}, WordCase{10, "Four"}, WordCase{15, "Four"}, WordCase{16, "Five"},
                       WordCase{38, "Five"}, WordCase{39, "Six"}, WordCase{50, "Six"}, WordCase{51, "Seven"},
                       WordCase{60, "Seven"}, WordCase{61, "Eight"}, WordCase{64, "Eight"}, WordCase{0, ""},
                       WordCase{65, ""}})
        EXPECT_EQ(game::backgroundWord(c.part), c.word) << "node " << c.part;
}

// One node for each of the eight words. The picture must exist as soon as createBackground
// returns, still at alpha 0, because the clock moves only in the waits.
TEST(CreateBackground, ShowsTheSavedNodesPictureFadingInAndPrintsTheNode) {
    for (WordCase c : {WordCase{1, "One"}, WordCase{6, "Two"}, WordCase{7, "Three"}, WordCase{15, "Four"},
                       WordCase{16, "Five"}, WordCase{39, "Six"}, WordCase{60, "Seven"}, WordCase{61, "Eight"}}) {
        GameHarness game;
        // rec takes its values in the order langRu, music, sound, langEn, count, part, so the node
        // comes last.
        game.writeRecord(rec(0, 1, 1, 1, 1, c.part));
        backdrop().createBackground();
        std::string path = std::string("img/backgrounds/background") + c.word + ".jpg";
        auto picture = game.picture(path);
        ASSERT_NE(picture, nullptr) << path;
        EXPECT_TRUE(game.consoleHas("part = " + std::to_string(c.part)));
        EXPECT_FLOAT_EQ(picture->alpha, 0);
        // Positions are centres: 360 and 640 with a size of 720 x 1280 cover the design space from
        // 0, 0 to its far corner.
        EXPECT_FLOAT_EQ(picture->x, 360);
        EXPECT_FLOAT_EQ(picture->y, 640);
        EXPECT_FLOAT_EQ(picture->width, 720);
        EXPECT_FLOAT_EQ(picture->height, 1280);
        // Half of the 800 ms fade, hence alpha 0.5; the second wait ends it.
        game.wait(400);
        EXPECT_NEAR(picture->alpha, 0.5, 0.01);
        game.wait(400);
        EXPECT_FLOAT_EQ(picture->alpha, 1);
    }
}

// Nodes 3 and 5 both have the word "Two", so the path can't tell the old picture from the new one;
// the alpha does.
TEST(CreateBackground, ReplacesTheOldPictureAtOnceEvenWhenTheWordStays) {
    GameHarness game;
    game.writeRecord(rec(0, 1, 1, 1, 1, 3));
    backdrop().createBackground();
    // The first fade has to finish here: an alpha of 0 further down can then belong only to a new
    // picture.
    game.wait(800);
    game.writeRecord(rec(0, 1, 1, 1, 1, 5));
    // Drops the first call's "part = 3", so that the comparison below sees the second call's
    // output alone.
    game.clearConsole();
    backdrop().createBackground();
    EXPECT_EQ(game.console, std::vector<std::string>{"part = 5"});
    auto pictures = game.pictures("img/backgrounds/backgroundTwo.jpg");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FLOAT_EQ(pictures[0]->alpha, 0) << "the new picture fades in from alpha 0";
    EXPECT_EQ(backdrop().layer->children.size(), 1u);
}

// A record no writer would leave (a node outside 1..64) keeps the word chosen last.
TEST(CreateBackground, ANodeOutsideTheStoryKeepsTheWordChosenLast) {
    for (int outside : {0, 65}) {
        GameHarness game;
        game.writeRecord(rec(0, 1, 1, 1, 1, 12));
        backdrop().createBackground();
        // Written as raw text with the same values as the record above except the node, so that
        // nothing but the node is out of range.
        game.writeRaw(R"([{"langRu":0},{"music":1},{"sound":1},{"langEn":1},{"count":1},{"part":)" +
                      std::to_string(outside) + "}]");
        backdrop().createBackground();
        EXPECT_EQ(backdrop().word, "Four");
        ASSERT_EQ(game.pictures("img/backgrounds/backgroundFour.jpg").size(), 1u);
    }
}

// The paper starts at x 360 with no rotation, so openPaper has no way to bring it back and only
// the turns are left to see.
TEST(Paper, OpenPaperOnACentredPaperOnlyTurns) {
    GameHarness game;
    backdrop().changeSpriteSheet(0);
    backdrop().openPaper();
    struct Step {
        double at;
        float rotation;
    };
    // The rows give the ends and the middles of three even turns: 0 to -15 from 1150 to 1650 ms,
    // -15 to 10 until 2250, and 10 to 0 until 2950. The middle of the second is (-15 + 10) / 2 =
    // -2.5, at 1950. The row at 4000 shows that the paper then stays still.
    for (Step s : {Step{1150, 0}, Step{1400, -7.5f}, Step{1650, -15}, Step{1950, -2.5f}, Step{2250, 10},
                   Step{2600, 5}, Step{2950, 0}, Step{4000, 0}}) {
        // Goes in steps of at most 50 ms so that a sideways move between two rows is noticed too;
        // the min shortens the last step to land exactly on the row's time.
        while (engine::now() < s.at) {
            game.wait(std::min(50.0, s.at - engine::now()));
            EXPECT_FLOAT_EQ(backdrop().paper->x, 360) << "no sideways move at " << engine::now();
        }
        EXPECT_NEAR(backdrop().paper->rotation, s.rotation, 0.05) << "at " << s.at;
    }
}

TEST(Paper, OpenPaperBringsThePaperBackOverTheBackground) {
    GameHarness game;
    // The order matters: the background is made after the paper and so lies above it, as the last
    // child is drawn on top. Only then does openPaper have something to put right.
    backdrop().changeSpriteSheet(1);
    backdrop().createBackground();
    EXPECT_EQ(backdrop().layer->children.back(), backdrop().background);
    backdrop().openPaper();
    EXPECT_EQ(backdrop().layer->children.back(), backdrop().paper);
}

// The fold takes 800 ms at the centre, and only then does the slide of 1500 ms begin. Halfway
// through it x is 360 + (2880 - 360) / 2 = 1620.
TEST(Paper, CloseForNovelFoldsThenSlidesOff) {
    GameHarness game;
    backdrop().changeSpriteSheet(1);
    backdrop().playOpen();
    // Lets the paper unfold to its last frame, 25, from which the fold starts.
    game.wait(800);
    backdrop().closeForNovel();
    EXPECT_EQ(backdrop().paper->frame, 25);
    game.wait(800);
    EXPECT_EQ(backdrop().paper->frame, 1) << "folded";
    EXPECT_FLOAT_EQ(backdrop().paper->x, 360);
    game.wait(750);
    EXPECT_NEAR(backdrop().paper->x, 1620, 0.1);
    game.wait(750);
    EXPECT_FLOAT_EQ(backdrop().paper->x, 2880);
}

// A node's back button can come while the paper still leaves: the paper comes to
// rest at the centre, whether the slide-off had begun or not.
TEST(Paper, AnOpenPaperAfterCloseForNovelBringsThePaperToRestAtTheCentre) {
    // The three moments fall into the fold (before 800 ms), into the slide (800 to 2300 ms) and
    // after the paper has come to rest off the screen.
    for (double backAt : {300.0, 1200.0, 2500.0}) {
        GameHarness game;
        backdrop().changeSpriteSheet(1);
        backdrop().closeForNovel();
        game.wait(backAt);
        backdrop().openPaper();
        game.wait(5000);
        EXPECT_FLOAT_EQ(backdrop().paper->x, 360) << "back at " << backAt;
        EXPECT_FLOAT_EQ(backdrop().paper->rotation, 0);
    }
}

TEST(Paper, ChangeSpriteSheetWhileFoldingPutsAStillNewPaperAtTheCentre) {
    GameHarness game;
    backdrop().createEmptyBack();
    // Keeps hold of the old paper, so that its parent can still be read once the backdrop has a
    // new one.
    auto parked = backdrop().paper;
    EXPECT_FLOAT_EQ(parked->x, 2880);
    EXPECT_FLOAT_EQ(parked->rotation, 70);
    EXPECT_EQ(parked->frame, 1);
    backdrop().playClose();
    // Stops 300 ms into the 800 ms fold, so the sheet changes while the old paper is still
    // playing.
    game.wait(300);
    backdrop().changeSpriteSheet(1);
    auto paper = backdrop().paper;
    EXPECT_EQ(parked->parent, nullptr) << "the old paper is gone";
    EXPECT_EQ(paper->sheet->path, "img/animation/fullSprite.png");
    EXPECT_FALSE(paper->isPlaying());
    EXPECT_EQ(paper->frame, 1);
    EXPECT_FLOAT_EQ(paper->x, 360);
    EXPECT_FLOAT_EQ(paper->y, 640);
    EXPECT_FLOAT_EQ(paper->rotation, 0);
    EXPECT_FLOAT_EQ(paper->width, 720);
    EXPECT_FLOAT_EQ(paper->height, 1080);
    // Longer than the rest of the fold: a timer or sequence that carried over from the old paper
    // would have shown in the frame by now.
    game.wait(1000);
    EXPECT_EQ(paper->frame, 1);
}

TEST(Paper, CloseOpenEFFoldsThenUnfoldsTheFullSheet) {
    GameHarness game;
    backdrop().changeSpriteSheet(0);
    backdrop().closeOpenEF();
    // One millisecond short of the fold's end; the next wait of 1 ms pins the change of sheets to
    // exactly 800 ms.
    game.wait(799);
    EXPECT_EQ(backdrop().paper->sheet->path, "img/animation/emptySprite.png");
    game.wait(1);
    EXPECT_EQ(backdrop().paper->sheet->path, "img/animation/fullSprite.png");
    EXPECT_TRUE(backdrop().paper->isPlaying());
    game.wait(800);
    EXPECT_EQ(backdrop().paper->frame, 25);
    EXPECT_EQ(game.pictures("img/animation/emptySprite.png").size(), 0u);
}

// The calls at 0 and 400 ms unfold at 800 and 1200 ms. Neither cancels the other's open, so the
// paper begins to unfold twice and is fully open at 2000 ms.
TEST(Paper, TwoCloseOpensEachUnfold800MsAfterTheirOwnCall) {
    GameHarness game;
    backdrop().changeSpriteSheet(0);
    backdrop().closeOpen();
    game.wait(400);
    backdrop().closeOpen(); // folding again from frame 25
    EXPECT_EQ(backdrop().paper->frame, 25);
    game.wait(400);
    EXPECT_TRUE(backdrop().paper->isPlaying()) << "the first call's open";
    EXPECT_LT(backdrop().paper->frame, 5);
    game.wait(400);
    // Without the restart the first open would be half done here, near frame 13 of 25.
    EXPECT_LT(backdrop().paper->frame, 5) << "the second call's open restarted the sequence";
    game.wait(800);
    EXPECT_EQ(backdrop().paper->frame, 25);
}

} // namespace
