// The line bank: its build in the record's language, its build parts, its display
// operations by line number, variant lines by node, and its content files.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/clock.h"
#include "engine/scene.h"
#include "main.h"
#include "scenes/story/lineBank.h"
#include "scenes/text/textOne.h"
#include "scenes/textTwo/textTwo.h"
#include "storyFixture.h"

namespace story_testing {
namespace {

using game::BankRow;
using game::LineBank;

// Every bank of both chapters: its number of lines and the nodes that play it.
struct BankFacts {
    // The number takes in variant lines, because a line that varies by node keeps its number. It
    // is therefore the expected lineCount() whichever node the record names.
    int lines;
    // Must not be empty: several tests take front() as the node to load the bank for, and the
    // definition test reads the chapter from it.
    std::vector<int> nodes;
};
// The node lists cover 1 to 64 with each number once, so a loop over this map and its nodes enters
// every node exactly once. The map sorts by name, so such a loop meets TextEight before TextOne;
// nothing here may rely on story order.
const std::map<std::string, BankFacts> kBanks{
    {"TextOne", {39, {1}}},
    {"TextTwo", {32, {2}}},
    {"TextThree", {32, {3}}},
    {"TextFour", {41, {4}}},
    {"TextFive", {34, {5}}},
    {"TextSix", {60, {6}}},
    {"TextSeven", {9, {7}}},
    {"TextEight", {26, {8}}},
    {"TextNine", {26, {9}}},
    {"TextTen", {8, {10, 11, 12, 13, 14, 15}}},
    {"TextOneG2", {9, {16, 17, 18, 19, 20, 21}}},
    {"TextTwoG2", {18, {22}}},
    {"TextThreeG2", {4, {23, 24, 25}}},
    {"TextFourG2", {8, {26, 27}}},
    {"TextFiveG2", {16, {28, 29}}},
    {"TextSixG2", {3, {30, 31, 32}}},
    {"TextSevenG2", {6, {33}}},
    {"TextEightG2", {4, {34, 35}}},
    {"TextNineG2", {26, {36}}},
    {"TextTenG2", {8, {37, 38}}},
    {"TextElevenG2", {6, {39}}},
    {"TextTvelweG2", {13, {40}}},
    {"TextThirteenG2", {5, {41}}},
    {"TextFourteenG2", {5, {42}}},
    {"TextFifteenG2", {4, {43}}},
    {"TextSixteenG2", {16, {44}}},
    {"TextSeventeenG2", {8, {45, 46, 47, 48, 49, 50}}},
    {"TextEighteenG2", {11, {51}}},
    {"TextNineteenG2", {6, {52}}},
    {"TextTwentyG2", {6, {53}}},
    {"TextTwentyOneG2", {4, {54}}},
    {"TextTwentyTwoG2", {10, {55}}},
    {"TextTwentyThreeG2", {21, {56, 57, 58, 59, 60, 61}}},
    {"TextTwentyFourG2", {8, {62}}},
    {"TextTwentyFiveG2", {11, {63}}},
    {"TextTwentySixG2", {14, {64}}},
};

// Returns a reference into the chapter's own table, not a copy. An unknown name throws, so a
// misspelt name fails the test that used it instead of going on with some other bank.
const BankRow& bankRow(const std::string& name) {
    // The list holds the addresses of the two tables. A list of the tables themselves would copy
    // them, and the reference returned from inside the loop would then dangle.
    for (const auto* rows : {&game::chapterOneBanks(), &game::chapterTwoBanks()})
        for (const auto& row : *rows)
            if (row.name == name) return row;
    throw std::runtime_error("no bank " + name);
}

// The node's whole build: createAllText, or every build part once, in order.
void buildAll(LineBank& bank, engine::Group& group) {
    // Only one of these two lines does any work: with no parts the loop below runs from 1 to 0,
    // that is, not at all, and with parts createAllText is passed over.
    if (bank.partCount() == 0) bank.createAllText(group);
    // Parts count from 1. They must be built in ascending order, since the tests expect the
    // group's children to lie in the order of the line numbers.
    for (int k = 1; k <= bank.partCount(); ++k) bank.buildPart(k, group);
}

struct LineBankTest : StoryTest {
    // A group for tests that look only at the bank's own lines. Tests that count children make a
    // group of their own, so that texts of an earlier bank do not enter the count.
    std::shared_ptr<engine::Group> screen = engine::newGroup(engine::sceneLayer());

