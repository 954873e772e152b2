// The replay tool's commands on the engine alone: the lines each command answers
// with, the numbers in them, what dump leaves out, a draw as the window loop draws,
// and console texts of several lines. The tool as a whole, with the game, is driven
// through a pipe elsewhere.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/story-replay/commands.h"
#include "engine/files.h"
#include "engine_fixture.h"
#include "platform_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Each call of ask returns one command's answer alone, because the shared list is cleared first.
struct ReplayCommandsTest : EngineTest {
    Lines said;
    // The process id keeps test processes running side by side out of each other's folder. Nothing
    // creates the file up front, so a test that never writes it sees a missing record.
    fs::path record = fs::temp_directory_path() / ("replay-commands-" + std::to_string(::getpid())) / "settings.json";

    ~ReplayCommandsTest() override { fs::remove_all(record.parent_path()); }

    Lines ask(const std::string& line) {
        said.clear();
        story_replay::command(line, record, [this](const std::string& s) { said.push_back(s); });
        return said;
    }
};

TEST(ReplayNumbers, AtMostTwoDecimalsWithoutTrailingZeros) {
    struct Row {
        double value;
        const char* text;
    };
    // A value that rounds to zero must lose its sign: -0.004 gives "0", not "-0". The last row is
    // 86400016.666..., which needs ten significant digits to come out as 86400016.67.
    for (const Row& row : {Row{360, "360"}, Row{12.5, "12.5"}, Row{327.2727, "327.27"}, Row{0.004, "0"},
                           Row{-0.004, "0"}, Row{-12.25, "-12.25"}, Row{1300000.5833, "1300000.58"},
                           Row{86400000.0 + 50.0 / 3, "86400016.67"}})
        EXPECT_EQ(story_replay::number(row.value), row.text) << row.value;
}

TEST_F(ReplayCommandsTest, WaitAnswersTheClockToTheHundredthAlsoLateInALongRun) {
    struct Row {
        const char* command;
        const char* answer;
    };
    // The rows share one clock and depend on their order: 16.67 + 999983.58 = 1000000.25, and
    // 300000.33 more gives 1300000.58.
    for (const Row& row : {Row{"wait 0", "time 0"}, Row{"wait 16.67", "time 16.67"},
                           Row{"wait 999983.58", "time 1000000.25"}, Row{"wait 300000.33", "time 1300000.58"}}) {
        EXPECT_EQ(ask(row.command), (Lines{row.answer})) << row.command;
    }
}

TEST_F(ReplayCommandsTest, DumpTellsWhatIsDrawnBackToFrontAndLeavesOutWhatCannotBeSeen) {
    auto background = engine::newImage(engine::backLayer(), "img/backgrounds/backgroundOne.jpg", 720, 1280);
    background->x = 360, background->y = 640;
    auto screen = engine::newGroup(engine::sceneLayer());
    // A group's alpha multiplies into its children's, so an opaque image on this screen is told as
    // 0.50.
    screen->alpha = 0.5f;
    auto parked = engine::newImage(*screen, "img/buttons/b1.png", 540, 100);
    // Centred here, the image starts at x 810 and y 1870, beyond the 720 by 1280 screen.
    parked->x = 1080, parked->y = 1920; // waiting off-screen
    auto hidden = engine::newImage(*screen, "img/subjects/1-1.png", 363, 423);
    // It lies well inside the screen, so its zero alpha is the only reason to leave it out.
    hidden->x = 450, hidden->y = 320, hidden->alpha = 0;
    auto mirrored = engine::newImage(*screen, "img/stamp.png", 100, 40);
    // It spans x from -40 to 60, and being partly visible is enough to be told. The negative scale
    // comes out as the width -100.
    mirrored->x = 10, mirrored->y = 20, mirrored->xScale = -1; // half of it on screen
    auto turned = engine::newImage(*screen, "img/title.png", 300.333f, 100);
    turned->x = 360, turned->y = 400.126f, turned->rotation = -15;
    auto sheet = engine::newImageSheet("img/animation/fullSprite.png", 360, 540, 25);
    // The sprite is made after the images of the scene layer but is told before them: the order
    // follows the layers, not the order of creation.
    auto paper = engine::newSprite(engine::backLayer(), sheet, {});
    paper->x = 360, paper->y = 640, paper->width = 720, paper->height = 1080, paper->frame = 25;
    engine::TextStyle style;
    style.boxWidth = 480, style.boxHeight = 600;
    auto line = engine::newText(*screen, "Say \"hello\", Den", 420, 890, style);
    // Together with the screen this is 0.5 * 0.333 = 0.1665, told as 0.17.
    line->alpha = 0.333f;

    // Alpha keeps two decimals even when whole, while the other numbers drop trailing zeros.
    // Quotes inside a text are escaped, so its end can be found.
    EXPECT_EQ(ask("dump"), (Lines{
                               "image img/backgrounds/backgroundOne.jpg 360 640 720 1280 1.00 0",
                               "sprite img/animation/fullSprite.png 25 360 640 720 1080 1.00 0",
                               "image img/stamp.png 10 20 -100 40 0.50 0",
                               "image img/title.png 360 400.13 300.33 100 0.50 -15",
                               "text \"Say \\\"hello\\\", Den\" 420 890 480 600 0.17",
                               "end",
                           }));
}

