// The story tests' fixture: a whole game on the virtual clock with the small
// fixture content (every bank of both chapters with its real number of lines,
// each line naming its bank and number, "TextOne line 3" / "TextOne строка 3",
// a variant line its node too, "TextOneG2 line 9 for 16"), a way into a node as
// the menu takes it, and a look at what the player sees.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/display.h"
#include "loadSettings.h"
#include "support/harness.h"

namespace game {
// Records print as their six entries in failure messages.
inline void PrintTo(const Record& r, std::ostream* out) {
    *out << "{langRu " << r.langRu << ", music " << r.music << ", sound " << r.sound << ", langEn " << r.langEn
         << ", count " << r.count << ", part " << r.part << "}";
}
} // namespace game

namespace story_testing {

inline const std::filesystem::path kFixtureContent = CROSSROADS_SOURCE_DIR "/tests/story/fixture";
inline const std::filesystem::path kRealContent = CROSSROADS_SOURCE_DIR "/content";

enum class Lang { En, Ru };

// The record of a player at `node`, line position `count`, music and sound on.
game::Record at(int node, int count, Lang lang = Lang::En);

// The words of line n of a fixture bank, as the record's language builds them;
// for a variant line, the words of node `variant`.
std::string fixtureLine(const std::string& bank, int n, Lang lang = Lang::En, int variant = 0);

// The fixture words of line n as node `node` shows them: its bank's line, or,
// for a line that varies by node in the fixture, that node's own words.
std::string nodeLine(int node, int n, Lang lang = Lang::En);

// The face of line n of a node, from its speaker table, and the English name of
// a face's friend: faces 1-3 Alex, 4-6 Julie, 7-9 Muni, 10-12 Den, 13-15 Doni, 16-18 Wil.
int faceOfLine(int node, int n);
std::string friendOf(int face);

// One drawn object, with its effective alpha and its centre in design units.
struct Seen {
    engine::Kind kind;
    std::string what; // the picture's path or the text's words
    float x = 0, y = 0, width = 0, height = 0, alpha = 0;
    bool onScreen = false;
};

// What the player sees now: the objects drawn above alpha 0 inside the design space.
struct Screen {
    std::vector<Seen> drawn; // everything drawn above alpha 0, on screen or not, back to front

    std::vector<int> faces() const;         // portraits shown, by face index
    std::vector<std::string> names() const; // speaker names shown, in either language
    std::vector<std::string> lines() const; // other texts shown: the dialogue lines
    bool shows(const std::string& path) const;
    // The last drawn picture of that path (the topmost), on screen or not.
    std::optional<Seen> find(const std::string& path) const;
};
Screen look();

constexpr float kStoryX = 360, kStoryY = 300; // on the click box, clear of every button place
constexpr float kBackX = 120, kBackY = 80;

struct StoryTest : ::testing::Test {
    testing_support::GameHarness game;

    StoryTest();

    // As the menu's play buttons do it: the record names the node
    // (written here as a mover or an earlier visit would have left it), the paper
    // folds away, the hidden scenes go, and an 800 ms fade leads into the node.
    void enter(int node, int count, Lang lang = Lang::En);
    void enterWith(const game::Record& record, int node);
    // From entry until the click box is on (or the ended node's buttons are up).
    static constexpr double kUntilPlaying = 2900;

    bool tapStory() { return game.tap(kStoryX, kStoryY); }
    bool tapBack() { return game.tap(kBackX, kBackY); }
    game::Record record() const;
    bool consoleHasPrefix(const std::string& prefix) const;
};

} // namespace story_testing
