// The monkey: random taps, biased to what each screen shows, and random waits over
// the whole game, from a fresh start and from every story node of both chapters.
// It knows no screen: it taps what takes taps, so every node that lands in the
// game takes part. After every step the game must still hold together:
//
//   - the progress file is a valid record;
//   - a story node that is the current scene is the node the record names;
//   - at most one dialogue line is visible;
//   - the scene is one of the game's own: the title, the menu, the options, the
//     language screen, or a story node 1 to 64;
//   - no reader has met a missing record ("File error").
//
// The exit button ends a run as the app would end: the next step starts the game
// anew on the same folder. Every run is drawn from CROSSROADS_SEED and its node.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "engine/display.h"
#include "engine/scene.h"
#include "support/harness.h"
#include "support/randomPlay.h"

namespace {

using testing_support::GameHarness;
using testing_support::Random;

constexpr int kTapsPerRun = 2000;

// The story node a scene name stands for: "scenes.novelP1.novelS" and 1 to 15,
// "scenes.novelP2.novelS" and 16 to 64; nothing for any other name.
std::optional<int> storyNode(const std::string& scene) {
    for (const auto& [prefix, first, last] : {std::tuple{"scenes.novelP1.novelS", 1, 15},
                                              std::tuple{"scenes.novelP2.novelS", 16, 64}}) {
        const std::string p = prefix;
        if (scene.rfind(p, 0) != 0 || scene.size() == p.size()) continue;
        const std::string digits = scene.substr(p.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        if (digits.size() > 2 || digits[0] == '0') continue;
        const int node = std::stoi(digits);
        if (node >= first && node <= last) return node;
    }
    return std::nullopt;
}

bool knownScene(const std::string& scene) {
    for (const char* name : {"", "scenes.openEye", "scenes.menu", "scenes.configs", "scenes.lang"})
        if (scene == name) return true;
    return storyNode(scene).has_value();
}

// A dialogue line as the line-text factory makes it: the regular font at size 36
// in a 480 by 600 box.
int visibleDialogueLines() {
    int lines = 0;
    engine::forEachDrawn([&lines](const engine::DrawnObject& d) {
        if (d.object->kind != engine::Kind::Text) return;
        const auto& style = static_cast<const engine::Text*>(d.object)->style;
        if (!style.bold && style.size == 36 && style.boxWidth == 480 && style.boxHeight == 600) ++lines;
    });
    return lines;
}

void expectWhole(const GameHarness& game, const std::string& step) {
    auto record = game.record();
    ASSERT_TRUE(record) << step << ": the progress file is no valid record: " << game.recordText().value_or("(none)");
    const std::string scene = game.scene();
    ASSERT_TRUE(knownScene(scene)) << step << ": unknown scene \"" << scene << "\"";
    if (auto node = storyNode(scene)) {
        ASSERT_EQ(*node, record->part) << step << ": node " << *node << " is on screen, the record names "
                                       << record->part;
    }
    ASSERT_LE(visibleDialogueLines(), 1) << step << " in " << scene;
    ASSERT_FALSE(game.consoleHas("File error")) << step;
}

// Node 0 is a fresh start on an empty folder; node N starts with a record at N
// and enters it by its chapter's play button.
class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, EveryStepLeavesAValidRecordAKnownSceneAndTheNodeTheRecordNames) {
    const int node = GetParam();
    const std::uint64_t seed = testing_support::testSeed();
    Random random(seed * 131 + static_cast<std::uint64_t>(node));
    std::cout << testing_support::seedNote(seed) << ", from " << (node ? "node " + std::to_string(node) : "a fresh start")
              << "\n";
    SCOPED_TRACE(testing_support::seedNote(seed));

    const bool russian = random() % 2 == 0;
    GameHarness game(russian ? "ru" : "en_US");
    if (node == 0) {
        game.launch();
        game.clearConsole(); // the first start's "File error": there is no record yet
    } else {
        const int count = 1 + static_cast<int>(random() % 3);
        game.writeRecord(testing_support::rec(russian ? 1 : 0, 1, 1, russian ? 0 : 1, count, node));
        game.reachMenu();
        ASSERT_TRUE(game.tap(360, node <= 15 ? 250 : 460)); // the play button of the node's chapter
        game.wait(1000);
        ASSERT_EQ(storyNode(game.scene()), node);
    }

    int exits = 0;
    std::set<int> nodesSeen;
    if (node) nodesSeen.insert(node);
    for (int step = 1; step <= kTapsPerRun; ++step) {
        const std::string where = "step " + std::to_string(step);
        game.wait(testing_support::randomWait(random));
        ASSERT_NO_FATAL_FAILURE(expectWhole(game, where + ", after the wait"));
        const auto tap = testing_support::randomTap(random);
        game.tap(tap.x, tap.y);
        if (auto shown = storyNode(game.scene())) nodesSeen.insert(*shown);
        ASSERT_NO_FATAL_FAILURE(expectWhole(game, where + ", after a tap at (" + std::to_string(tap.x) + ", " +
                                                      std::to_string(tap.y) + ")"));
        if (game.consoleHas("<exit>")) {
            ++exits;
            game.clearConsole();
            game.relaunch();
            ASSERT_NO_FATAL_FAILURE(expectWhole(game, where + ", started again after the exit"));
        }
    }
    std::cout << kTapsPerRun << " taps, " << exits << " exits, nodes seen:";
    for (int seen : nodesSeen) std::cout << " " << seen;
    std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(FromAFreshStartAndFromEveryNode, Monkey, ::testing::Range(0, 65),
                         [](const auto& p) {
                             return p.param == 0 ? std::string("freshStart") : "node" + std::to_string(p.param);
                         });

} // namespace
