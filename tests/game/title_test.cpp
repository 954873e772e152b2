// The title screen: the backdrop it brings up, the title's growth and rise, the
// paper step, the stamp's appearance, and the one reaction to the stamp's tap.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "support/harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::rec;

// Pictures are looked up by image path, so these strings serve both as file names and as the keys
// given to the harness.
const char* kTitle = "img/title.png";
const char* kStamp = "img/stampTwo.png";
const char* kEmptySheet = "img/animation/emptySprite.png";
const char* kFullSheet = "img/animation/fullSprite.png";

// Times from the title screen's "did".
TEST(TitleScreen, TheTitleGrowsThenRisesAndShrinks) {
    GameHarness game;
    game.reachTitle();
    struct Step {
        double at;
        float alpha, width, height, y;
    };
    // Two straight ramps with a hold between them. Growth fills 0 to 2500, so 1250 is halfway:
    // alpha 0.5 and width (269 + 469) / 2 = 369. The rise fills 4500 to 7000, so 5750 gives y (640
    // + 250) / 2 = 445. The sample at 9000 shows that nothing moves the title afterwards.
    for (Step s : {Step{0, 0, 269, 125, 640}, Step{1250, 0.5f, 369, 175, 640}, Step{2500, 1, 469, 225, 640},
                   Step{4500, 1, 469, 225, 640}, Step{5750, 1, 419, 195, 445}, Step{7000, 1, 369, 165, 250},
                   Step{9000, 1, 369, 165, 250}}) {
        // Steps hold absolute times but wait takes a duration, so the time already passed is
        // subtracted. The steps must therefore stay in ascending order.
        game.wait(GameHarness::kTitleShownAt + s.at - engine::now());
        auto title = game.picture(kTitle);
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->alpha, s.alpha, 0.01) << "at " << s.at;
        EXPECT_NEAR(title->width, s.width, 0.1) << "at " << s.at;
        EXPECT_NEAR(title->height, s.height, 0.1) << "at " << s.at;
        EXPECT_NEAR(title->y, s.y, 0.1) << "at " << s.at;
        EXPECT_FLOAT_EQ(title->x, 360);
    }
}

TEST(TitleScreen, ThePaperWaitsParkedAndSlidesInAtTheGivenTimes) {
    GameHarness game;
    game.reachTitle();
    struct Step {
        double at;
        float x, rotation;
    };
    // The slide runs from 6000 to 7500, hence x (2880 + 360) / 2 = 1620 at 6750. The first turn
    // overlaps its end: 70 to -15 over 7150 to 7650, so at 7500 it has covered 350 of 500 ms and
    // stands at 70 - 59.5 = 10.5. Two smaller swings then settle the paper at 0.
    for (Step s : {Step{0, 2880, 70}, Step{5999, 2880, 70}, Step{6750, 1620, 70}, Step{7500, 360, 10.5f},
                   Step{7650, 360, -15}, Step{8250, 360, 10}, Step{8950, 360, 0}}) {
        game.wait(GameHarness::kTitleShownAt + s.at - engine::now());
        auto paper = game.picture(kEmptySheet);
        ASSERT_NE(paper, nullptr);
        EXPECT_NEAR(paper->x, s.x, 0.1) << "at " << s.at;
        EXPECT_NEAR(paper->rotation, s.rotation, 0.1) << "at " << s.at;
        EXPECT_FLOAT_EQ(paper->y, 640);
    }
}

TEST(TitleScreen, TheStampAppearsAt7250AndTakesNoTapBefore) {
    GameHarness game;
    game.reachTitle();
    // Waits add up from the end of reachTitle, so this stops one millisecond before the stamp's
    // fade starts.
    game.wait(7249);
    EXPECT_FALSE(game.tap(360, 620));
    EXPECT_FLOAT_EQ(game.alphaOf(kStamp), 0);
    game.wait(1);
    EXPECT_FALSE(game.tap(360, 620)) << "the stamp starts to appear from alpha 0";
    // The fade takes 150 ms: 7325 is its middle and 7400 its end.
    game.wait(75);
    EXPECT_NEAR(game.alphaOf(kStamp), 0.5, 0.01);
    game.wait(75);
    EXPECT_NEAR(game.alphaOf(kStamp), 1, 0.01);
    game.wait(350);
    auto stamp = game.picture(kStamp);
    EXPECT_FLOAT_EQ(stamp->width, 161);
    EXPECT_FLOAT_EQ(stamp->height, 181);
    EXPECT_FLOAT_EQ(stamp->x, 360);
    EXPECT_FLOAT_EQ(stamp->y, 620);
    // The two refused taps must also leave nothing behind that acts later, neither a click nor a
    // scene change.
    EXPECT_EQ(game.clicks(), 0);
    EXPECT_EQ(game.scene(), "scenes.openEye");
}