    // The record is written before the bank is made, because the bank takes its language from the
    // record as it stands at that moment. The part is the node number that picks the variant
    // lines. The bank returned has no texts yet; a build call must follow.
    std::unique_ptr<LineBank> load(const BankRow& row, Lang lang = Lang::En, int part = 1) {
        game.writeRecord(at(part, 1, lang));
        return std::make_unique<LineBank>(row);
    }
    // The alpha of every line 1 to L, 0 for a line with no text.
    static std::vector<float> alphas(const LineBank& bank) {
        std::vector<float> out;
        for (int n = 1; n <= bank.lineCount(); ++n) out.push_back(bank.line(n) ? bank.line(n)->alpha : 0.f);
        return out;
    }
    // Lists line numbers in ascending order. Any alpha above 0 counts, so a line in the middle of
    // a fade is listed as well as one shown in full.
    static std::vector<int> shown(const LineBank& bank) {
        std::vector<int> out;
        for (int n = 1; n <= bank.lineCount(); ++n)
            if (bank.line(n) && bank.line(n)->alpha > 0) out.push_back(n);
        return out;
    }
};

TEST(LineBanks, EveryBankOfBothChaptersIsDefinedUnderItsOwnName) {
    // Rows are counted over both chapters and compared with kBanks at the end. The loop can only
    // object to rows that exist; the total is what reveals a bank that is in neither table.
    std::size_t rows = 0;
    for (const auto* chapter : {&game::chapterOneBanks(), &game::chapterTwoBanks()}) {
        rows += chapter->size();
        for (const auto& row : *chapter) {
            // This has to stop the test on failure, since the kBanks.at() below would throw for a
            // name that is not in the map.
            ASSERT_EQ(kBanks.count(row.name), 1u) << row.name;
            // Chapter one ends at node 15. TextTen starts at node 10 and so belongs to
            // scenes.text, while TextOneG2 starts at 16 and belongs to scenes.textTwo.
            const std::string folder = kBanks.at(row.name).nodes.front() <= 15 ? "scenes.text." : "scenes.textTwo.";
            EXPECT_EQ(row.module, folder + row.name);
            EXPECT_EQ(row.contentFile, "text/" + row.name + ".json");
        }
    }
    EXPECT_EQ(rows, kBanks.size());
    // The odd spelling is part of the key: the module name and the content file name both contain
    // it, so it has to be the same in the table, the file name and kBanks.
    EXPECT_EQ(bankRow("TextTvelweG2").module, "scenes.textTwo.TextTvelweG2") << "the twelfth, spelt so";
}

TEST_F(LineBankTest, BuildsEveryLineHiddenAndStackedInTheRecordsLanguageForEachOfItsNodes) {
    for (const auto& [name, bankFacts] : kBanks) {
        for (int node : bankFacts.nodes) {
            for (Lang lang : {Lang::En, Lang::Ru}) {
                SCOPED_TRACE(name + " for node " + std::to_string(node) +
                             (lang == Lang::Ru ? " in Russian" : " in English"));
                const int lines = bankFacts.lines;
                auto group = engine::newGroup(engine::sceneLayer());
                auto bank = load(bankRow(name), lang, node);
                buildAll(*bank, *group);

                ASSERT_EQ(bank->lineCount(), lines);
                ASSERT_EQ(group->children.size(), static_cast<std::size_t>(lines)) << "one text per line, one language";
                for (int n = 1; n <= lines; ++n) {
                    auto text = bank->line(n);
                    ASSERT_TRUE(text) << "line " << n;
                    EXPECT_EQ(text->words, nodeLine(node, n, lang));
                    EXPECT_EQ(text->alpha, 0.f) << "line " << n << " is built hidden";
                    EXPECT_EQ(group->children[n - 1], text) << "line " << n << " lies above the lines before it";
                }
            }
        }
    }
}

TEST_F(LineBankTest, TakesTheLanguageOfTheRecordAsItWasWhenLoaded) {
    auto bank = load(bankRow("TextSeven"), Lang::Ru);
    game.writeRecord(at(1, 1, Lang::En)); // the language screen cannot be reached while a node is up
    bank->createAllText(*screen);
    EXPECT_EQ(bank->line(1)->words, fixtureLine("TextSeven", 1, Lang::Ru));
}

TEST_F(LineBankTest, EachBuildPartMakesItsOwnRangeOfLines) {
    // Both ends of a range belong to it. Parts need not be equal: the last part of TextFour makes
    // 11 lines, 31 to 41, and the last of TextFive makes 14, 21 to 34.
    const std::map<std::string, std::vector<std::pair<int, int>>> ranges{
        {"TextFour", {{1, 10}, {11, 20}, {21, 30}, {31, 41}}},
        {"TextFive", {{1, 10}, {11, 20}, {21, 34}}},
        {"TextSix", {{1, 10}, {11, 20}, {21, 30}, {31, 40}, {41, 50}, {51, 60}}},
        {"TextSixG2", {{1, 3}}}, // its one part, subOne, builds all of it
    };
    for (const auto& [name, parts] : ranges) {
        ASSERT_EQ(bankRow(name).parts.size(), parts.size()) << name;
        for (std::size_t k = 1; k <= parts.size(); ++k) {
            // The names are indexed from 0 and the parts from 1, so part 1 goes with the first
            // name.
            SCOPED_TRACE(name + " " + game::buildPartNames()[k - 1]);
            // A new bank for each part, or the lines of the parts built before would still be
            // there and count as out of range. The texts piling up in the shared group do no harm,
            // as only the bank's own lines are asked for.
            auto bank = load(bankRow(name), Lang::En, kBanks.at(name).nodes.front());
            bank->buildPart(static_cast<int>(k), *screen);
            for (int n = 1; n <= bank->lineCount(); ++n) {
                const bool inRange = n >= parts[k - 1].first && n <= parts[k - 1].second;
                // Comparing the two truth values checks both directions at once: every line of the
                // range exists and no line outside it does.
                EXPECT_EQ(bank->line(n) != nullptr, inRange) << "line " << n;
            }
        }
    }
    auto bank = load(bankRow("TextFive"));
    bank->buildPart(0, *screen);
    bank->buildPart(4, *screen);
    EXPECT_EQ(bank->line(1), nullptr);
    EXPECT_EQ(bank->line(34), nullptr);
}

TEST_F(LineBankTest, StepsAcrossTheBoundariesOfBuildParts) {
    const std::map<std::string, std::vector<int>> boundaries{
        {"TextFour", {11, 21, 31}}, {"TextFive", {11, 21}}, {"TextSix", {11, 21, 31, 41, 51}}};
    for (const auto& [name, steps] : boundaries) {
        auto bank = load(bankRow(name));
        buildAll(*bank, *screen);
        for (int n : steps) {
            SCOPED_TRACE(name + " getVisible(" + std::to_string(n) + ")");
            bank->showWords(n - 1);
            bank->getVisible(n);
            EXPECT_EQ(shown(*bank), std::vector<int>{n});
            bank->hideWords(n);
        }
    }
}

TEST_F(LineBankTest, NumbersThatNameNoLineChangeNothing) {
    game.wait(1000); // the backdrop's own fades are over
    // Banks built whole, and those built in parts (L + 1 is 42, 35, 61 and 4).
    for (const char* name : {"TextTen", "TextFour", "TextFive", "TextSix", "TextOneG2", "TextSixG2", "TextFifteenG2",
                             "TextTwentySixG2"}) {
        SCOPED_TRACE(name);
        // Loaded for a node the bank serves, so that its variant lines are built too and each
        // number from 1 to L names a line.
        auto bank = load(bankRow(name), Lang::En, kBanks.at(name).nodes.front());
        buildAll(*bank, *screen);
        bank->showWords(1);
        const int L = bank->lineCount();
        ASSERT_EQ(L, kBanks.at(name).lines);
        const std::vector<std::pair<std::string, std::function<void()>>> calls{
            {"enterWords(0)", [&] { bank->enterWords(0); }},
            {"enterWords(L + 1)", [&] { bank->enterWords(L + 1); }},
            {"showWords(0)", [&] { bank->showWords(0); }},
            {"showWords(L + 1)", [&] { bank->showWords(L + 1); }},
            {"hideWords(0)", [&] { bank->hideWords(0); }},
            {"hideWords(L + 1)", [&] { bank->hideWords(L + 1); }},
            {"getVisible(1)", [&] { bank->getVisible(1); }},
            {"getVisible(0)", [&] { bank->getVisible(0); }},
            {"getVisible(L + 1)", [&] { bank->getVisible(L + 1); }},
            {"getVisible(-3)", [&] { bank->getVisible(-3); }},
        };
        for (const auto& [what, call] : calls) {
            const auto before = alphas(*bank);
            const auto tweens = engine::runningTweens();
            call();
            // Longer than the 800 ms fade of enterWords, so a fade begun by mistake would have run
            // to its end and changed the alphas compared next.
            game.wait(900);
            EXPECT_EQ(alphas(*bank), before) << what;
            EXPECT_EQ(engine::runningTweens(), tweens) << what << " started a fade";
        }
        EXPECT_EQ(shown(*bank), std::vector<int>{1});
    }
}

// TextTen, TextSeventeenG2 and TextTwentyThreeG2 have no variant lines: each of
// their six nodes builds the same lines, in the language of the record, with
// the fixture words and with the real ones.
TEST_F(LineBankTest, BanksWithoutVariantLinesBuildTheSameLinesForEachOfTheirNodes) {
    for (const auto& content : {kFixtureContent, kRealContent}) {
        // Set before any bank of this round is loaded, so that loading and building both see the
        // same folder.
        game::setContentDir(content);
        for (const char* name : {"TextTen", "TextSeventeenG2", "TextTwentyThreeG2"}) {
            const BankFacts& bankFacts = kBanks.at(name);
            for (Lang lang : {Lang::En, Lang::Ru}) {
                std::vector<std::string> ofTheFirst;
                for (int node : bankFacts.nodes) {
                    SCOPED_TRACE(content.string() + ", " + name + " for node " + std::to_string(node) +
                                 (lang == Lang::Ru ? " in Russian" : " in English"));
                    auto group = engine::newGroup(engine::sceneLayer());
                    auto bank = load(bankRow(name), lang, node);
                    bank->createAllText(*group);
                    ASSERT_EQ(group->children.size(), static_cast<std::size_t>(bankFacts.lines));
                    std::vector<std::string> words;
                    for (int n = 1; n <= bankFacts.lines; ++n) words.push_back(bank->line(n)->words);
                    // The first node's words become the yardstick for the other five. The first
                    // comparison is of the words with themselves.
                    if (node == bankFacts.nodes.front()) ofTheFirst = words;
                    EXPECT_EQ(words, ofTheFirst);
                    // Only the fixture's words follow a pattern that can be worked out from the
                    // bank's name and line number; for the real ones, agreement between the nodes
                    // is all that is checked.
                    if (content == kFixtureContent) {
                        for (int n = 1; n <= bankFacts.lines; ++n) EXPECT_EQ(words[n - 1], fixtureLine(name, n, lang));
                    }
                }
            }
        }
    }
}

// Alternative nodes of one bank see their own variant lines, and a bank that
// is loaded for a node it does not serve builds no text for them.
TEST_F(LineBankTest, ChapterTwoVariantLinesFollowTheNodeInTheRecord) {
    struct Case {
        const char* bank;
        int part;
        Lang lang;
        std::vector<int> varying; // the line numbers that name no line for a node outside the bank
    };
    // Parts 22, 36 and 29 are nodes next to those of their bank but outside them; the other parts
    // are nodes the bank serves.
    const Case cases[] = {
        {"TextOneG2", 19, Lang::En, {9}},         {"TextOneG2", 16, Lang::Ru, {9}},
        {"TextOneG2", 22, Lang::En, {9}},         {"TextThreeG2", 24, Lang::En, {1}},
        {"TextEightG2", 35, Lang::Ru, {1, 2, 3, 4}}, {"TextEightG2", 36, Lang::En, {1, 2, 3, 4}},
        {"TextTenG2", 38, Lang::En, {1}},         {"TextSixG2", 29, Lang::En, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bank) + " with part " + std::to_string(c.part));
        const BankFacts& bankFacts = kBanks.at(c.bank);
        const bool served =
            std::find(bankFacts.nodes.begin(), bankFacts.nodes.end(), c.part) != bankFacts.nodes.end();
        auto group = engine::newGroup(engine::sceneLayer());
        auto bank = load(bankRow(c.bank), c.lang, c.part);
        buildAll(*bank, *group);
        ASSERT_EQ(bank->lineCount(), bankFacts.lines);
        for (int n = 1; n <= bankFacts.lines; ++n) {
            const bool varies = std::find(c.varying.begin(), c.varying.end(), n) != c.varying.end();
            if (varies && !served) {
                EXPECT_EQ(bank->line(n), nullptr) << "line " << n;
                // Only the varying lines are missing for an unserved node. The loop goes on, since
                // the common lines must be built for it all the same.
                continue;
            }
            ASSERT_TRUE(bank->line(n)) << "line " << n;
            EXPECT_EQ(bank->line(n)->words, fixtureLine(c.bank, n, c.lang, varies ? c.part : 0));
        }
        // Missing lines lower the number of texts, not lineCount(). TextOneG2 with part 22 still
        // has 9 lines but 8 texts; TextEightG2 with part 36 has 4 lines and no text at all.
        EXPECT_EQ(group->children.size(),
                  static_cast<std::size_t>(bankFacts.lines) - (served ? 0 : c.varying.size()));
    }
}

TEST_F(LineBankTest, DisplayOperationsActOnOneLineEach) {
    auto bank = load(bankRow("TextTen"));
    bank->createAllText(*screen);

    bank->enterWords(3);
    game.wait(400);
    EXPECT_GT(bank->line(3)->alpha, 0.f);
    EXPECT_LT(bank->line(3)->alpha, 1.f) << "a fade of 800 ms is half way at 400 ms";
    game.wait(400);
    EXPECT_EQ(shown(*bank), std::vector<int>{3});
    EXPECT_FLOAT_EQ(bank->line(3)->alpha, 1.f);

    bank->getVisible(4); // hides 3, shows 4, at once
    EXPECT_EQ(shown(*bank), std::vector<int>{4});
    bank->getVisible(6); // line 5 was hidden already: only 6 appears
    EXPECT_EQ(shown(*bank), (std::vector<int>{4, 6}));
    bank->hideWords(4);
    bank->hideWords(4);
    EXPECT_EQ(shown(*bank), std::vector<int>{6});
}

// A bank shared by nodes 16 to 18 whose line 3 has a text for each of them.
const BankRow kCrossing{"scenes.text.Crossing", "Crossing", "text/Crossing.json", {}};

TEST_F(LineBankTest, VariantLinesAreTheTextsOfTheNodeInTheRecord) {
    struct Case {
        int part;
        Lang lang;
        const char* line3; // null: no text for that node
    };
    const Case cases[] = {
        {16, Lang::En, "Crossing 3 for 16"},    {17, Lang::En, "Crossing 3 for 17"},
        {18, Lang::En, "Crossing 3 for 18"},    {16, Lang::Ru, "Перекрёсток 3 для 16"},
        {18, Lang::Ru, "Перекрёсток 3 для 18"}, {19, Lang::En, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.part));
        auto group = engine::newGroup(engine::sceneLayer());
        auto bank = load(kCrossing, c.lang, c.part);
        bank->createAllText(*group);
        ASSERT_EQ(bank->lineCount(), 4) << "a variant line keeps its number";
        EXPECT_EQ(bank->line(4)->words, c.lang == Lang::Ru ? "Перекрёсток 4" : "Crossing 4");
        if (c.line3) {
            ASSERT_TRUE(bank->line(3));
            EXPECT_EQ(bank->line(3)->words, c.line3);
            EXPECT_EQ(group->children.size(), 4u);
            continue;
        }
        // A node that has no text of its own: the number names no line.
        EXPECT_EQ(bank->line(3), nullptr);
        EXPECT_EQ(group->children.size(), 3u);
        bank->showWords(2);
        bank->getVisible(3);
        EXPECT_EQ(shown(*bank), std::vector<int>{2});
        bank->getVisible(4);
        EXPECT_EQ(shown(*bank), (std::vector<int>{2, 4}));
    }
}

