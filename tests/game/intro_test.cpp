// Start-up and the intro: the sentence in the record's language, its fade in and
// out at the fixed times, and the change to the title screen at 7100 ms.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "scenes/openText.h"
#include "support/harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::rec;

// Gives null until the intro's module is loaded, so a test can tell "not there yet" from a
// sentence with the wrong look.
std::shared_ptr<engine::Text> sentence() {
    if (!engine::isModuleLoaded("scenes.openText")) return nullptr;
    return engine::require<game::Intro>("scenes.openText")->sentence;
}

// Both sentences are spelled out here in full, so a change of wording in the game shows up as a
// failed comparison.
const char* kEnglish =
    "The key to this series of games is the choice made. The plot develops depending on the actions of the player.";
const char* kRussian = "Ключевое значение в этой серии игор имеет сделаный выбор. Сюжет развивается в зависимости "
                       "от действий игрока.";

TEST(StartUp, HidesTheStatusBarAtLaunch) {
    GameHarness game;
    // Checked before launch as well, so that the hidden bar afterwards can only come from the
    // launch.
    EXPECT_FALSE(engine::system::isStatusBarHidden());
    game.launch();
    EXPECT_TRUE(engine::system::isStatusBarHidden());
}

TEST(Intro, FadesInOutAndChangesToTheTitleAtTheGivenTimes) {
    GameHarness game;
    game.launch();
    game.wait(799);
    EXPECT_EQ(sentence(), nullptr) << "the intro loads 800 ms after launch";

    struct Step {
        // A clock time, while wait() takes a duration: each step waits for the difference to now,
        // so the first, after 799 ms, waits 1 ms.
        double at, alpha;
    };
    // The fade in runs from 800 to 2300 ms, so 1550 is 750 of 1500 ms, or 0.5. The fade out runs
    // from 6300 to 7100 ms: 6700 is again half-way, and at 7099 about 1/800 is left, within the
    // tolerance of 0.01.
    for (Step step : {Step{800, 0}, Step{1550, 0.5}, Step{2300, 1}, Step{6300, 1}, Step{6700, 0.5}, Step{7099, 0.0}}) {
        game.wait(step.at - engine::now());
        ASSERT_NE(sentence(), nullptr);
        EXPECT_NEAR(sentence()->alpha, step.alpha, 0.01) << "at " << step.at;
    }
    EXPECT_EQ(game.scene(), "");
    game.wait(1);
    EXPECT_EQ(game.scene(), "scenes.openEye");
    EXPECT_TRUE(engine::isChangingScene());
    // The text can still be read here although it has left the display, because the intro's module
    // keeps its own pointer to it.
    EXPECT_FLOAT_EQ(sentence()->alpha, 0);
    EXPECT_EQ(sentence()->parent, nullptr) << "faded out, the sentence leaves the display";
}

TEST(Intro, TheSentenceIsDrawnOutsideAnyScreenInTheGivenStyle) {
    GameHarness game;
    game.launch();
    // 200 ms into the fade in, so place and style are checked but not the alpha.
    game.wait(1000);
    auto text = sentence();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->parent, &engine::overlayLayer());
    EXPECT_EQ(text->words, kEnglish);
    EXPECT_FLOAT_EQ(text->x, 360);
    EXPECT_FLOAT_EQ(text->y, 640);
    EXPECT_TRUE(text->style.bold);
    EXPECT_FLOAT_EQ(text->style.size, 35);
    EXPECT_FLOAT_EQ(text->style.boxWidth, 572);
    EXPECT_NEAR(text->style.boxHeight, 336.84, 0.01);
    EXPECT_EQ(text->style.align, engine::Align::Center);
    EXPECT_EQ(text->style.color.r + text->style.color.g + text->style.color.b, 3 * 255);
}

TEST(Intro, SpeaksTheLanguageOfTheRecordNotOfTheDevice) {
    struct Case {
        std::string device;
        std::optional<game::Record> saved;
        const char* words;
    };
    // rec() takes the entries in file order: langRu, music, sound, langEn, count, part. The first
    // three cases have no record, so the device's language decides; the last two hold a record
    // that contradicts the device, and the record wins.
    for (const Case& c : {Case{"ru", std::nullopt, kRussian}, Case{"ru_RU", std::nullopt, kRussian},
                          Case{"fr_FR", std::nullopt, kEnglish}, Case{"ru", rec(0, 1, 1, 1, 1, 1), kEnglish},
                          Case{"en_GB", rec(1, 1, 1, 0, 4, 9), kRussian}}) {
        GameHarness game(c.device);
        if (c.saved) game.writeRecord(*c.saved);
        game.launch();
        game.wait(800);
        ASSERT_NE(sentence(), nullptr);
        EXPECT_EQ(sentence()->words, c.words) << c.device;
    }
}

TEST(Intro, EnglishWinsShouldARecordEverHoldBothFlags) {
    // Called directly, because start-up replaces a record with both flags set by the defaults, so
    // such a record would not reach the screen through a launch.
    EXPECT_EQ(game::introSentence(rec(1, 1, 1, 1, 1, 1)), kEnglish);
    EXPECT_EQ(game::introSentence(rec(1, 1, 1, 0, 1, 1)), kRussian);
}

// The title screen fades in the background of the record's node: its picture is
// decoded while the sentence fades out, so that the change finds it ready.
TEST(Intro, AsksForTheTitlesBackgroundWhileTheSentenceFadesOut) {
    struct Case {
        int part;
        const char* picture;
    };
    for (const Case& c : {Case{1, "img/backgrounds/backgroundOne.jpg"}, Case{20, "img/backgrounds/backgroundFive.jpg"},
                          Case{64, "img/backgrounds/backgroundEight.jpg"}}) {
        GameHarness game;
        game.restartPlatform(); // no picture decoded by an earlier test
        game.writeRecord(rec(0, 1, 1, 1, 1, c.part));
        game.launch();
        engine::Image background;
        background.path = c.picture;
        game.wait(6299);
        EXPECT_FALSE(engine::isForeseen(background)) << c.picture << " before the sentence fades out";
        game.wait(1);
        EXPECT_TRUE(engine::isForeseen(background)) << c.picture << " as it fades out";
    }
}

TEST(Intro, NoTapShortensIt) {
    GameHarness game;
    game.launch();
    // One tap in the fade in, one while the sentence stands in full and one in the fade out.
    for (double t : {900.0, 2500.0, 6500.0}) {
        game.wait(t - engine::now());
        EXPECT_FALSE(game.tap(360, 640));
    }
    game.wait(7099 - engine::now());
    EXPECT_EQ(game.scene(), "");
}

} // namespace
