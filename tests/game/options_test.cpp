// The options and language screens: the switches and what each tap writes, the
// click rule, the dump of the record, the reset, a switch tapped during the
// fade-in, and a change of language reaching the screens and the cast built next.
#include <gtest/gtest.h>

#include "animation.h"
#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/clock.h"
#include "engine/scene.h"
#include "scenes/createSubj.h"
#include "support/harness.h"

namespace {

using game::Record;
using testing_support::GameHarness;
using testing_support::rec;

// The two icons of a switch lie on the same spot and both exist all the time; their alpha tells
// which one shows and takes the tap.
const char* kMusicOn = "img/buttons/Music.png";
const char* kMusicOff = "img/buttons/MusicOff.png";
const char* kSoundOn = "img/buttons/Sound.png";
const char* kSoundOff = "img/buttons/SoundOff.png";
constexpr float kSwitchX = 510, kMusicY = 440, kSoundY = 560;

// From the menu's options button to the options screen's "did".
constexpr double kChange = 800;
// From "did" until the controls are fully faded in.
constexpr double kFadedIn = 400 + 800;

// An ASSERT in a helper returns from the helper only, so a failure here is reported but the
// calling test carries on. The wait adds up to 2000 ms from the tap, when every control is fully
// visible and takes taps.
void toOptions(GameHarness& game, const Record& saved) {
    game.writeRecord(saved);
    game.reachMenu();
    ASSERT_TRUE(game.tap(160, 80));
    game.wait(kChange + kFadedIn);
    ASSERT_EQ(game.scene(), "scenes.configs");
}

// Builds the console lines expected for a record: an opening line, three lines for each of the six
// entries and a closing one, 20 in all. With music at 1, the second entry gives "  [2] => table
// {", "    [music] => 1" and "  }".
std::vector<std::string> dumpOf(const Record& r) {
    auto entry = [](int position, const std::string& key, int value) {
        return std::vector<std::string>{"  [" + std::to_string(position) + "] => table {",
                                        "    [" + key + "] => " + std::to_string(value), "  }"};
    };
    std::vector<std::string> lines{"table {"};
    // Positions count from 1, not 0.
    int position = 1;
    // A vector and not a map, because the order has to be that of the file; a map would sort the
    // keys.
    for (auto [key, value] : std::vector<std::pair<std::string, int>>{{"langRu", r.langRu},
                                                                       {"music", r.music},
                                                                       {"sound", r.sound},
                                                                       {"langEn", r.langEn},
                                                                       {"count", r.count},
                                                                       {"part", r.part}}) {
        auto more = entry(position++, key, value);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    lines.push_back("}");
    return lines;
}

// ---- The screen as it comes up --------------------------------------------------------

TEST(Options, ShowsOnlyTheIconsOfTheCurrentStateAndDumpsTheRecord) {
    struct Case {
        int music, sound;
    };
    for (Case c : {Case{1, 0}, Case{0, 1}, Case{1, 1}, Case{0, 0}}) {
        GameHarness game;
        Record saved = rec(0, c.music, c.sound, 1, 4, 9);
        game.writeRecord(saved);
        game.reachMenu();
        game.tap(160, 80);
        game.wait(kChange);
        // Cleared when the screen has just appeared, which removes what the menu printed. The
        // whole console is then compared, so the dump must come after this moment, come once and
        // come alone.
        game.clearConsole();
        game.wait(kFadedIn);
        EXPECT_EQ(game.console, dumpOf(saved));
        EXPECT_FLOAT_EQ(game.alphaOf(kMusicOn), c.music == 1 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(game.alphaOf(kMusicOff), c.music == 1 ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(game.alphaOf(kSoundOn), c.sound == 1 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(game.alphaOf(kSoundOff), c.sound == 1 ? 0.0f : 1.0f);
        for (const char* path : {"img/Options.png", "img/Music.png", "img/Sounds.png", "img/Language.png",
                                 "img/buttons/EN.png", "img/buttons/Next.png", "img/buttons/reset.png"})
            EXPECT_FLOAT_EQ(game.alphaOf(path), 1) << path;
    }
}

TEST(Options, TakesNoTapInTheFirst400MsAfterItAppeared) {
    GameHarness game;
    game.writeRecord(rec(0, 1, 1, 1, 1, 1));
    game.reachMenu();
    game.tap(160, 80);
    // One millisecond before the controls start to take taps.
    game.wait(kChange + 399);
    // In order: music, sound, language, Next and reset.
    const std::vector<std::pair<float, float>> controls{
        {kSwitchX, kMusicY}, {kSwitchX, kSoundY}, {510, 680}, {360, 990}, {360, 840}};
    for (auto [x, y] : controls) EXPECT_FALSE(game.tap(x, y)) << x << "," << y;
    // A refused tap must not reach the handler either, since reset or a switch would have changed
    // the record.
    EXPECT_EQ(game.record(), rec(0, 1, 1, 1, 1, 1));
}

// The controls stand hidden for the first 400 ms; their pictures are on their way
// meanwhile, of each switch only the icon that will be seen.
TEST(Options, AsksForThePicturesItWillShowWhileTheControlsStandHidden) {
    struct Case {
        int music, sound;
    };
    for (Case c : {Case{1, 0}, Case{0, 1}}) {
        GameHarness game;
        game.restartPlatform(); // no picture is left decoded from the case before
        game.writeRecord(rec(0, c.music, c.sound, 1, 4, 9));
        game.reachMenu();
        game.tap(160, 80);
        game.wait(kChange + 100);
        ASSERT_EQ(game.scene(), "scenes.configs");
        for (const char* path : {"img/Options.png", "img/Music.png", "img/Sounds.png", "img/Language.png",
                                 "img/buttons/EN.png", "img/buttons/Next.png", "img/buttons/reset.png",
                                 c.music == 1 ? kMusicOn : kMusicOff, c.sound == 1 ? kSoundOn : kSoundOff}) {
            auto control = game.picture(path);
            ASSERT_NE(control, nullptr) << path;
            EXPECT_FLOAT_EQ(control->effectiveAlpha(), 0) << path;
            EXPECT_TRUE(engine::isForeseen(*control)) << path << " music " << c.music;
        }
        for (const char* hidden : {c.music == 1 ? kMusicOff : kMusicOn, c.sound == 1 ? kSoundOff : kSoundOn})
            EXPECT_FALSE(engine::isForeseen(*game.picture(hidden))) << hidden << " is never seen";
    }
}

// ---- The switches -----------------------------------------------------------------------

struct Toggle {
    const char* what;
    Record saved;
    // The switches share one x, so the height alone picks which is tapped.
    float y;
    Record written;
    // Whether sound was on before the tap, not after it.
    bool clicks;
    // The icons as they stand after the tap.
    const char *shown, *hidden;
};
void PrintTo(const Toggle& t, std::ostream* out) { *out << t.what; }

class OptionsToggleTest : public ::testing::TestWithParam<Toggle> {};

TEST_P(OptionsToggleTest, WritesAllSixEntriesFlipsTheIconsAndDumps) {
    const Toggle& t = GetParam();
    GameHarness game;
    toOptions(game, t.saved);
    // Taken as a difference, because the taps on the way to this screen click as well when the
    // sound is on.
    int clicksBefore = game.clicks();
    game.clearConsole();
    ASSERT_TRUE(game.tap(kSwitchX, t.y));
    // Everything is checked without a wait: the write, the dump and the swap of icons are done by
    // the time the tap returns.
    EXPECT_EQ(game.record(), t.written);
    EXPECT_EQ(game.console, dumpOf(t.written));
    EXPECT_EQ(game.clicks() - clicksBefore, t.clicks ? 1 : 0);
    EXPECT_FLOAT_EQ(game.alphaOf(t.shown), 1);
    EXPECT_FLOAT_EQ(game.alphaOf(t.hidden), 0);
    EXPECT_EQ(game.scene(), "scenes.configs");
}

// Each case carries a count and a part other than the defaults, so a switch that wrote back fewer
// than six entries, or fresh defaults, would fail. In "musicOff" only the second entry moves, from
// 1 to 0, and 6 and 33 stay.
INSTANTIATE_TEST_SUITE_P(
    Switches, OptionsToggleTest,
    ::testing::Values(
        Toggle{"musicOff", rec(1, 1, 1, 0, 6, 33), kMusicY, rec(1, 0, 1, 0, 6, 33), true, kMusicOff, kMusicOn},
        Toggle{"musicOn", rec(0, 0, 0, 1, 2, 5), kMusicY, rec(0, 1, 0, 1, 2, 5), false, kMusicOn, kMusicOff},
        // The click rule reads the copy at the tap: switching the sound off clicks,
        // switching it on does not.
        Toggle{"soundOff", rec(0, 0, 1, 1, 9, 48), kSoundY, rec(0, 0, 0, 1, 9, 48), true, kSoundOff, kSoundOn},
        Toggle{"soundOn", rec(1, 1, 0, 0, 3, 2), kSoundY, rec(1, 1, 1, 0, 3, 2), false, kSoundOn, kSoundOff}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(Options, TheMusicSwitchStopsAndStartsChannelOne) {
    GameHarness game;
    // Sound is off here, so the taps add no click to the log and its exact size can be asserted:
    // one entry after the first tap, two after the second.
    toOptions(game, rec(0, 1, 0, 1, 1, 1));
    engine::audio::clearLog();
    game.tap(kSwitchX, kMusicY);
    ASSERT_EQ(engine::audio::log().size(), 1u);
    EXPECT_EQ(engine::audio::log()[0].op, "stop");
    EXPECT_EQ(engine::audio::log()[0].channel, 1);
    game.tap(kSwitchX, kMusicY);
    ASSERT_EQ(engine::audio::log().size(), 2u);
    EXPECT_EQ(engine::audio::log()[1].op, "play");
    EXPECT_EQ(engine::audio::log()[1].path, "audio/Instrumental.wav");
    EXPECT_EQ(engine::audio::log()[1].channel, 1);
    EXPECT_EQ(engine::audio::log()[1].loops, -1);
}

// The switches outlive the run: the next start's title screen follows them.
TEST(Options, TheMusicSwitchReachesTheNextStart) {
    struct Case {
        int music;
        int plays; // music plays at the next start, up to the menu
    };
    for (Case c : {Case{1, 0}, Case{0, 1}}) {
        // Carries the record from the first run to the second as text, since the first game and
        // its folder belong to the inner scope.
        std::string saved;
        {
            GameHarness game;
            toOptions(game, rec(0, c.music, 1, 1, 4, 9));
            ASSERT_TRUE(game.tap(kSwitchX, kMusicY));
            // Taken as the raw file and written back unchanged, so the second start reads exactly
            // what the switch left.
            saved = *game.recordText();
        }
        GameHarness next;
        next.writeRaw(saved);
        next.reachMenu();
        int plays = 0;
        // Counts over the whole log, which works only if a new game starts with an empty one: in
        // the first case the earlier run had its music on, yet no play may be counted.
        for (const auto& e : engine::audio::log())
            if (e.op == "play" && e.path == "audio/Instrumental.wav") ++plays;
        EXPECT_EQ(plays, c.plays) << "music was " << c.music;
        // The start changes nothing: only music differs from the record first saved, flipped by 1
        // - music.
        EXPECT_EQ(next.record(), rec(0, 1 - c.music, 1, 1, 4, 9));
    }
}

TEST(Options, EverySwitchTapInARowFlipsAndWrites) {
    GameHarness game;
    toOptions(game, rec(0, 1, 1, 1, 1, 1));
    // Mirrors the switch. Before each tap it says whether that tap clicks, after the flip what the
    // file must hold: tap 0 clicks and leaves 0, tap 1 is silent and leaves 1, and so on.
    int sound = 1;
    for (int i = 0; i < 5; ++i) {
        int before = game.clicks();
        ASSERT_TRUE(game.tap(kSwitchX, kSoundY));
        EXPECT_EQ(game.clicks() - before, sound) << "tap " << i;
        sound = 1 - sound;
        EXPECT_EQ(game.record()->sound, sound);
        EXPECT_FLOAT_EQ(game.alphaOf(kSoundOn), static_cast<float>(sound));
        EXPECT_FLOAT_EQ(game.alphaOf(kSoundOff), static_cast<float>(1 - sound));
    }
    // Five flips from 1 end at 0, so the music tap that follows must be silent.
    int before = game.clicks();
    game.tap(kSwitchX, kMusicY); // the music switch follows the same rule
    EXPECT_EQ(game.clicks() - before, sound);
}

// The record removed while the screen is up: the screen goes on from its own
// copy and its next write leaves a whole record again.
TEST(Options, AWriteAfterTheRecordVanishedLeavesAWholeRecord) {
    GameHarness game;
    toOptions(game, rec(1, 0, 1, 0, 6, 22));
    // The file goes only after the screen has been built and has read its copy; without a file
    // before start-up, the defaults would have been written instead.
    std::filesystem::remove(game.documents / game::kRecordFile);
    ASSERT_TRUE(game.tap(kSwitchX, kSoundY));
    // Music 0, count 6 and part 22 all differ from the defaults, so their survival shows that the
    // values came from the screen's copy.
    EXPECT_EQ(game.record(), rec(1, 0, 0, 0, 6, 22));
    EXPECT_FLOAT_EQ(game.alphaOf(kSoundOff), 1);
}

// A switch tapped while the screen still fades in: at every moment after, one icon
// of the switch shows, the one that matches the record.
TEST(Options, ASwitchTappedDuringTheFadeInShowsExactlyOneIcon) {
    // The fade in runs from 400 to 1200 ms after the screen appeared; these times cover its first
    // and last millisecond and two points between.
    for (double tapAt : {401.0, 600.0, 1000.0, 1199.0}) {
        GameHarness game;
        game.writeRecord(rec(0, 1, 1, 1, 1, 1));
        game.reachMenu();
        game.tap(160, 80);
        game.wait(kChange + tapAt);
        ASSERT_TRUE(game.tap(kSwitchX, kMusicY)) << "the music-on icon has begun to fade in";
        ASSERT_EQ(game.record()->music, 0);
        // Goes on well past 1200 ms, because a fade in left running on the tapped icon would bring
        // it back only later, and both icons would then show at once.
        for (double t = tapAt; t < 2500; t += 50) {
            EXPECT_FLOAT_EQ(game.alphaOf(kMusicOn), 0) << "tap at " << tapAt << ", " << t;
            // Only more than 0 at this stage, since the other icon may still be on its way to
            // full; the full value is asserted after the loop.
            EXPECT_GT(game.alphaOf(kMusicOff), 0) << "tap at " << tapAt << ", " << t;
            game.wait(50);
        }
        EXPECT_FLOAT_EQ(game.alphaOf(kMusicOff), 1);
        // And the visible icon is the one that takes the next tap.
        ASSERT_TRUE(game.tap(kSwitchX, kMusicY));
        EXPECT_EQ(game.record()->music, 1);
        EXPECT_FLOAT_EQ(game.alphaOf(kMusicOn), 1);
        EXPECT_FLOAT_EQ(game.alphaOf(kMusicOff), 0);
    }
}

// ---- Reset and Next ---------------------------------------------------------------------

TEST(Options, ResetMovesTheStoryToNodeOneAndReturnsToTheMenu) {
    GameHarness game;
    game.stubScene("scenes.novelP1.novelS1");
    toOptions(game, rec(1, 0, 1, 0, 5, 40));
    int before = game.clicks();
    game.clearConsole();
    ASSERT_TRUE(game.tap(360, 840));
    EXPECT_EQ(game.record(), rec(1, 0, 1, 0, 1, 1));
    // Reset clicks and then goes the way of Next, which clicks again.
    EXPECT_EQ(game.clicks() - before, 2) << "the reset's click and Next's";
    auto dump = dumpOf(rec(1, 0, 1, 0, 1, 1));
    // The comparison below walks the console for as long as the dump is, so a shorter console has
    // to stop the test here.
    ASSERT_GE(game.console.size(), dump.size());
    // Only the start of the console is compared, because the return to the menu prints more after
    // the dump, such as the "part = 1" line.
    EXPECT_TRUE(std::equal(dump.begin(), dump.end(), game.console.begin()));
    EXPECT_TRUE(game.consoleHas("part = 1"));
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_FALSE(engine::isSceneLoaded("scenes.configs"));

    game.wait(800);
    EXPECT_NEAR(game.alphaOf("img/backgrounds/backgroundOne.jpg"), 1, 0.01);
    auto paper = game.picture("img/animation/fullSprite.png");
    ASSERT_NE(paper, nullptr);
    // The last child is drawn on top, so the background added by the reset must go in beneath the
    // sheet or it would cover it.
    EXPECT_EQ(game::backdrop().layer->children.back(), paper) << "the full sheet lies over the new background";
    // Together with the 800 ms above this makes 2000, by which time the menu takes taps.
    game.wait(1200);
    ASSERT_TRUE(game.tap(360, 250));
    // With the record at node 1 the first play button resumes, so the record stays as the reset
    // left it.
    EXPECT_EQ(game.scene(), "scenes.novelP1.novelS1");
    EXPECT_EQ(game.record(), rec(1, 0, 1, 0, 1, 1));
}

TEST(Options, NextReturnsToTheMenuWritingNothing) {
    GameHarness game;
    toOptions(game, rec(0, 1, 1, 1, 8, 3));
    auto text = game.recordText();
    ASSERT_TRUE(game.tap(360, 990));
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_EQ(game.recordText(), text);
    game.wait(800);
    // The sheets are swapped during the change, the reverse of the way from the menu to the
    // options.
    EXPECT_NE(game.picture("img/animation/fullSprite.png"), nullptr);
    EXPECT_EQ(game.picture("img/animation/emptySprite.png"), nullptr);
}

// ---- The language screen ------------------------------------------------------------------

TEST(Language, TakesNoTapInTheFirst400MsAfterItAppeared) {
    GameHarness game;
    toOptions(game, rec(1, 1, 1, 0, 1, 1));
    ASSERT_TRUE(game.tap(510, 680));
    EXPECT_EQ(game.scene(), "scenes.lang");
    // The lock counts from the moment the screen appears, so the 800 ms of the change come first.
    game.wait(kChange + 399);
    EXPECT_FALSE(game.tap(460, 540));
    EXPECT_FALSE(game.tap(260, 540));
    // The rest of the 1200 ms, another 801, which brings both language buttons to full.
    game.wait(kFadedIn - 399);
    EXPECT_FLOAT_EQ(game.alphaOf("img/languageRu.png"), 1);
    EXPECT_FLOAT_EQ(game.alphaOf("img/buttons/RU.png"), 1);
    EXPECT_FLOAT_EQ(game.alphaOf("img/buttons/EN.png"), 1);
}

TEST(Language, AsksForItsPicturesWhileTheyStandHidden) {
    GameHarness game;
    toOptions(game, rec(1, 1, 1, 0, 1, 1)); // Russian: the options showed RU, not EN
    ASSERT_TRUE(game.tap(510, 680));
    game.wait(kChange + 100);
    ASSERT_EQ(game.scene(), "scenes.lang");
    for (const char* path : {"img/languageRu.png", "img/buttons/RU.png", "img/buttons/EN.png"}) {
        auto control = game.picture(path);
        ASSERT_NE(control, nullptr) << path;
        EXPECT_FLOAT_EQ(control->effectiveAlpha(), 0) << path;
        EXPECT_TRUE(engine::isForeseen(*control)) << path;
    }
}

TEST(Language, AChoiceReachesTheOptionsTheMenuAndTheNextCast) {
    GameHarness game;
    toOptions(game, rec(1, 1, 1, 0, 7, 4));
    EXPECT_NE(game.picture("img/configsRu.png"), nullptr);
    EXPECT_NE(game.picture("img/buttons/RU.png"), nullptr);
    // A cast built now speaks Russian.
    auto before = engine::newGroup(engine::sceneLayer());
    // Built while the record is still Russian, to compare with the cast built after the choice; it
    // also leaves names in the shared cast, which the second build has to replace.
    game::cast().createSubjects(*before);
    EXPECT_EQ(game::cast().names[0]->words, "Дони");

    ASSERT_TRUE(game.tap(510, 680)); // the language button
    game.wait(kChange + kFadedIn);
    int clicks = game.clicks();
    ASSERT_TRUE(game.tap(460, 540)); // English
    EXPECT_EQ(game.clicks() - clicks, 1);
    // The choice writes both flags together, 1 and 0 becoming 0 and 1, since a record with equal
    // flags is not accepted at the next start. Count 7 and part 4 stay.
    EXPECT_EQ(game.record(), rec(0, 1, 1, 1, 7, 4));
    EXPECT_EQ(game.scene(), "scenes.configs");
    EXPECT_FALSE(engine::isSceneLoaded("scenes.lang"));

    game.wait(kChange + kFadedIn);
    EXPECT_FLOAT_EQ(game.alphaOf("img/Options.png"), 1);
    // The options screen is built again after the choice; one kept from before would still show
    // the Russian button.
    EXPECT_FLOAT_EQ(game.alphaOf("img/buttons/EN.png"), 1) << "the language button shows the new language";
    EXPECT_EQ(game.picture("img/configsRu.png"), nullptr);

    ASSERT_TRUE(game.tap(360, 990)); // Next
    game.wait(kChange + kFadedIn);
    EXPECT_EQ(game.pictures("img/buttons/play.png").size(), 2u);
    EXPECT_EQ(game.pictures("img/buttons/Soon.png").size(), 3u);

    auto after = engine::newGroup(engine::sceneLayer());
    game::cast().createSubjects(*after);
    std::vector<std::string> names;
    for (const auto& n : game::cast().names) names.push_back(n->words);
    // Exactly six names, so the list from the first build was replaced and not added to.
    EXPECT_EQ(names, (std::vector<std::string>{"Doni", "Alex", "Muni", "Den", "Wil", "Julie"}));
}

TEST(Language, ChoosingTheCurrentLanguageWritesTheSameValuesAndReturns) {
    GameHarness game;
    toOptions(game, rec(0, 0, 0, 1, 2, 30));
    game.tap(510, 680);
    game.wait(kChange + kFadedIn);
    // The values will be equal before and after, so only the file's identity can show that a write
    // took place.
    auto before = game.recordFileId();
    ASSERT_TRUE(game.tap(460, 540));
    EXPECT_EQ(game.record(), rec(0, 0, 0, 1, 2, 30));
    EXPECT_NE(game.recordFileId(), before) << "written all the same";
    // The total can be used here, as the sound was off from the start and no earlier tap clicked.
    EXPECT_EQ(game.clicks(), 0) << "sound off: no click";
    EXPECT_EQ(game.scene(), "scenes.configs");
}

TEST(Language, ThePaperFoldsAndUnfoldsOnTheWayThereAndBack) {
    GameHarness game;
    toOptions(game, rec(0, 1, 1, 1, 1, 1));
    // Kept for the whole test, so that the last line can check it is the same object and not a new
    // sheet with the same picture.
    auto paper = std::static_pointer_cast<engine::Sprite>(game.picture("img/animation/emptySprite.png"));
    ASSERT_NE(paper, nullptr);
    game.tap(510, 680);
    EXPECT_EQ(paper->frame, 25);
    // 800 ms to fold and 800 to open again, back at the frame it started from.
    game.wait(800 + 800);
    EXPECT_EQ(paper->frame, 25);
    // Brings the wait to 2000 ms, past the lock and the fade in, so the next tap is taken.
    game.wait(400);
    game.tap(260, 540);
    EXPECT_EQ(paper->frame, 25) << "folding again";
    game.wait(800);
    EXPECT_EQ(paper->frame, 1);
    // The options and the language screen share one sheet; only the way to and from the menu
    // exchanges it.
    EXPECT_EQ(game.picture("img/animation/emptySprite.png"), paper) << "still the empty sheet";
}

} // namespace
