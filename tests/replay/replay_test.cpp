// story-replay end to end: the game in a child process, driven line by line
// through a pipe, answering every command before it reads the next.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/replayProcess.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using replay::ReplayProcess;


// Each test gets a folder of its own. The child process is a local of the test body, so it is
// destroyed before TearDown deletes the folder it works in.
struct Replay : ::testing::Test {
    fs::path documents = testing_support::freshFolder();
    void TearDown() override { fs::remove_all(documents); }

    // With the default language a first run stores langRu 0 and langEn 1, which is why the records
    // expected below mostly begin 0, 1, 1, 1.
    std::vector<std::string> options(const std::string& language = "en_US") const {
        return {"--documents", documents.string(), "--device-language", language};
    }

    // From launch to the main menu: the intro (7100 ms), the title screen until its
    // stamp shows, a tap on the stamp and the 200 ms change to the menu.
    static void reachMenu(ReplayProcess& game) {
        // The answers give the total time since launch, not the length of the wait: 17000 and then
        // 3000 more make 20000. The helper must therefore come before any other wait in a test, or
        // these two checks fail.
        ASSERT_EQ(game.ask("wait 17000"), "time 17000");
        ASSERT_EQ(game.ask("tap 360 620"), "tap hit");
        ASSERT_EQ(game.ask("wait 3000"), "time 20000");
        ASSERT_EQ(game.ask("scene"), "scene scenes.menu");
    }

