// The dialogue script: the compact speaker tables, chapter one's tables against
// their banks and nodes, the redraw of a saved line and the tap step with its
// write of the line position. The script is exercised on a bare screen holding
// the node's cast and lines, as the node builds them.
#include <filesystem>
#include <map>

#include "engine/scene.h"
#include "scenes/createSubj.h"
#include "scenes/novelP1/nodesOne.h"
#include "scenes/story/dialogueScript.h"
#include "scenes/partOne/speakersOne.h"
#include "scenes/text/textOne.h"
#include "storyFixture.h"

namespace story_testing {
namespace {

using game::DialogueScript;
using game::LineBank;
using game::Step;

const game::NodeRow& nodeRow(int node) { return game::chapterOneNodes().at(static_cast<std::size_t>(node - 1)); }

TEST(SpeakerTable, ReadsTheCompactForm) {
    using Faces = std::vector<int>;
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
    ASSERT_EQ(game::chapterOneScripts().size(), expected.size());
    for (const auto& row : game::chapterOneScripts()) {
        SCOPED_TRACE(row.module);
        const auto faces = game::parseSpeakers(row.speakers);
        ASSERT_TRUE(faces);
        const Expect& want = expected.at(row.module);
        ASSERT_EQ(static_cast<int>(faces->size()), want.lines);
        std::map<Step, int> steps;
        for (int k = 2; k <= want.lines; ++k) ++steps[game::stepKind(*faces, k)];
        EXPECT_EQ(steps[Step::SpeakerChange], want.speaker);
        EXPECT_EQ(steps[Step::PortraitChange], want.portrait);
        EXPECT_EQ(steps[Step::NoChange], want.none);
    }
}

// The node rows, the scripts and the banks name each other and must agree: a
// node's L is its script's table and its bank's build; its first line is the
// script's line 1.
TEST_F(StoryTest, NodeScriptAndBankTablesAgree) {
    for (const auto& node : game::chapterOneNodes()) {
        SCOPED_TRACE("node " + std::to_string(node.node));
        auto bank = engine::require<LineBank>(node.bank);
        auto script = engine::require<DialogueScript>(node.script);
        ASSERT_TRUE(bank);
        ASSERT_TRUE(script);
        EXPECT_EQ(script->bank, bank) << "the script takes the node's bank";
        EXPECT_EQ(script->lineCount(), node.lines);
        EXPECT_EQ(bank->lineCount(), node.lines);
        EXPECT_EQ(bank->partCount(), node.bankParts);
        EXPECT_EQ(script->faceOf(1), node.firstFace);
        EXPECT_EQ(game::nameOfFace(node.firstFace), node.firstName);
        engine::unloadModule(node.bank);
        engine::unloadModule(node.script);
    }
}

// A node's cast and lines on a bare screen, with the node's bank and script
// loaded in the node's order.
struct ScriptBench : StoryTest {
    std::shared_ptr<engine::Group> screen;
    std::shared_ptr<LineBank> bank;
    std::shared_ptr<DialogueScript> script;
    int node = 0;