// The stamp leads only to the menu, where the full sheet unfolds: the sheet is
// asked for as the title starts to rise, 4.5 s in, well before the paper turns in
// and the stamp appears; the stamp itself as the paper starts in, 1.25 s before it
// shows. Neither needs a tap.
TEST(TitleScreen, AsksForTheFullSheetAsTheTitleRisesAndForTheStampAsThePaperStartsIn) {
    GameHarness game;
    game.restartPlatform(); // no sheet decoded by an earlier test
    game.reachTitle();
    engine::Sprite paper;
    paper.sheet = engine::newImageSheet(kFullSheet, 360, 540, 25);
    auto stamp = game.picture(kStamp);
    ASSERT_NE(stamp, nullptr);
    game.wait(4499);
    EXPECT_FALSE(engine::isForeseen(paper)) << "before the title rises";
    game.wait(1);
    EXPECT_TRUE(engine::isForeseen(paper)) << "as it rises";
    game.wait(1499);
    EXPECT_FALSE(engine::isForeseen(*stamp)) << "before the paper starts in";
    game.wait(1);
    EXPECT_TRUE(engine::isForeseen(*stamp)) << "as the paper starts in";
    EXPECT_FLOAT_EQ(stamp->alpha, 0) << "still hidden";
    EXPECT_EQ(game.scene(), "scenes.openEye");
}

TEST(TitleScreen, TheStampLeadsToTheMenuWithTheFullSheetUnfolding) {
    GameHarness game;
    game.reachTitle();
    // At 7400 the stamp has just reached full alpha.
    game.wait(7400);
    ASSERT_TRUE(game.tap(360, 620));
    EXPECT_EQ(game.clicks(), 1);
    // The scene changes 250 ms after the tap, so the checks sit at 249 and 250 to catch a change
    // that comes early or late.
    game.wait(249);
    EXPECT_EQ(game.scene(), "scenes.openEye");
    EXPECT_NE(game.picture(kEmptySheet), nullptr);
    game.wait(1);
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_EQ(game.picture(kEmptySheet), nullptr) << "the full sheet takes the empty one's place";
    // The lookup gives the general picture type, while isPlaying and frame need a Sprite. The cast
    // is unchecked and relies on this path being shown as a sprite; a null result stays null and
    // is caught by the next line.
    auto paper = std::static_pointer_cast<engine::Sprite>(game.picture(kFullSheet));
    ASSERT_NE(paper, nullptr);
    EXPECT_FLOAT_EQ(paper->x, 360);
    EXPECT_TRUE(paper->isPlaying());
    game.wait(800);
    // Frames count from one, so 25 is the last frame of the sheet.
    EXPECT_EQ(paper->frame, 25) << "unfolded";
}

// A tap as soon as the stamp shows: the full sheet comes while openPaper still
// turns the paper, and the turns that have not begun yet turn the full sheet.
TEST(TitleScreen, AnEarlyTapHandsThePapersLastTurnsToTheFullSheet) {
    GameHarness game;
    game.reachTitle();
    // At 20 of 150 ms alpha is about 0.13, already above the 0 at which a tap is refused. The menu
    // then comes at 7270 + 250 = 7520.
    game.wait(7250 + 20); // the stamp has just begun to appear
    ASSERT_TRUE(game.tap(360, 620));
    game.wait(250);
    ASSERT_EQ(game.scene(), "scenes.menu");
    ASSERT_EQ(game.picture(kEmptySheet), nullptr);
    auto paper = game.picture(kFullSheet);
    ASSERT_NE(paper, nullptr);
    struct Step {
        double at; // from the title screen's "did"
        float rotation;
    };
    // The turn to -15 is still running at 7520 but belongs to the empty sheet, so the full sheet
    // stays at 0 until 7650. The next turn starts from that 0, not from -15, which makes 7950 read
    // (0 + 10) / 2 = 5.
    for (Step s : {Step{7520, 0}, Step{7650, 0}, Step{7950, 5}, Step{8250, 10}, Step{8600, 5}, Step{8950, 0},
                   Step{9500, 0}}) {
        game.wait(GameHarness::kTitleShownAt + s.at - engine::now());
        // The same object must persist through the turns; otherwise the rotation read through the
        // held pointer would say nothing about what is on screen.
        EXPECT_EQ(game.picture(kFullSheet), paper);
        EXPECT_NEAR(paper->rotation, s.rotation, 0.1) << "at " << s.at;
        EXPECT_FLOAT_EQ(paper->x, 360);
    }
}