TEST_F(LineBankTest, ABrokenContentFileIsReportedByNameAndGivesNoLines) {
    struct Case {
        BankRow row;
        const char* why;
    };
    // Each row points at a content file that fails in its own way. In the last case the file is in
    // order but the row is not: its parts add up to 10 + 10 = 20, while the fixture's TextOne has
    // 39 lines.
    const Case cases[] = {
        {{"scenes.text.Nowhere", "Nowhere", "text/Nowhere.json", {}}, "cannot be read"},
        {{"scenes.text.Broken", "Broken", "text/Broken.json", {}}, "holds no valid JSON"},
        {{"scenes.text.Untranslated", "Untranslated", "text/Untranslated.json", {}}, "line 2 lacks"},
        {{"scenes.text.Misnamed", "Misnamed", "text/Misnamed.json", {}}, "does not name the bank"},
        {{"scenes.text.BadKey", "BadKey", "text/BadKey.json", {}}, "no node number"},
        {{"scenes.text.TextOne", "TextOne", "text/TextOne.json", {10, 10}}, "build parts make 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.contentFile);
        game.clearConsole();
        auto group = engine::newGroup(engine::sceneLayer());
        auto bank = load(c.row);
        buildAll(*bank, *group);
        // Display calls on a bank without lines must do nothing, and in particular must not add a
        // second message to the console.
        bank->enterWords(1);
        bank->getVisible(2);

        EXPECT_EQ(bank->lineCount(), 0);
        EXPECT_TRUE(group->children.empty());
        // One failure gives one message, however many calls follow the load. Stopping here also
        // keeps front() from being called on an empty console.
        ASSERT_EQ(game.console.size(), 1u);
        const std::string& line = game.console.front();
        EXPECT_NE(line.find((kFixtureContent / c.row.contentFile).string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
    }
}

// A content file is its JSON value and whitespace, at most 1 MiB and four levels
// deep (the file, its lines, a line, a variant line's texts by node); anything
// else is reported by name and gives no lines, and a file past the limit is not
// parsed at all.
TEST_F(LineBankTest, AContentFileIsTheWholeFileWithinItsLimits) {
    // Two lines, the second with a text for node 16 only. That is why the cases load the bank for
    // node 16 and expect a lineCount() of 2 when the file reads.
    const std::string crossing =
        R"({"bank": "Crossing", "lines": [{"ru": "Перекрёсток 1", "en": "Crossing 1"},)"
        R"( {"ru": {"16": "Перекрёсток 2 для 16"}, "en": {"16": "Crossing 2 for 16"}}]})";
    // The limit is in bytes, as is size(): each Cyrillic letter counts as two in UTF-8. Padding by
    // kLimit minus the size gives exactly 1048576 bytes, which still reads, and one newline more
    // gives 1048577, which does not.
    const std::size_t kLimit = 1024 * 1024;
    struct Case {
        const char* what;
        std::string text;
        const char* why; // null: the file reads
    };
    const Case cases[] = {
        {"the file", crossing, nullptr},
        {"the file and whitespace up to 1 MiB", crossing + std::string(kLimit - crossing.size(), '\n'), nullptr},
        {"one byte past 1 MiB", crossing + std::string(kLimit + 1 - crossing.size(), '\n'),
         "is larger than 1048576 bytes"},
        {"a NUL and more after it", crossing + std::string(1, '\0') + "{}", "holds no valid JSON"},
        {"trailing bytes", crossing + ",", "holds no valid JSON"},
        {"five levels", R"({"bank": "Crossing", "lines": [{"ru": {"16": ["a"]}, "en": "b"}]})", "holds no valid JSON"},
        {"invalid UTF-8 in a line", R"({"bank": "Crossing", "lines": [{"ru": ")" + std::string("\xd0") +
                                        R"(", "en": "b"}]})",
         "holds no valid JSON"},
    };
    const auto folder = testing_support::freshFolder();
    // Needs no undoing, because the fixture's constructor sets the content folder again for each
    // test.
    game::setContentDir(folder);
    std::filesystem::create_directories(folder / "text");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary, closed at the end of the statement, so the bytes are written
        // out before the bank is loaded. Binary mode keeps newlines from being translated, which
        // could push the padded file over the limit.
        std::ofstream(folder / "text/Crossing.json", std::ios::binary | std::ios::trunc) << c.text;
        game.clearConsole();
        auto group = engine::newGroup(engine::sceneLayer());
        auto bank = load(kCrossing, Lang::En, 16);
        bank->createAllText(*group);
        if (!c.why) {
            // The message after << is evaluated only when the check fails, that is, when the
            // console has a front line to print.
            EXPECT_TRUE(game.console.empty()) << game.console.front();
            ASSERT_EQ(bank->lineCount(), 2);
            EXPECT_EQ(bank->line(2)->words, "Crossing 2 for 16");
            continue;
        }
        EXPECT_EQ(bank->lineCount(), 0);
        ASSERT_EQ(game.console.size(), 1u);
        EXPECT_NE(game.console.front().find((folder / "text/Crossing.json").string()), std::string::npos);
        EXPECT_NE(game.console.front().find(c.why), std::string::npos) << game.console.front();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(LineBankTest, TheRealContentGivesEveryBankItsLinesInBothLanguages) {
    game::setContentDir(kRealContent);
    for (const auto& [name, bankFacts] : kBanks) {
        const int lines = bankFacts.lines;
        // Every node of the bank: a variant line has words for each of them.
        for (int node : bankFacts.nodes)
            for (Lang lang : {Lang::En, Lang::Ru}) {
                SCOPED_TRACE(name + " for node " + std::to_string(node) +
                             (lang == Lang::Ru ? " in Russian" : " in English"));
                game.clearConsole();
                auto group = engine::newGroup(engine::sceneLayer());
                auto bank = load(bankRow(name), lang, node);
                buildAll(*bank, *group);
                EXPECT_TRUE(game.console.empty()) << game.console.front();
                ASSERT_EQ(bank->lineCount(), lines);
                for (int n = 1; n <= lines; ++n) {
                    ASSERT_TRUE(bank->line(n)) << "line " << n;
                    EXPECT_FALSE(bank->line(n)->words.empty()) << "line " << n;
                }
            }
    }
}

} // namespace
} // namespace story_testing
