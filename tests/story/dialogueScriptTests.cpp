// The dialogue script: the compact speaker tables, every node's table against the
// story's, the kinds of step, the redraw of a saved line and the tap step with its
// write of the line position. The script is exercised on a bare screen holding
// the node's cast and lines, as the node builds them.
#include <filesystem>
#include <map>

#include "engine/scene.h"
#include "scenes/createSubj.h"
#include "scenes/partOne/speakersOne.h"
#include "scenes/partTwo/speakersTwo.h"
#include "scenes/story/dialogueScript.h"
#include "storyFixture.h"
#include "support/theStory.h"

namespace story_testing {
namespace {

using game::DialogueScript;
using game::LineBank;
using game::Step;

std::string named(int node) { return "node " + std::to_string(node); }

TEST(SpeakerTable, ReadsTheCompactForm) {
    using Faces = std::vector<int>;
    // Entries are parted by spaces, and FxN repeats face F N times, so "10x2 13 7x3" makes six
    // lines. Faces run from 1 to 18 and a repeat must be at least 1. One bad entry refuses the
    // whole table: "4 five" gives nothing, not a table with only the 4.
    const std::vector<std::pair<std::string, std::optional<Faces>>> cases{
        {"10x2 13 7x3", Faces{10, 10, 13, 7, 7, 7}},
        {"1 18", Faces{1, 18}},
        {"  4   5 ", Faces{4, 5}},
        {"16x1", Faces{16}},
        {"", Faces{}},
        {"19", std::nullopt},
        {"0", std::nullopt},
        {"7x0", std::nullopt},
        {"7x", std::nullopt},
        {"x2", std::nullopt},
        {"4,5", std::nullopt},
        {"4 five", std::nullopt},
        {"-3", std::nullopt},
    };
    // Both sides are optionals, so a refused table equals only an expected refusal and never a
    // table without lines.
    for (const auto& [compact, faces] : cases) EXPECT_EQ(game::parseSpeakers(compact), faces) << '"' << compact << '"';
}

TEST(SpeakerTable, ChapterOneTablesHaveALineForEveryLineAndTheirStepsByKind) {
    struct Expect {
        int lines, speaker, portrait, none;
    };
    const std::map<std::string, Expect> expected{
        {"scenes.partOne.instrOne", {39, 13, 2, 23}},    {"scenes.partOne.instrTwo", {32, 20, 4, 7}},
        {"scenes.partOne.instrThree", {32, 20, 4, 7}},   {"scenes.partOne.instrFour", {41, 34, 1, 5}},
        {"scenes.partOne.instrFive", {34, 30, 0, 3}},    {"scenes.partOne.instrSix", {60, 48, 3, 8}},
        {"scenes.partOne.instrSeven", {9, 8, 0, 0}},     {"scenes.partOne.instrEight", {26, 20, 0, 5}},
        {"scenes.partOne.instrNine", {26, 20, 0, 5}},    {"scenes.partOne.instrTen", {8, 6, 0, 1}},
        {"scenes.partOne.instrEleven", {8, 7, 0, 0}},    {"scenes.partOne.instrTwelve", {8, 7, 0, 0}},
        {"scenes.partOne.instrThirteen", {8, 7, 0, 0}},  {"scenes.partOne.instrFourteen", {8, 7, 0, 0}},
        {"scenes.partOne.instrFifteen", {8, 7, 0, 0}},
    };
    // The equal sizes catch a script added or dropped, and expected.at() below throws for a module
    // name that the table does not hold.
    ASSERT_EQ(game::chapterOneScripts().size(), expected.size());
    for (const auto& row : game::chapterOneScripts()) {
        SCOPED_TRACE(row.module);
        const auto faces = game::parseSpeakers(row.speakers);
        ASSERT_TRUE(faces);
        const Expect& want = expected.at(row.module);
        ASSERT_EQ(static_cast<int>(faces->size()), want.lines);
        std::map<Step, int> steps;
        // Starts at 2, as the kind of a step compares a line with the one before. A kind that
        // never occurs is read from the map as 0, so the rows that expect 0 need no special case.
        for (int k = 2; k <= want.lines; ++k) ++steps[game::stepKind(*faces, k)];
        EXPECT_EQ(steps[Step::SpeakerChange], want.speaker);
        EXPECT_EQ(steps[Step::PortraitChange], want.portrait);
        EXPECT_EQ(steps[Step::NoChange], want.none);
    }
}

// Every node's script, loaded as the node loads it, takes the node's bank and
// holds the story's speaker table for the node, line for line; the bank holds
// the node's lines.
TEST_F(StoryTest, EveryScriptHoldsItsNodesSpeakersAndTakesItsNodesBank) {
    for (const NodeFacts& node : theStory()) {
        SCOPED_TRACE(named(node.node));
        // The record names the node before its modules are loaded, as in the game. The bank is
        // required first and the script after it.
        game.writeRecord(at(node.node, 1));
        auto bank = engine::require<LineBank>(node.bank);
        auto script = engine::require<DialogueScript>(node.script);
        ASSERT_TRUE(bank);
        ASSERT_TRUE(script);
        // Compares the pointers: the script must drive the very bank that the node builds on its
        // screen. With an equal copy, a tap would change lines that nobody sees.
        EXPECT_EQ(script->bank, bank) << "the script takes the node's bank";
        ASSERT_EQ(script->lineCount(), node.lines);
        EXPECT_EQ(bank->lineCount(), node.lines);
        EXPECT_EQ(bank->partCount(), node.parts);
        for (int k = 1; k <= node.lines; ++k) EXPECT_EQ(script->faceOf(k), faceOfLine(node.node, k)) << "line " << k;
        EXPECT_EQ(script->faceOf(1), node.face) << "line 1 is the node's first line";
        // Both modules are let go, so that no loaded bank or script is carried over into the next
        // node.
        engine::unloadModule(node.bank);
        engine::unloadModule(node.script);
    }
}

// In chapter two every step is a speaker change but these.
TEST(SpeakerTable, ChapterTwoStepsByKind) {
    // One exception to the rule that a step in chapter two changes the speaker: the step onto this
    // line of this node is of this kind instead.
    struct Other {
        int node, line;
        game::Step kind;
    };
    using enum game::Step;
    std::vector<Other> others;
    for (int node = 16; node <= 21; ++node) {
        others.push_back({node, 2, PortraitChange});
        others.push_back({node, 3, NoChange});
        others.push_back({node, 6, NoChange});
    }
    for (int node : {23, 24, 25}) others.push_back({node, 4, NoChange});
    for (int node : {28, 29}) {
        others.push_back({node, 6, NoChange});
        others.push_back({node, 7, NoChange});
    }
    for (int line : {7, 10, 11, 16, 17, 22}) others.push_back({36, line, NoChange});
    others.insert(others.end(), {
                                    {22, 2, NoChange},  {22, 14, NoChange}, {26, 7, NoChange},
                                    {27, 2, NoChange},  {27, 7, NoChange},  {33, 5, PortraitChange},
                                    {33, 6, NoChange},  {39, 3, PortraitChange}, {44, 7, NoChange},
                                    {47, 4, NoChange},  {49, 2, NoChange},  {49, 3, NoChange},
                                    {51, 9, NoChange},  {55, 3, NoChange},  {61, 2, NoChange},
                                    {63, 6, NoChange},  {64, 3, NoChange},  {64, 5, NoChange},
                                });
    // Finds a row by its module name, so the check does not depend on the order of the script
    // table.
    std::map<std::string, const game::ScriptRow*> scripts;
    for (const auto& row : game::chapterTwoScripts()) scripts[row.module] = &row;
    for (int node = 16; node <= 64; ++node) {
        SCOPED_TRACE(named(node));
        // This must come before the lookup below, where operator[] would add a null row for an
        // unknown name and the arrow would then follow it.
        ASSERT_EQ(scripts.count(facts(node).script), 1u) << facts(node).script;
        const auto faces = game::parseSpeakers(scripts[facts(node).script]->speakers);
        ASSERT_TRUE(faces);
        for (int k = 2; k <= static_cast<int>(faces->size()); ++k) {
            auto other = std::find_if(others.begin(), others.end(),
                                      [&](const Other& o) { return o.node == node && o.line == k; });
            // A step without an entry in the list has to be a speaker change, so a table edit that
            // makes two neighbouring lines share a speaker fails here until it is listed.
            EXPECT_EQ(game::stepKind(*faces, k), other == others.end() ? SpeakerChange : other->kind) << "line " << k;
        }
    }
}

// A node's cast and lines on a bare screen, with the node's bank and script
// loaded in the node's order.
struct ScriptBench : StoryTest {
    // The group that holds the loaded node's cast and lines. Each load makes a new one.
    std::shared_ptr<engine::Group> screen;
    std::shared_ptr<LineBank> bank;
    std::shared_ptr<DialogueScript> script;
    // The node now loaded, or 0 before the first load, when there is nothing to take down.
    int node = 0;