    void load(int n, const game::Record& saved) {
        if (node) {
            engine::unloadModule(nodeRow(node).bank);
            engine::unloadModule(nodeRow(node).script);
            screen->removeSelf();
        }
        node = n;
        const auto& row = nodeRow(n);
        game.writeRecord(saved);
        bank = engine::require<LineBank>(row.bank);
        script = engine::require<DialogueScript>(row.script);
        screen = engine::newGroup(engine::sceneLayer());
        if (row.tallerText) game::cast().createBSubjects(*screen);
        else game::cast().createSubjects(*screen);
        if (row.bankParts == 0) bank->createAllText(*screen);
        for (int k = 1; k <= row.bankParts; ++k) bank->buildPart(k, *screen);
    }
    void load(int n, int count) { load(n, at(n, count)); }
    std::string line(int n) const { return fixtureLine(bank->row.name, n); }
};

struct Drawn {
    int line, face;
    std::string name;
};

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
    const Case cases[] = {
        {1, 1, {1, 10, "Den"}},    {1, 30, {30, 15, "Doni"}}, {2, 33, {32, 7, "Muni"}}, {3, 9, {9, 7, "Muni"}},
        {4, 41, {41, 3, "Alex"}},  {5, 1, {1, 1, "Alex"}},    {6, 20, {20, 5, "Julie"}}, {6, 61, {60, 3, "Alex"}},
        {8, 1, {1, 4, "Julie"}},   {9, 26, {26, 10, "Den"}},  {11, 8, {8, 9, "Muni"}},  {15, 4, {4, 14, "Doni"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node) + ", checkAlpha(" + std::to_string(c.n) + ")");
        load(c.node, c.n + 1);
        script->checkAlpha(c.n);
        EXPECT_EQ(look().faces(), std::vector<int>{c.shown.face}) << "portrait and name at once";
        game.wait(800);
        expectShown(look(), line(c.shown.line), c.shown.face, c.shown.name);
    }
}

TEST_F(ScriptBench, ATapShowsTheLineAtThePositionWithItsKindOfStepAndSavesTheNext) {
    struct Case {
        int node, count;
        Drawn shown;
        const char* kind;
    };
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
        load(c.node, c.count);
        script->checkAlpha(c.count - 1);
        game.wait(800);
        script->changeAlpha();
        expectShown(look(), line(c.shown.line), c.shown.face, c.shown.name);
        EXPECT_EQ(record(), at(c.node, c.count + 1));
    }
}

// Whichever way a line came on screen, by playing up to it from a fresh entry or
// by the redraw of a resume, the screen holds the same line, portrait and name.
TEST_F(ScriptBench, RedrawingAnyLineLeavesWhatPlayingUpToItLeaves) {
    for (const auto& row : game::chapterOneNodes()) {
        SCOPED_TRACE("node " + std::to_string(row.node));
        // Played: line 1 as the node shows it afresh, then one tap per line.
        load(row.node, 1);
        bank->enterWords(1);
        game::cast().showSlowFace(row.firstFace);
        game::cast().showSlowName(row.firstName);
        game.wait(800);
        script->changeAlpha(); // the first tap keeps line 1
        std::vector<Screen> played{look()};
        for (int c = 2; c <= row.lines; ++c) {
            script->changeAlpha();
            played.push_back(look());
        }
        ASSERT_EQ(record(), at(row.node, row.lines + 1));

        for (int m = 1; m <= row.lines; ++m) {
            SCOPED_TRACE("line " + std::to_string(m));
            load(row.node, m + 1);
            script->checkAlpha(m);
            game.wait(800);
            const auto redrawn = look();
            const auto& want = played[static_cast<std::size_t>(m - 1)];
            EXPECT_EQ(redrawn.lines(), want.lines());
            EXPECT_EQ(redrawn.faces(), want.faces());
            EXPECT_EQ(redrawn.names(), want.names());
            expectShown(redrawn, line(m), script->faceOf(m),
                        game::speakerName(game::nameOfFace(script->faceOf(m)), at(row.node, 1)));
        }
    }
}

TEST_F(ScriptBench, TheLongNodesCloseOnDenAndAlexAndThenOnlyCount) {
    for (int longNode : {4, 5, 6}) {
        const int L = nodeRow(longNode).lines;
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
    const game::Record saved = testing_support::rec(1, 0, 0, 0, 4, 7);
    load(7, saved);
    script->checkAlpha(3);
    for (int tap = 1; tap <= 3; ++tap) {
        script->changeAlpha();
        game::Record want = saved;
        want.count = saved.count + tap;
        EXPECT_EQ(record(), want);
        EXPECT_EQ(script->copy.record, want);
    }
}

TEST_F(ScriptBench, AFailedWriteLeavesThePositionAndTheNextTapRepeatsTheStep) {
    load(1, 3);
    script->checkAlpha(2);
    game.wait(800);
    // A folder where the record should be: it can be neither written nor read.
    const auto file = game.documents / game::kRecordFile;
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);

    script->changeAlpha();
    expectShown(look(), line(3), 13, "Doni");
    EXPECT_EQ(script->copy.record.count, 3);
    script->changeAlpha();
    expectShown(look(), line(3), 13, "Doni");
    EXPECT_EQ(script->copy.record.count, 3);
    EXPECT_TRUE(game.consoleHas("File error"));
}

} // namespace
} // namespace story_testing