    // Compares whole lines, so one differing coordinate, size or alpha digit in a dump line counts
    // as absent.
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The record's six values in order, read back from the tool's one-line answer.
std::vector<int> values(const std::string& answer) {
    // Cuts off the 7 characters of "record " and parses the rest as a JSON array of one-key
    // objects, so [{"langRu":0},{"music":1}] gives 0, 1. The array keeps the order and the keys
    // are ignored. The answer "record -" would make the parser throw, so call this only where a
    // record exists.
    std::vector<int> out;
    auto table = nlohmann::json::parse(answer.substr(std::string("record ").size()));
    for (const auto& entry : table)
        for (const auto& [key, value] : entry.items()) out.push_back(value.get<int>());
    return out;
}

TEST_F(Replay, FirstRunWritesTheDefaultsOfTheDeviceLanguageAndSaysWhichItWas) {
    struct Case {
        std::string language;
        std::vector<int> record;
    };
    // The values stand for langRu, music, sound, langEn, count and part. Both "ru" and "ru_RU"
    // choose Russian, and a language that is neither Russian nor English falls back to English.
    for (const Case& c : {Case{"ru", {1, 1, 1, 0, 1, 1}}, Case{"ru_RU", {1, 1, 1, 0, 1, 1}},
                          Case{"de_DE", {0, 1, 1, 1, 1, 1}}}) {
        // Only an empty folder makes a first run. The process of the case before has already been
        // destroyed at the end of its loop pass, so nothing still writes here.
        fs::remove_all(documents);
        fs::create_directories(documents);
        ReplayProcess game(options(c.language));
        EXPECT_EQ(game.ask("scene"), "scene -") << c.language;
        std::string answer = game.ask("record");
        // Stops before the parse below if the answer holds no array.
        ASSERT_EQ(answer.rfind("record [", 0), 0u) << answer;
        EXPECT_EQ(values(answer), c.record) << c.language;
        EXPECT_TRUE(has(game.console, c.language)) << "the device language goes to the console on first run";
        EXPECT_EQ(game.finish(), 0);
    }
}

// The first process lives in a block of its own so that it is gone before its file is read. Its
// one question is answered only once the game is up, and by then the defaults are written.
TEST_F(Replay, ALaterRunAsksNoLanguageAndWritesNothing) {
    { ReplayProcess first(options("ru")); first.ask("scene"); }
    std::string before;
    {
        std::ifstream in(documents / "settings.json");
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The second run is given another device language on purpose: a game that asked again would
    // print en_US, and one that wrote its defaults again would turn langRu from 1 to 0.
    ReplayProcess game(options("en_US"));
    game.ask("wait 1000");
    EXPECT_FALSE(has(game.console, "en_US"));
    std::ifstream in(documents / "settings.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

TEST_F(Replay, AnswersEachCommandBeforeItReadsTheNext) {
    ReplayProcess game(options());
    // One command at a time: every answer arrives while the tool still waits for input.
    EXPECT_EQ(game.ask("scene"), "scene -");
    EXPECT_EQ(game.ask("wait 800"), "time 800");
    // 800 and 6400 make 7200, just past the 7100 ms intro, so the title scene is the current one
    // at the next question.
    EXPECT_EQ(game.ask("wait 6400"), "time 7200");
    EXPECT_EQ(game.ask("scene"), "scene scenes.openEye");
    EXPECT_EQ(game.ask("tap 5 5"), "tap miss");
    EXPECT_EQ(game.finish(), 0) << "the tool ends with 0 at the end of its input";
}

// A tool that ends by itself with a failure before the test kills it (a crash, or a
// sanitizer stopping it at its first report) fails the test; one the kill ends, or
// one that ended well, does not.
TEST_F(Replay, AToolThatFailedBeforeItWasKilledFailsTheTest) {
    struct Case {
        std::vector<std::string> options;
        bool running; // still at work when it is killed
        std::string failure; // "" for none
    };
    for (const Case& c : {Case{{"--no-such-option"}, false, "story-replay had ended by itself with status 2"},
                          Case{{"--help"}, false, ""}, Case{options(), true, ""}}) {
        testing::TestPartResultArray failures;
        {
            testing::ScopedFakeTestPartResultReporter catching(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            ReplayProcess game(c.options);
            if (c.running) {
                EXPECT_EQ(game.ask("scene"), "scene -");
            }
            while (!c.running && game.line()) {} // to the end of its output: it has ended
            game.kill();
        }
        SCOPED_TRACE(c.options.front());
        ASSERT_EQ(failures.size(), c.failure.empty() ? 0 : 1);
        if (c.failure.empty()) continue;
        const std::string message = failures.GetTestPartResult(0).message();
        EXPECT_NE(message.find(c.failure), std::string::npos) << message;
    }
}

TEST_F(Replay, AMalformedCommandIsAnErrorAndTheToolGoesOn) {
    ReplayProcess game(options());
    for (const char* bad : {"wait", "wait soon", "wait -5", "wait 10 20", "tap 100", "tap x y", "scene now",
                            "record all", "dump it", "draw now", "shot", "jump 3"}) {
        std::string answer = game.ask(bad);
        EXPECT_EQ(answer.rfind("error ", 0), 0u) << bad << " -> " << answer;
    }
    EXPECT_EQ(game.ask("scene"), "scene -");
    EXPECT_EQ(game.finish(), 0);
}

TEST_F(Replay, RecordSaysDashWhenThereIsNoProgressFile) {
    ReplayProcess game(options());
    // Waiting for an answer makes sure the start has written its file; otherwise the removal could
    // come first and the file appear after it. The dash then shows that the record is read from
    // disk at each question, not from the game's memory.
    game.ask("scene");
    fs::remove(documents / "settings.json");
    EXPECT_EQ(game.ask("record"), "record -");
}

TEST_F(Replay, FromLaunchToTheMenuAndDumpShowsItsControls) {
    ReplayProcess game(options());
    reachMenu(game);
    // An image line gives the path, then centre, size, alpha and rotation. A sprite line carries
    // one more number, 25 here, between the path and the centre.
    auto drawn = game.askAll("dump");
    // Centre, drawn size, effective alpha with two decimals, rotation.
    EXPECT_TRUE(has(drawn, "image img/buttons/play.png 360 250 238 111 1.00 0"));
    EXPECT_TRUE(has(drawn, "image img/buttons/play.png 360 460 238 111 1.00 0"));
    EXPECT_TRUE(has(drawn, "image img/buttons/Soon.png 360 1060 238 111 1.00 0"));
    EXPECT_TRUE(has(drawn, "image img/buttons/configs.png 160 80 80 80 1.00 0"));
    EXPECT_TRUE(has(drawn, "image img/backgrounds/backgroundOne.jpg 360 640 720 1280 1.00 0"));
    // The full sheet, unfolded, at the centre.
    EXPECT_TRUE(has(drawn, "sprite img/animation/fullSprite.png 25 360 640 720 1080 1.00 0"));
    // The dump must give plain image paths, without the suffix of the double-density files.
    for (const auto& line : drawn) EXPECT_EQ(line.find("@2x"), std::string::npos) << line;
}

TEST_F(Replay, APlayThroughSavesEveryTapAndTheBackButtonWritesNothing) {
    ReplayProcess game(options());
    reachMenu(game);
    EXPECT_EQ(game.ask("tap 360 250"), "tap hit"); // chapter one
    game.ask("wait 1000");
    EXPECT_EQ(game.ask("scene"), "scene scenes.novelP1.novelS1");
    game.ask("wait 2500"); // node 1 turns its click box on 2000 ms after it appeared
    auto drawn = game.askAll("dump");
    EXPECT_TRUE(has(drawn, "image img/subjects/4-1.png 450 320 363 423 1.00 0")) << "Den opens the story";
    EXPECT_TRUE(has(drawn, "text \"Den\" 370 530 327.27 90 1.00"));
    // The count starts at 1 and each tap adds one, so three taps leave 4 while the part stays 1.
    for (int tap = 0; tap < 3; ++tap) EXPECT_EQ(game.ask("tap 360 1000"), "tap hit");
    EXPECT_EQ(values(game.ask("record")), (std::vector<int>{0, 1, 1, 1, 4, 1}));

    EXPECT_EQ(game.ask("tap 120 80"), "tap hit"); // back
    game.ask("wait 3000");
    EXPECT_EQ(game.ask("scene"), "scene scenes.menu");
    EXPECT_EQ(values(game.ask("record")), (std::vector<int>{0, 1, 1, 1, 4, 1}));
}

TEST_F(Replay, FromChapterOnesLastNodeIntoChapterTwoAndOnToNodeTwentyTwo) {
    // A player saved at node 12 with its two buttons up: both lead to node 16,
    // which Den opens and which goes on by itself to node 22 after line 9.
    {
        std::ofstream saved(documents / "settings.json");
        // The file has to be in place before the process starts, since the game takes up its saved
        // position from it. Count 9 is one past the node's 8 lines, the position at which its
        // buttons are up.
        saved << R"([{"langRu":0},{"music":1},{"sound":1},{"langEn":1},{"count":9},{"part":12}])";
    }
    ReplayProcess game(options());
    reachMenu(game);
    EXPECT_EQ(game.ask("tap 360 250"), "tap hit"); // chapter one resumes node 12
    game.ask("wait 3000");
    EXPECT_EQ(game.ask("scene"), "scene scenes.novelP1.novelS12");
    EXPECT_EQ(game.ask("tap 450 1024"), "tap hit"); // its second button
    // The choice is saved at the tap itself, before the scene changes: the part becomes 16 and the
    // count starts again at 1.
    EXPECT_EQ(values(game.ask("record")), (std::vector<int>{0, 1, 1, 1, 1, 16}));
    game.ask("wait 3000");
    EXPECT_EQ(game.ask("scene"), "scene scenes.novelP2.novelS16");
    auto drawn = game.askAll("dump");
    EXPECT_TRUE(has(drawn, "image img/subjects/4-1.png 450 320 363 423 1.00 0")) << "Den opens chapter two";
    EXPECT_TRUE(has(drawn, "text \"Den\" 370 530 327.27 90 1.00"));
    EXPECT_TRUE(has(drawn, "image img/backgrounds/backgroundFive.jpg 360 640 720 1280 1.00 0"));
    for (int tap = 1; tap <= 10; ++tap) EXPECT_EQ(game.ask("tap 360 1000"), "tap hit") << tap;
    EXPECT_EQ(values(game.ask("record")), (std::vector<int>{0, 1, 1, 1, 1, 22}));
    game.ask("wait 2000");
    EXPECT_EQ(game.ask("scene"), "scene scenes.novelP2.novelS22");
    drawn = game.askAll("dump");
    EXPECT_TRUE(has(drawn, "image img/subjects/2-3.png 450 320 363 423 1.00 0")) << "Julie opens node 22";
    EXPECT_EQ(game.finish(), 0);
}

TEST_F(Replay, DrawPresentsAFrameOnlyWhenWhatTheLineShowsChanged) {
    ReplayProcess game(options());
    reachMenu(game);
    EXPECT_EQ(game.ask("tap 360 250"), "tap hit"); // chapter one
    game.ask("wait 4500"); // line 1 stands, the click box faded in, the paper gone
    EXPECT_EQ(game.ask("draw"), "draw presented");
    EXPECT_EQ(game.ask("draw"), "draw unchanged") << "a still screen draws nothing";
    EXPECT_EQ(game.ask("tap 360 1000"), "tap hit");
    game.ask("wait 1000");
    EXPECT_EQ(game.ask("draw"), "draw unchanged") << "the first tap only stores line 2";
    EXPECT_EQ(game.ask("tap 360 1000"), "tap hit");
    game.ask("wait 1000");
    EXPECT_EQ(game.ask("draw"), "draw presented") << "the second tap shows line 2";
    EXPECT_EQ(game.ask("draw"), "draw unchanged");
    EXPECT_EQ(game.finish(), 0);
}

TEST_F(Replay, ShotWritesTheDesignSpaceAsA720By1280Png) {
    ReplayProcess game(options());
    game.ask("wait 3000");
    const auto file = documents / "intro.png";
    EXPECT_EQ(game.ask("shot " + file.string()), "shot " + file.string());
    std::ifstream png(file, std::ios::binary);
    // 24 bytes reach just far enough: the 8-byte signature, the length and name of the header
    // chunk, then the width at byte 16 and the height at byte 20. A missing or shorter file fails
    // the stream check below.
    std::vector<unsigned char> head(24);
    png.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_TRUE(png) << "no PNG written";
    EXPECT_EQ(std::vector<unsigned char>(head.begin(), head.begin() + 4),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G'}));
    // PNG stores its numbers with the highest byte first. A width of 720 is the bytes 0, 0, 2,
    // 208, and 2 * 256 + 208 = 720.
    auto bigEndian = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(bigEndian(16), 720);
    EXPECT_EQ(bigEndian(20), 1280);
    EXPECT_EQ(game.ask("shot /no/such/folder/x.png").rfind("error ", 0), 0u);
}

TEST_F(Replay, TheExitButtonEndsTheGame) {
    ReplayProcess game(options());
    reachMenu(game);
    game.ask("wait 1500"); // the controls fade in 400 ms after the menu appeared
    // This tap answers "exit" in place of "tap hit", and the process then ends by itself with
    // status 0.
    EXPECT_EQ(game.ask("tap 560 80"), "exit");
    EXPECT_EQ(game.finish(), 0);
}

} // namespace