    void load(int n, const game::Record& saved) {
        // A test may load many nodes in turn. The modules of the last one are dropped and its
        // group is taken off the screen first, or its visible line and portrait would be counted
        // with the new ones.
        if (node) {
            engine::unloadModule(facts(node).bank);
            engine::unloadModule(facts(node).script);
            screen->removeSelf();
        }
        node = n;
        const NodeFacts& row = facts(n);
        // Written before the script is loaded, because the script works from a copy of the record.
        // Written later, the first tap would start from the old position.
        game.writeRecord(saved);
        bank = engine::require<LineBank>(row.bank);
        script = engine::require<DialogueScript>(row.script);
        screen = engine::newGroup(engine::sceneLayer());
        // The facts say which of the two builds of the cast the node uses; the redraw and tap
        // checks are the same for both.
        if (row.taller) game::cast().createBSubjects(*screen);
        else game::cast().createSubjects(*screen);
        // A bank with 0 parts is built in one call, and the loop below then does nothing.
        // Otherwise parts 1 to row.parts are built in order.
        if (row.parts == 0) bank->createAllText(*screen);
        for (int k = 1; k <= row.parts; ++k) bank->buildPart(k, *screen);
    }
    // Saves position `count` with the fixture's usual settings. The overload above takes a whole
    // record, for tests that need other settings.
    void load(int n, int count) { load(n, at(n, count)); }
    std::string line(int n) const { return nodeLine(node, n); }
    // A resume of node n at `count` (the line before redrawn), then one tap.
    void tapAfterRedraw(int n, int count) {
        load(n, count);
        script->checkAlpha(count - 1);
        // A redrawn line needs time to come up, and 800 ms is enough for it. After the tap there
        // is no wait: callers look at once, so the step has to be complete when changeAlpha
        // returns.
        game.wait(800);
        script->changeAlpha();
    }
};

// What the screen should hold: the number of the line, the face number of its portrait and the
// name shown with it.
struct Drawn {
    int line, face;
    std::string name;
};

// Compares against lists of exactly one entry, so an old line, portrait or name left visible
// beside the new one fails just as a missing one does.
void expectShown(const Screen& screen, const std::string& line, int face, const std::string& name) {
    EXPECT_EQ(screen.lines(), std::vector<std::string>{line});
    EXPECT_EQ(screen.faces(), std::vector<int>{face});
    EXPECT_EQ(screen.names(), std::vector<std::string>{name});
}

TEST_F(ScriptBench, RedrawsTheLineWithItsPortraitAndName) {
    struct Case {
        int node, n;
        Drawn shown;
    };
    // Some cases ask for a line past the end and get the last one: 33 in node 2 gives 32, 61 in
    // node 6 gives 60, 12 in node 16 gives 9 and 20 in node 64 gives 14.
    const Case cases[] = {
        {1, 1, {1, 10, "Den"}},    {1, 30, {30, 15, "Doni"}}, {2, 33, {32, 7, "Muni"}}, {3, 9, {9, 7, "Muni"}},
        {4, 41, {41, 3, "Alex"}},  {5, 1, {1, 1, "Alex"}},    {6, 20, {20, 5, "Julie"}}, {6, 61, {60, 3, "Alex"}},
        {8, 1, {1, 4, "Julie"}},   {9, 26, {26, 10, "Den"}},  {11, 8, {8, 9, "Muni"}},  {15, 4, {4, 14, "Doni"}},
        {16, 6, {6, 6, "Julie"}},  {16, 12, {9, 2, "Alex"}},  {19, 1, {1, 1, "Alex"}},  {36, 26, {26, 6, "Julie"}},
        {37, 8, {8, 2, "Alex"}},   {38, 8, {8, 2, "Alex"}},   {40, 13, {13, 14, "Doni"}}, {44, 16, {16, 9, "Muni"}},
        {49, 2, {2, 7, "Muni"}},   {52, 1, {1, 3, "Alex"}},   {58, 1, {1, 16, "Wil"}},  {61, 2, {2, 13, "Doni"}},
        {64, 14, {14, 13, "Doni"}}, {64, 20, {14, 13, "Doni"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node) + ", checkAlpha(" + std::to_string(c.n) + ")");
        // The record is one ahead of the line drawn, as after a real tap: line n on screen means n
        // + 1 is saved.
        load(c.node, c.n + 1);
        script->checkAlpha(c.n);
        // The portrait is checked before any time passes, while the line is checked only after the
        // wait, when it has come up.
        EXPECT_EQ(look().faces(), std::vector<int>{c.shown.face}) << "portrait and name at once";
        game.wait(800);
        expectShown(look(), line(c.shown.line), c.shown.face, c.shown.name);
    }
}

TEST_F(ScriptBench, ATapShowsTheLineAtThePositionWithItsKindOfStepAndSavesTheNext) {
    struct Case {
        int node, count;
        Drawn shown;
        // Names the case in the trace only. The check is on the result: after a portrait change
        // the name is the same friend's as before, after a speaker change it is another's.
        const char* kind;
    };
    // Several faces belong to one friend: here 10 and 12 are both Den, and 13 and 15 both Doni.
    // That is why a step can change the portrait and keep the name.
    const Case cases[] = {
        {1, 2, {2, 10, "Den"}, "no change"},
        {1, 3, {3, 13, "Doni"}, "speaker change"},
        {1, 6, {6, 18, "Wil"}, "portrait change"},
        {1, 20, {20, 5, "Julie"}, "portrait change"},
        {1, 31, {31, 15, "Doni"}, "no change"},
        {1, 33, {33, 12, "Den"}, "speaker change"},
        {4, 34, {34, 15, "Doni"}, "portrait change"},
        {4, 41, {41, 3, "Alex"}, "speaker change, the last line"},
        {8, 2, {2, 7, "Muni"}, "speaker change"},
        {10, 8, {8, 2, "Alex"}, "no change"},
        {6, 53, {53, 15, "Doni"}, "portrait change"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node) + " at " + std::to_string(c.count) + ": " + c.kind);
        tapAfterRedraw(c.node, c.count);
        expectShown(look(), line(c.shown.line), c.shown.face, c.shown.name);
        // Compares the whole record, so the tap must add one to the count and leave the node and
        // the settings alone. The last line is no exception: node 4 at 41 writes 42.
        EXPECT_EQ(record(), at(c.node, c.count + 1));
    }
}

TEST_F(ScriptBench, ARedrawOfNoLineDrawsNothing) {
    for (int n : {16, 64}) {
        load(n, 2);
        script->checkAlpha(0);
        script->checkAlpha(-4);
        game.wait(800);
        // The cast and all lines have been built by now, so empty lists also show that they are
        // built hidden.
        EXPECT_TRUE(look().lines().empty()) << named(n);
        EXPECT_TRUE(look().faces().empty()) << named(n);
        EXPECT_TRUE(look().names().empty()) << named(n);
    }
}

// Chapter two's taps, each at its position after a redraw of the line before:
// what the screen then holds, and the position written.
TEST_F(ScriptBench, ChapterTwoTapsShowTheirLinesWithTheirSpeakers) {
    struct Case {
        int node, count;
        Drawn shown;
    };
    const Case cases[] = {
        {19, 2, {2, 2, "Alex"}},   {19, 9, {9, 16, "Wil"}},   {22, 2, {2, 6, "Julie"}},  {22, 14, {14, 7, "Muni"}},
        {22, 18, {18, 10, "Den"}}, {23, 4, {4, 1, "Alex"}},   {24, 4, {4, 1, "Alex"}},   {25, 4, {4, 1, "Alex"}},
        {26, 2, {2, 16, "Wil"}},   {27, 2, {2, 16, "Wil"}},   {28, 16, {16, 16, "Wil"}}, {29, 16, {16, 16, "Wil"}},
        {30, 3, {3, 7, "Muni"}},   {31, 3, {3, 7, "Muni"}},   {32, 3, {3, 7, "Muni"}},   {33, 5, {5, 11, "Den"}},
        {33, 6, {6, 11, "Den"}},   {34, 4, {4, 12, "Den"}},   {35, 4, {4, 18, "Wil"}},   {39, 3, {3, 9, "Muni"}},
        {39, 4, {4, 10, "Den"}},   {40, 13, {13, 14, "Doni"}}, {42, 5, {5, 7, "Muni"}},  {43, 4, {4, 16, "Wil"}},
        {44, 7, {7, 4, "Julie"}},  {44, 16, {16, 9, "Muni"}}, {45, 3, {3, 1, "Alex"}},   {47, 4, {4, 10, "Den"}},
        {49, 3, {3, 7, "Muni"}},   {49, 4, {4, 10, "Den"}},   {51, 9, {9, 7, "Muni"}},   {55, 3, {3, 13, "Doni"}},
        {55, 10, {10, 1, "Alex"}}, {56, 2, {2, 13, "Doni"}},  {60, 2, {2, 13, "Doni"}},  {61, 2, {2, 13, "Doni"}},
        {57, 3, {3, 7, "Muni"}},   {61, 3, {3, 7, "Muni"}},   {58, 21, {21, 16, "Wil"}}, {62, 8, {8, 7, "Muni"}},
        {63, 6, {6, 10, "Den"}},   {63, 11, {11, 7, "Muni"}}, {64, 3, {3, 16, "Wil"}},   {64, 5, {5, 10, "Den"}},
        {64, 14, {14, 13, "Doni"}},
        // Beyond the last line a tap changes nothing on screen and still counts.
        {16, 10, {9, 2, "Alex"}},  {35, 5, {4, 18, "Wil"}},   {40, 14, {13, 14, "Doni"}}, {42, 6, {5, 7, "Muni"}},
        {43, 5, {4, 16, "Wil"}},   {62, 9, {8, 7, "Muni"}},   {63, 12, {11, 7, "Muni"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(named(c.node) + " at " + std::to_string(c.count));
        tapAfterRedraw(c.node, c.count);
        expectShown(look(), line(c.shown.line), c.shown.face, c.shown.name);
        EXPECT_EQ(record(), at(c.node, c.count + 1));
    }
}

// Whichever way a line came on screen, by playing up to it from a fresh entry or
// by the redraw of a resume, the screen holds the same line, portrait and name.
TEST_F(ScriptBench, RedrawingAnyLineLeavesWhatPlayingUpToItLeaves) {
    for (const NodeFacts& row : theStory()) {
        SCOPED_TRACE("node " + std::to_string(row.node));
        // Played: line 1 as the node shows it afresh, then one tap per line.
        load(row.node, 1);
        bank->enterWords(1);
        game::cast().showSlowFace(row.face);
        game::cast().showSlowName(game::nameOfFace(row.face));
        game.wait(800);
        script->changeAlpha(); // the first tap keeps line 1
        std::vector<Screen> played{look()};
        // Tap c is made at count c and shows line c, so played holds line c at index c - 1.
        for (int c = 2; c <= row.lines; ++c) {
            script->changeAlpha();
            played.push_back(look());
        }
        // One tap for each line, the first included, takes the count from 1 to lines + 1.
        ASSERT_EQ(record(), at(row.node, row.lines + 1));

        for (int m = 1; m <= row.lines; ++m) {
            SCOPED_TRACE("line " + std::to_string(m));
            // Loads the node anew for each line, so that the redraw starts from a hidden cast and
            // cannot lean on what an earlier redraw left.
            load(row.node, m + 1);
            script->checkAlpha(m);
            game.wait(800);
            const auto redrawn = look();
            const auto& want = played[static_cast<std::size_t>(m - 1)];
            EXPECT_EQ(redrawn.lines(), want.lines());
            EXPECT_EQ(redrawn.faces(), want.faces());
            EXPECT_EQ(redrawn.names(), want.names());
            // Both ways could agree and still be wrong together, so the redrawn screen is also
            // held against the story's own facts.
            expectShown(redrawn, line(m), faceOfLine(row.node, m), friendOf(faceOfLine(row.node, m)));
        }
    }
}

TEST_F(ScriptBench, TheLongNodesCloseOnDenAndAlexAndThenOnlyCount) {
    for (int longNode : {4, 5, 6}) {
        const int L = facts(longNode).lines;
        SCOPED_TRACE("node " + std::to_string(longNode) + ", " + std::to_string(L) + " lines");
        load(longNode, L);
        script->checkAlpha(L - 1);
        game.wait(800);
        expectShown(look(), line(L - 1), 10, "Den");
        script->changeAlpha();
        expectShown(look(), line(L), 3, "Alex");
        EXPECT_EQ(record(), at(longNode, L + 1));
        script->changeAlpha();
        expectShown(look(), line(L), 3, "Alex");
        EXPECT_EQ(record(), at(longNode, L + 2));
    }
}

TEST_F(ScriptBench, BeyondTheLastLineATapOnlyCounts) {
    // Position 33 is already past the 32 lines, so the redraw shows the last line and the tap only
    // moves the count to 34.
    load(2, 33); // node 2 ends one tap after its last line
    script->checkAlpha(32);
    game.wait(800);
    script->changeAlpha();
    expectShown(look(), line(32), 7, "Muni");
    EXPECT_EQ(record(), at(2, 34));
}

TEST_F(ScriptBench, TheFirstTapKeepsLineOneAndTheSecondShowsLineTwo) {
    load(5, 1);
    bank->enterWords(1); // the node shows line 1 itself on a fresh start
    game::cast().showSlowFace(1);
    // The 2 is a name number, not a face: it puts up "Alex" beside face 1, as the check below
    // reads it.
    game::cast().showSlowName(2);
    game.wait(800);
    script->changeAlpha();
    expectShown(look(), line(1), 1, "Alex");
    EXPECT_EQ(record(), at(5, 2));
    script->changeAlpha();
    expectShown(look(), line(2), 4, "Julie");
    EXPECT_EQ(record(), at(5, 3));
}

TEST_F(ScriptBench, WritesOnlyTheLinePositionAndKeepsItsCopyEqualToTheFile) {
    // Music, sound and both language values differ from a first English run, so a write that put
    // defaults back in place of the saved settings would show.
    const game::Record saved = testing_support::rec(1, 0, 0, 0, 4, 7);
    load(7, saved);
    script->checkAlpha(3);
    for (int tap = 1; tap <= 3; ++tap) {
        script->changeAlpha();
        game::Record want = saved;
        // Counted from the saved 4, the three taps must write 5, 6 and 7.
        want.count = saved.count + tap;
        EXPECT_EQ(record(), want);
        // The script takes its next position from this copy, so it has to move together with the
        // file after each tap.
        EXPECT_EQ(script->copy.record, want);
    }
}

TEST_F(ScriptBench, AFailedWriteLeavesThePositionAndTheNextTapRepeatsTheStep) {
    load(1, 3);
    script->checkAlpha(2);
    game.wait(800);
    // A folder where the record should be: it can be neither written nor read.
    const auto file = game.documents / game::kRecordFile;
    // The file goes first, because a folder cannot be made under a name that a file still holds.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);

    script->changeAlpha();
    expectShown(look(), line(3), 13, "Doni");
    // The line is shown although the save failed, but the copy stays at 3. The position moves on
    // only with a successful write, so memory never runs ahead of the disk.
    EXPECT_EQ(script->copy.record.count, 3);
    script->changeAlpha();
    expectShown(look(), line(3), 13, "Doni");
    EXPECT_EQ(script->copy.record.count, 3);
    EXPECT_TRUE(game.consoleHas("File error"));
}

} // namespace
} // namespace story_testing