// Further taps while the stamp fades out are ignored: one click, one change.
TEST(TitleScreen, TheStampReactsOnceToRepeatedTaps) {
    GameHarness game;
    game.reachTitle();
    game.wait(7400);
    ASSERT_TRUE(game.tap(360, 620));
    // Both extra taps, 100 and 200 ms after the first, fall inside the 250 ms before the scene
    // changes. Their return values are left unchecked, since the click count and the scene decide.
    game.wait(100);
    game.tap(360, 620);
    game.wait(100);
    game.tap(360, 620);
    game.wait(2000);
    EXPECT_EQ(game.clicks(), 1);
    EXPECT_EQ(game.scene(), "scenes.menu");
    // A second change to the menu could leave a second sheet, which a lookup of a single picture
    // would not reveal.
    EXPECT_EQ(game.pictures(kFullSheet).size(), 1u);
}

TEST(TitleScreen, MusicAndClickFollowTheRecord) {
    struct Case {
        int music, sound;
    };
    for (Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        GameHarness game;
        // The record has to be written before the game starts, since the switches are read from it
        // on the way to the menu.
        game.writeRecord(rec(0, c.music, c.sound, 1, 1, 1));
        game.reachMenu();
        int musicPlays = 0;
        for (const auto& e : engine::audio::log())
            if (e.op == "play" && e.path == "audio/Instrumental.wav") {
                ++musicPlays;
                EXPECT_EQ(e.channel, 1);
                EXPECT_EQ(e.loops, -1);
            }
        // The switch doubles as the expected count: 1 means exactly one play, 0 means none. The
        // click count below works the same way, as the way to the menu holds one tap on the stamp.
        EXPECT_EQ(musicPlays, c.music) << "music " << c.music;
        EXPECT_EQ(game.clicks(), c.sound) << "sound " << c.sound;
        EXPECT_EQ(game.scene(), "scenes.menu") << "the stamp leads on whatever the switches";
    }
}

TEST(TitleScreen, ShowsTheBackgroundOfTheSavedNode) {
    GameHarness game;
    // The last argument is the saved node, 12, which the console line confirms. The absence of the
    // first background shows that the node picks the picture, not a default.
    game.writeRecord(rec(0, 1, 1, 1, 3, 12));
    game.reachTitle();
    EXPECT_TRUE(game.consoleHas("part = 12"));
    EXPECT_NEAR(game.alphaOf("img/backgrounds/backgroundFour.jpg"), 1, 0.01);
    EXPECT_EQ(game.pictures("img/backgrounds/backgroundOne.jpg").size(), 0u);
}

TEST(TitleScreen, LoadingItStartsTheAdvertisingServiceOnceWithTheKeyUnprinted) {
    // A long run of one letter will not turn up in console output by chance, so a match can only
    // be the key itself. It is set before the harness exists so that loading the title screen
    // finds it.
    const std::string key(48, 'a');
    ::setenv("CROSSROADS_ADS_APP_KEY", key.c_str(), 1);
    GameHarness game;
    game.reachMenu();
    ::unsetenv("CROSSROADS_ADS_APP_KEY");

    std::vector<std::string> ads;
    for (const auto& line : game.console) {
        // Every console line is searched, not just those of the advertising service.
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        if (line.rfind("ads: ", 0) == 0) ads.push_back(line);
    }
    // Comparing the whole list fixes the order as well as the number: a second start or a repeated
    // load would add a line and fail.
    EXPECT_EQ(ads, (std::vector<std::string>{"ads: started", "ads: load banner", "ads: load interstitial",
                                             "ads: load rewardedVideo"}));
}

} // namespace