TEST_F(ReplayCommandsTest, TapSceneAndRecordAnswerInOneLine) {
    auto button = engine::newImage(engine::sceneLayer(), "img/buttons/play.png", 238, 111);
    button->x = 360, button->y = 250;
    button->addTapListener([] {});
    // The button covers y from 194.5 to 305.5, so 250 hits it and 600 misses.
    EXPECT_EQ(ask("tap 360 250"), (Lines{"tap hit"}));
    EXPECT_EQ(ask("tap 360 600"), (Lines{"tap miss"}));
    EXPECT_EQ(ask("scene"), (Lines{"scene -"})) << "before the first change";

    EXPECT_EQ(ask("record"), (Lines{"record -"}));
    // Line breaks of both kinds are dropped from the answer, but the indentation stays, hence the
    // two spaces before each brace.
    ASSERT_TRUE(engine::files::writeWholeAtomic(record, "[\n  {\"langRu\": 0},\r\n  {\"music\": 1}\n]\n"));
    EXPECT_EQ(ask("record"), (Lines{"record [  {\"langRu\": 0},  {\"music\": 1}]"}));
}

TEST_F(ReplayCommandsTest, AMalformedCommandIsAnErrorOfOneLineAndABlankLineIsNothing) {
    for (const char* bad : {"wait", "wait soon", "wait -5", "wait 1e999", "wait 10 20", "tap 100", "tap x y",
                            "tap 1 2 3", "scene now", "record all", "dump it", "draw now", "shot", "shot a b",
                            "jump 3"}) {
        Lines answer = ask(bad);
        ASSERT_EQ(answer.size(), 1u) << bad;
        EXPECT_EQ(answer[0].rfind("error ", 0), 0u) << bad << " -> " << answer[0];
    }
    EXPECT_TRUE(ask("").empty());
    EXPECT_TRUE(ask("   \t").empty());
    EXPECT_EQ(engine::now(), 0) << "nothing was done";
}

// draw is the window loop's frame on the headless output: what was asked for ahead
// goes to the decoders, the first frame is drawn whole, a still stage draws nothing
// and a move draws only where it changed.
struct ReplayDrawTest : HeadlessStageTest {
    ReplayDrawTest() : HeadlessStageTest("crossroads-replay-draw") {}

    Lines ask(const std::string& line) {
        Lines said;
        story_replay::command(line, dir / "settings.json", [&said](const std::string& s) { said.push_back(s); });
        return said;
    }
};

TEST_F(ReplayDrawTest, DrawsAFrameAsTheWindowLoopDoes) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    fillPattern(surface, {0, 0, 40, 40}, true);
    savePicture(surface, dir / "img/block.png");
    savePicture(surface, dir / "img/sheet.png");
    SDL_FreeSurface(surface);
    auto block = engine::newImage(engine::sceneLayer(), "img/block.png", 40, 40);
    block->x = 100, block->y = 100;
    auto sheet = engine::newImageSheet("img/sheet.png", 20, 20, 4);
    engine::prefetch(*sheet);

    const engine::FrameCounts before = engine::frameCounts();
    EXPECT_EQ(ask("draw"), (Lines{"draw presented"}));
    const engine::FrameCounts& after = engine::frameCounts();
    EXPECT_EQ(after.whole - before.whole, 1) << "the first frame is drawn whole";
    EXPECT_EQ(after.decoded - before.decoded, 2) << "the picture shown and the sheet asked for ahead";

    EXPECT_EQ(ask("draw"), (Lines{"draw unchanged"}));
    EXPECT_EQ(after.presented - before.presented, 1) << "a still stage presents nothing";

    block->x = 140;
    EXPECT_EQ(ask("draw"), (Lines{"draw presented"}));
    EXPECT_EQ(after.partial - before.partial, 1) << "drawn only where the block was and is";
    EXPECT_EQ(after.whole - before.whole, 1);
    EXPECT_EQ(after.presented - before.presented, 2);
}

TEST(ReplayConsole, EveryLineOfAConsoleTextIsAConsoleLine) {
    struct Row {
        std::string text;
        Lines lines;
    };
    // A carriage return with its newline is one break. An empty text still gives one line, and a
    // closing newline gives an empty line after it.
    const Row rows[] = {
        {"part = 4", {"console part = 4"}},
        {"", {"console "}},
        {"[\n{\"langRu\":1}\r\n]", {"console [", "console {\"langRu\":1}", "console ]"}},
        {"File error\n", {"console File error", "console "}},
    };
    for (const Row& row : rows) {
        Lines said;
        story_replay::console(row.text, [&said](const std::string& s) { said.push_back(s); });
        EXPECT_EQ(said, row.lines) << row.text;
    }
}

} // namespace
