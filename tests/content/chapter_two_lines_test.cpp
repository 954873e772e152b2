// The words of chapter two checked as files: content/text/TextOneG2.json to TextTwentySixG2.json
// against the form their banks must keep (the number of lines, the lines that vary by node and the
// length of each variant, the longest line, the lines of dots, the name questions, the lines that
// node 22 restates, the special lines of the ending), under the speaker table of every node that
// plays them, and the chapter-two words of content/buttons.json.

#include "contentFiles.h"
#include "support/theStory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <numeric>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace content_files;

// ---------------------------------------------------------------------------------------------
// The form of the twenty-six banks

// A variant sentence of one node with its length in characters, Russian and English.
struct Sentence {
    std::size_t line;
    int node;
    std::size_t ru, en;
};
// A line that is one friend's name and a question mark; `name` is the cast's name index.
struct NameQuestion {
    std::size_t line;
    int node;
    int name;
};
struct Dots {
    std::size_t line, count;
};
// The faces of lines 1 to L in one node, as its dialogue script has them.
struct Speakers {
    int node;
    std::string_view faces;
};

struct BankForm {
    std::string_view bank;
    std::vector<int> nodes;
    std::size_t lines;
    std::vector<std::size_t> varying; // the lines that hold one text per node
    std::vector<Sentence> sentences;
    std::vector<NameQuestion> names;
    std::vector<Dots> dots;
    std::size_t longestRu, longestEn; // over all lines and variants
    std::vector<Speakers> speakers;
    std::vector<std::size_t> nameNone; // spoken by another friend in each node: they name none of the six
};

void PrintTo(const BankForm& form, std::ostream* out) { *out << form.bank; }

const std::vector<BankForm>& forms() {
    static const std::vector<BankForm> kForms{
        {"TextOneG2", {16, 17, 18, 19, 20, 21}, 9, {9}, {},
         {{9, 16, 4}, {9, 17, 1}, {9, 18, 6}, {9, 19, 2}, {9, 20, 3}, {9, 21, 5}}, {{6, 8}}, 85, 95,
         {{16, "10 11x2 2 6x2 2 11 2"}, {17, "13 14x2 2 6x2 2 11 2"}, {18, "4 6x2 2 14x2 2 11 2"},
          {19, "1 2x2 11 6x2 2 11 16"}, {20, "7 9x2 2 6x2 2 11 2"}, {21, "16 17x2 2 6x2 2 11 2"}}, {}},
        {"TextTwoG2", {22}, 18, {}, {}, {{5, 22, 4}}, {{2, 7}}, 73, 82,
         {{22, "6x2 1 11 1 11 13 10 16 7 16 1 7x2 17 4 13 10"}}, {}},
        {"TextThreeG2", {23, 24, 25}, 4, {1}, {{1, 23, 17, 30}, {1, 24, 34, 35}, {1, 25, 41, 39}}, {}, {}, 63, 89,
         {{23, "10 7 1x2"}, {24, "10 7 1x2"}, {25, "10 7 1x2"}}, {}},
        {"TextFourG2", {26, 27}, 8, {1}, {{1, 26, 15, 17}, {1, 27, 20, 19}}, {}, {}, 78, 75,
         {{26, "1 16 4 8 4 15x2 10"}, {27, "16x2 4 8 4 15x2 10"}}, {}},
        {"TextFiveG2", {28, 29}, 16, {1}, {{1, 28, 54, 55}, {1, 29, 39, 39}}, {}, {}, 79, 91,
         {{28, "16 7 1 16 8x3 1 4 1 16 13 10 13 7 16"}, {29, "13 7 1 16 8x3 1 4 1 16 13 10 13 7 16"}}, {}},
        {"TextSixG2", {30, 31, 32}, 3, {1}, {{1, 30, 77, 93}, {1, 31, 72, 89}, {1, 32, 74, 96}}, {}, {}, 77, 96,
         {{30, "16 4 7"}, {31, "16 4 7"}, {32, "16 4 7"}}, {}},
        {"TextSevenG2", {33}, 6, {}, {}, {}, {}, 40, 46, {{33, "10 1 13 10 11x2"}}, {}},
        {"TextEightG2", {34, 35}, 4, {1, 2, 3, 4},
         {{1, 34, 19, 19}, {2, 34, 26, 7}, {3, 34, 11, 13}, {4, 34, 33, 32},
          {1, 35, 22, 24}, {2, 35, 28, 30}, {3, 35, 24, 23}, {4, 35, 62, 62}},
         {}, {}, 62, 62, {{34, "4 13 7 12"}, {35, "1 10 13 18"}}, {}},
        {"TextNineG2", {36}, 26, {}, {}, {}, {}, 110, 135,
         {{36, "1 4 1 16 13 7x2 13 7x3 16 13 4 16x3 7 10 7 13x2 16 4 7 6"}}, {}},
        {"TextTenG2", {37, 38}, 8, {1}, {{1, 37, 30, 37}, {1, 38, 28, 34}}, {}, {}, 49, 45,
         {{37, "13 16 7 1 10 4 9 2"}, {38, "13 16 7 1 10 4 9 2"}}, {}},
        {"TextElevenG2", {39}, 6, {}, {}, {}, {}, 61, 78, {{39, "16 7 9 10 7 10"}}, {}},
        {"TextTvelweG2", {40}, 13, {}, {}, {}, {}, 64, 68, {{40, "12 7 13 6 7 13 10 1 6 9 10 2 14"}}, {}},
        {"TextThirteenG2", {41}, 5, {}, {}, {}, {}, 74, 83, {{41, "7 1 13 4 16"}}, {}},
        {"TextFourteenG2", {42}, 5, {}, {}, {}, {}, 50, 41, {{42, "10 6 13 2 7"}}, {}},
        {"TextFifteenG2", {43}, 4, {}, {}, {}, {}, 78, 98, {{43, "6 13 7 16"}}, {}},
        {"TextSixteenG2", {44}, 16, {}, {}, {}, {}, 70, 90, {{44, "4 13 1 16 7 4x2 1 10 18 9 10 16 1 13 9"}}, {}},
        {"TextSeventeenG2", {45, 46, 47, 48, 49, 50}, 8, {}, {}, {}, {}, 83, 77,
         {{45, "1 7 1 10 16 2 13 16"}, {46, "13 7 13 10 16 2 13 16"}, {47, "10 7 10x2 16 2 13 16"},
          {48, "16 7 16 10 16 2 13 16"}, {49, "7x3 10 16 2 13 16"}, {50, "4 7 4 10 16 2 13 16"}},
         {1, 3}},
        {"TextEighteenG2", {51}, 11, {}, {}, {}, {}, 81, 91, {{51, "4 10 7 16 2 4 13 7x2 16 7"}}, {}},
        {"TextNineteenG2", {52}, 6, {}, {}, {}, {}, 58, 64, {{52, "3 9 11 13 2 7"}}, {}},
        {"TextTwentyG2", {53}, 6, {}, {}, {}, {}, 82, 92, {{53, "1 16 9 11 13 16"}}, {}},
        {"TextTwentyOneG2", {54}, 4, {}, {}, {}, {}, 81, 86, {{54, "10 7 4 7"}}, {}},
        {"TextTwentyTwoG2", {55}, 10, {}, {}, {}, {}, 68, 70, {{55, "16 13x2 10 16 7 4 1 10 1"}}, {}},
        {"TextTwentyThreeG2", {56, 57, 58, 59, 60, 61}, 21, {}, {}, {}, {}, 72, 86,
         {{56, "1 13 7 11 9 4 16 2 9 13 9 11 2 14 17 6 13 4 7 10 16"},
          {57, "7 13 7 11 9 4 16 2 9 13 9 11 2 14 17 6 13 4 7 10 16"},
          {58, "16 13 7 11 9 4 16 2 9 13 9 11 2 14 17 6 13 4 7 10 16"},
          {59, "4 13 7 11 9 4 16 2 9 13 9 11 2 14 17 6 13 4 7 10 16"},
          {60, "10 13 7 11 9 4 16 2 9 13 9 11 2 14 17 6 13 4 7 10 16"},
          {61, "13 13 7 11 9 4 16 2 9 13 9 11 2 14 17 6 13 4 7 10 16"}},
         {1}},
        {"TextTwentyFourG2", {62}, 8, {}, {}, {}, {}, 51, 67, {{62, "7 10 6 1 10 17 14 7"}}, {}},
        {"TextTwentyFiveG2", {63}, 11, {}, {}, {}, {}, 75, 88, {{63, "16 1 4 13 10x2 13 16 4 16 7"}}, {}},
        {"TextTwentySixG2", {64}, 14, {}, {}, {}, {}, 94, 108, {{64, "13 16x2 10x2 7 10 16 1 10 4 16 7 13"}}, {}},
    };
    return kForms;
}

// The cast's speaker names by name index (1 Doni .. 6 Julie), and the name index that each
// character group of faces shows (faces 1-3 are group 1, Alex, who shows name 2).
constexpr std::array<Friend, 6> kCastNames{{
    {"Doni", "Дони"}, {"Alex", "Алекс"}, {"Muni", "Муни"}, {"Den", "Дэн"}, {"Wil", "Уил"}, {"Julie", "Жули"},
}};
constexpr std::array<int, 6> kNameOfGroup{2, 6, 3, 4, 1, 5};

const Friend& speakerOf(int face) { return kCastNames[static_cast<std::size_t>(kNameOfGroup[friendOf(face)] - 1)]; }

// The ending's special lines: one sentence of one speaker cut after the comma that closes line 4
// and carried on by line 5, and the last line of the story, which closes with the instruction.
constexpr std::string_view kEnding = "TextTwentySixG2";
constexpr std::size_t kCutLine = 4, kInstructionLine = 14;

// Lines from 4 to 110 characters in Russian and from 4 to 135 in English.
constexpr std::size_t kShortest = 4;
std::size_t longestAllowed(std::string_view language) { return language == "ru" ? 110 : 135; }
std::size_t stated(const BankForm& form, std::string_view language) {
    return language == "ru" ? form.longestRu : form.longestEn;
}

std::optional<VariantBank> loadOrFail(const BankForm& form) {
    std::string error;
    auto bank = readVariantBank(bankFile(form.bank), form.bank, form.nodes, error);
    if (!bank) ADD_FAILURE() << error;
    return bank;
}

bool contains(const std::vector<std::size_t>& lines, std::size_t n) {
    return std::find(lines.begin(), lines.end(), n) != lines.end();
}
const Dots* dotsAt(const BankForm& form, std::size_t n) {
    const auto it = std::find_if(form.dots.begin(), form.dots.end(), [n](const Dots& d) { return d.line == n; });
    return it == form.dots.end() ? nullptr : &*it;
}

// Every text of the bank as a node shows it, with where it stands for failure messages.
struct Shown {
    int node;
    std::size_t line;
    std::string_view language;
    const std::string& text;
    std::string where;
};
template <class Visit>
void forEachShown(const BankForm& form, const VariantBank& bank, Visit visit) {
    for (const int node : form.nodes)
        for (std::size_t n = 1; n <= bank.lines.size(); ++n)
            for (const auto language : kLanguages) {
                const std::string& text = bank.lines[n - 1].in(language).of(node);
                visit(Shown{node, n, language, text,
                            show(bank.name, language, n, text) + " (node " + std::to_string(node) + ")"});
            }
}

// ---------------------------------------------------------------------------------------------
// Per bank

class ChapterTwoBank : public testing::TestWithParam<BankForm> {
protected:
    void SetUp() override {
        bank = loadOrFail(form);
        ASSERT_TRUE(bank);
        ASSERT_EQ(bank->lines.size(), form.lines) << bankFile(form.bank) << ": the number of lines";
    }

    const BankForm& form = GetParam();
    std::optional<VariantBank> bank;
};

// The same lines vary, for the same nodes, in both languages, and only the stated ones: the reader
// has already held every variant line to exactly the bank's nodes.
TEST_P(ChapterTwoBank, VariesInTheStatedLinesInBothLanguages) {
    for (std::size_t n = 1; n <= bank->lines.size(); ++n) {
        const VariantLine& line = bank->lines[n - 1];
        EXPECT_EQ(line.ru.varies(), contains(form.varying, n)) << form.bank << " ru line " << n;
        EXPECT_EQ(line.en.varies(), contains(form.varying, n)) << form.bank << " en line " << n;
    }
    for (const Speakers& s : form.speakers)
        EXPECT_EQ(faces(s.faces).size(), form.lines) << "speaker table of node " << s.node;
    EXPECT_EQ(form.speakers.size(), form.nodes.size()) << form.bank << ": one speaker table per node";
}

TEST_P(ChapterTwoBank, LengthsKeepTheForm) {
    for (const Sentence& s : form.sentences)
        for (const auto language : kLanguages) {
            ASSERT_LE(s.line, bank->lines.size()) << form.bank << ": a variant sentence beyond the last line";
            const std::string& text = bank->lines[s.line - 1].in(language).of(s.node);
            EXPECT_EQ(length(text), language == "ru" ? s.ru : s.en)
                << show(bank->name, language, s.line, text) << " (node " << s.node << ")";
        }
    std::map<std::string_view, std::size_t> longest;
    forEachShown(form, *bank, [&](const Shown& shown) {
        const std::size_t chars = length(shown.text);
        longest[shown.language] = std::max(longest[shown.language], chars);
        EXPECT_GE(chars, kShortest) << shown.where << " is too short";
        EXPECT_LE(chars, stated(form, shown.language)) << shown.where << " is longer than the bank's longest line";
        EXPECT_LE(chars, longestAllowed(shown.language)) << shown.where;
    });
    for (const auto language : kLanguages)
        EXPECT_EQ(longest[language], stated(form, language)) << form.bank << " " << language << ": the longest line";
}

TEST_P(ChapterTwoBank, DotsAndNameQuestionsStandWhereStated) {
    forEachShown(form, *bank, [&](const Shown& shown) {
        if (const Dots* dots = dotsAt(form, shown.line)) {
            EXPECT_EQ(shown.text, std::string(dots->count, '.')) << shown.where;
        }
    });
    for (const NameQuestion& q : form.names)
        for (const auto language : kLanguages) {
            ASSERT_LE(q.line, bank->lines.size()) << form.bank << ": a name question beyond the last line";
            const Friend& named = kCastNames[static_cast<std::size_t>(q.name - 1)];
            EXPECT_EQ(bank->lines[q.line - 1].in(language).of(q.node),
                      std::string(language == "ru" ? named.ru : named.en) + "?")
                << form.bank << " " << language << " line " << q.line << " (node " << q.node << ")";
        }
}

// A line is a whole utterance that ends in . ? or !, perhaps inside closing quotes; only the
// ending cuts one sentence across lines 4 and 5 and closes the story with an instruction.
TEST_P(ChapterTwoBank, EveryLineIsAWholeUtterance) {
    forEachShown(form, *bank, [&](const Shown& shown) {
        const bool ending = form.bank == kEnding;
        const std::u32string spoken = chars(shown.text);
        ASSERT_FALSE(spoken.empty()) << shown.where;
        if (dotsAt(form, shown.line)) return;
        expectOneSpokenString(shown.text, shown.where);
        EXPECT_EQ(carriesOn(shown.text), ending && shown.line == kCutLine + 1)
            << shown.where << (carriesOn(shown.text) ? " opens with a small letter" : " should carry on line 4");
        if (ending && shown.line == kCutLine) {
            EXPECT_EQ(spoken.back(), U',') << shown.where << " should break off after a comma";
        } else if (ending && shown.line == kInstructionLine) {
            const auto open = spoken.find(U'<');
            ASSERT_NE(open, std::u32string::npos) << shown.where << " has no instruction";
            EXPECT_EQ(spoken.find_first_of(U"<>", open + 1), spoken.size() - 1) << shown.where;
            EXPECT_EQ(spoken.back(), U'>') << shown.where << ": the instruction closes the line";
            EXPECT_GT(spoken.size() - open, 2u) << shown.where << ": an empty instruction";
            ASSERT_GE(open, 2u) << shown.where << ": no spoken sentence before the instruction";
            EXPECT_EQ(spoken[open - 1], U' ') << shown.where << ": one blank before the instruction";
            EXPECT_NE(spoken[open - 2], U' ') << shown.where << ": one blank before the instruction";
            EXPECT_TRUE(endsWithOneOf(shown.text.substr(0, shown.text.find('<') - 1), U".?!"))
                << shown.where << ": the spoken sentence ends first";
        } else {
            EXPECT_TRUE(endsWithOneOf(shown.text, U".?!")) << shown.where << " does not end its sentence";
            EXPECT_EQ(spoken.find_first_of(U"<>"), std::u32string::npos) << shown.where << " talks to the player";
        }
    });
}

TEST_P(ChapterTwoBank, NoFriendNamesThemselves) {
    for (const Speakers& s : form.speakers) {
        const std::vector<int> speakers = faces(s.faces);
        ASSERT_EQ(speakers.size(), bank->lines.size()) << "speaker table of node " << s.node;
        for (std::size_t n = 1; n <= speakers.size(); ++n)
            for (const auto language : kLanguages) {
                const std::string& text = bank->lines[n - 1].in(language).of(s.node);
                const Friend& speaker = speakerOf(speakers[n - 1]);
                EXPECT_FALSE(namesFriend(text, speaker, language))
                    << show(bank->name, language, n, text) << " is spoken by " << speaker.en << " in node " << s.node;
            }
    }
    for (const std::size_t n : form.nameNone)
        for (const int node : form.nodes) {
            ASSERT_LE(n, bank->lines.size()) << form.bank;
            for (const auto language : kLanguages)
                for (const Friend& f : kCastNames) {
                    const std::string& text = bank->lines[n - 1].in(language).of(node);
                    EXPECT_FALSE(namesFriend(text, f, language))
                        << show(bank->name, language, n, text) << " names " << f.en
                        << ", but a different friend says it in each node";
                }
        }
}

INSTANTIATE_TEST_SUITE_P(Form, ChapterTwoBank, testing::ValuesIn(forms()),
                         [](const testing::TestParamInfo<BankForm>& row) { return std::string(row.param.bank); });

// The speakers the words are checked against are the story's, node for node.
TEST(ChapterTwoSpeakers, AreTheStorysSpeakerTables) {
    std::size_t nodes = 0;
    for (const BankForm& form : forms())
        for (const Speakers& s : form.speakers) {
            ++nodes;
            EXPECT_EQ(faces(s.faces), faces(story_testing::facts(s.node).speakers)) << "node " << s.node;
            EXPECT_EQ(story_testing::facts(s.node).bank, "scenes.textTwo." + std::string(form.bank)) << "node " << s.node;
        }
    EXPECT_EQ(nodes, 49u);
}

// ---------------------------------------------------------------------------------------------
// Across the banks

const BankForm& formOf(std::string_view bank) {
    const auto& all = forms();
    const auto it = std::find_if(all.begin(), all.end(), [bank](const BankForm& f) { return f.bank == bank; });
    if (it == all.end()) throw std::out_of_range("no form of " + std::string(bank));
    return *it;
}

// The six entry nodes end by calling the friend who turned the key: the name that line 1 shows.
TEST(ChapterTwoShared, EntryNodesCallTheFriendWhoOpensThem) {
    const BankForm& entry = formOf("TextOneG2");
    ASSERT_EQ(entry.names.size(), entry.nodes.size());
    for (const NameQuestion& q : entry.names) {
        const auto table = std::find_if(entry.speakers.begin(), entry.speakers.end(),
                                        [&](const Speakers& s) { return s.node == q.node; });
        ASSERT_NE(table, entry.speakers.end()) << "node " << q.node;
        EXPECT_EQ(kNameOfGroup[friendOf(faces(table->faces).front())], q.name) << "node " << q.node;
    }
}

// Node 22 opens by going over the last five lines of the entry nodes as node 16 has them: lines
// 1 and 5 in the same words, lines 3 and 4 in the same or nearly the same (line 2 is the shorter
// silence, held by the dots of each form).
struct Restated {
    std::size_t line, source;
    bool exact;
};
constexpr std::array<Restated, 4> kRestated{{{1, 5, true}, {3, 7, false}, {4, 8, false}, {5, 9, true}}};
constexpr int kRestatedNode = 16;

// The words of a line, in lower case, without its punctuation.
std::vector<std::u32string> wordsOf(const std::string& line) {
    std::vector<std::u32string> words(1);
    for (char32_t c : chars(line)) {
        if (isLetter(c) || (c >= U'0' && c <= U'9') || c == U'\'' || c == U'’') {
            if (c <= U'Z' && c >= U'A') c += U'a' - U'A';
            if (c >= 0x410 && c <= 0x42F) c += 0x20;
            words.back().push_back(c);
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// How many words one must put in, take out or change to make `a` into `b`.
std::size_t wordEdits(const std::vector<std::u32string>& a, const std::vector<std::u32string>& b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}
constexpr std::size_t kNearlyTheSame = 2; // words changed at most

TEST(ChapterTwoShared, NodeTwentyTwoRestatesTheEntryNodes) {
    const auto entry = loadOrFail(formOf("TextOneG2"));
    const auto next = loadOrFail(formOf("TextTwoG2"));
    ASSERT_TRUE(entry && next);
    for (const Restated& r : kRestated)
        for (const auto language : kLanguages) {
            ASSERT_LE(r.line, next->lines.size());
            ASSERT_LE(r.source, entry->lines.size());
            const std::string& line = next->lines[r.line - 1].in(language).of(22);
            const std::string& source = entry->lines[r.source - 1].in(language).of(kRestatedNode);
            if (r.exact) {
                EXPECT_EQ(line, source) << "TextTwoG2 " << language << " line " << r.line;
            } else {
                EXPECT_LE(wordEdits(wordsOf(line), wordsOf(source)), kNearlyTheSame)
                    << show("TextTwoG2", language, r.line, line) << " against TextOneG2 line " << r.source << ": \""
                    << source << "\"";
            }
        }
}

// The ending's cut sentence is one speaker's.
TEST(ChapterTwoShared, TheEndingCutsOneSpeakersSentence) {
    const BankForm& ending = formOf(kEnding);
    ASSERT_EQ(ending.speakers.size(), 1u);
    const std::vector<int> speakers = faces(ending.speakers.front().faces);
    ASSERT_GT(speakers.size(), kCutLine);
    EXPECT_EQ(friendOf(speakers[kCutLine - 1]), friendOf(speakers[kCutLine]));
}

// Line 24 of node 36 is the longest line of the chapter in both languages, and the only one of its length.
TEST(ChapterTwoShared, TheLongestLineIsLineTwentyFourOfNodeThirtySix) {
    for (const BankForm& form : forms()) {
        const auto bank = loadOrFail(form);
        if (!bank) continue;
        forEachShown(form, *bank, [&](const Shown& shown) {
            const bool longest = form.bank == "TextNineG2" && shown.line == 24;
            EXPECT_EQ(length(shown.text) == longestAllowed(shown.language), longest) << shown.where;
        });
    }
}

// The table holds every bank once, from 3 to 26 lines each, and the banks of nodes 41 to 64 hold
// 129 lines: a slipped row of L shows here as well as in its bank.
TEST(ChapterTwoShared, TheTableHoldsTheChaptersBanks) {
    ASSERT_EQ(forms().size(), 26u);
    std::set<int> nodes;
    std::size_t lastPart = 0;
    for (const BankForm& form : forms()) {
        EXPECT_GE(form.lines, 3u) << form.bank;
        EXPECT_LE(form.lines, 26u) << form.bank;
        for (const int node : form.nodes) EXPECT_TRUE(nodes.insert(node).second) << "node " << node << " twice";
        if (form.nodes.front() >= 41) lastPart += form.lines;
    }
    EXPECT_EQ(nodes.size(), 49u);
    EXPECT_EQ(*nodes.begin(), 16);
    EXPECT_EQ(*nodes.rbegin(), 64);
    EXPECT_EQ(lastPart, 129u);
}

// The speaker tables hold the steps that the dialogue scripts describe: the lines on which the
// same friend shows another portrait and those on which the portrait stays; every other step
// changes the speaker. A slipped face shows here even where no line names its speaker.
struct Steps {
    std::vector<int> nodes;
    std::vector<std::size_t> portraitChanges, lineOnly;
};
const std::vector<Steps>& steps() {
    static const std::vector<Steps> kSteps{
        {{16, 17, 18, 19, 20, 21}, {2}, {3, 6}}, {{22}, {}, {2, 14}}, {{23, 24, 25}, {}, {4}},
        {{26}, {}, {7}}, {{27}, {}, {2, 7}}, {{28, 29}, {}, {6, 7}}, {{33}, {5}, {6}},
        {{36}, {}, {7, 10, 11, 16, 17, 22}}, {{39}, {3}, {}}, {{44}, {}, {7}}, {{47}, {}, {4}},
        {{49}, {}, {2, 3}}, {{51}, {}, {9}}, {{55}, {}, {3}}, {{61}, {}, {2}}, {{63}, {}, {6}}, {{64}, {}, {3, 5}},
    };
    return kSteps;
}

TEST(ChapterTwoShared, SpeakerTablesStepAsTheScriptsSay) {
    for (const BankForm& form : forms())
        for (const Speakers& s : form.speakers) {
            const std::vector<int> f = faces(s.faces);
            std::vector<std::size_t> portraitChanges, lineOnly;
            for (std::size_t n = 2; n <= f.size(); ++n) {
                if (f[n - 1] == f[n - 2]) lineOnly.push_back(n);
                else if (friendOf(f[n - 1]) == friendOf(f[n - 2])) portraitChanges.push_back(n);
            }
            const auto row = std::find_if(steps().begin(), steps().end(), [&](const Steps& st) {
                return std::find(st.nodes.begin(), st.nodes.end(), s.node) != st.nodes.end();
            });
            const Steps none{};
            const Steps& want = row == steps().end() ? none : *row;
            EXPECT_EQ(portraitChanges, want.portraitChanges) << "node " << s.node << ": portrait changes";
            EXPECT_EQ(lineOnly, want.lineOnly) << "node " << s.node << ": steps that keep the portrait";
        }
}

// ---------------------------------------------------------------------------------------------
// A broken chapter-two bank file fails with its name

class ChapterTwoBankFile : public testing::TestWithParam<BrokenFile> {};

TEST_P(ChapterTwoBankFile, BrokenFileFailsNamingIt) {
    const BankForm& entry = formOf("TextOneG2");
    expectBrokenFileFailsNamingIt(GetParam(), entry.bank, "chapter-two-lines",
                                  [&](const fs::path& file, std::string& error) {
                                      return readVariantBank(file, entry.bank, entry.nodes, error).has_value();
                                  });
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChapterTwoBankFile,
    testing::Values(
        BrokenFile{"missing", ""}, BrokenFile{"notJson", "{ \"bank\": \"TextOneG2\", \"lines\": [ "},
        BrokenFile{"variantMissingANode",
                   R"({ "bank": "TextOneG2", "lines": [ { "ru": { "16": "Дэн?", "17": "Дони?", "18": "Жули?",
                      "19": "Алекс?", "20": "Муни?" }, "en": "Den?" } ] })"},
        BrokenFile{"variantOfAnotherNode",
                   R"({ "bank": "TextOneG2", "lines": [ { "ru": "Дэн?", "en": { "16": "Den?", "17": "Doni?",
                      "18": "Julie?", "19": "Alex?", "20": "Muni?", "21": "Wil?", "22": "Den?" } } ] })"},
        BrokenFile{"variantKeyNotANumber",
                   R"({ "bank": "TextOneG2", "lines": [ { "ru": "Дэн?", "en": { "16": "Den?", "17": "Doni?",
                      "18": "Julie?", "19": "Alex?", "twenty": "Muni?", "21": "Wil?" } } ] })"},
        BrokenFile{"variantTextNotAString",
                   R"({ "bank": "TextOneG2", "lines": [ { "ru": "Дэн?", "en": { "16": 16, "17": "Doni?",
                      "18": "Julie?", "19": "Alex?", "20": "Muni?", "21": "Wil?" } } ] })"},
        BrokenFile{"badUtf8", "{ \"bank\": \"TextOneG2\", \"lines\": [ { \"ru\": \"\xD0\", \"en\": \"Den?\" } ] }"},
        BrokenFile{"otherBank", R"({ "bank": "TextTwoG2", "lines": [] })"}),
    brokenFileName);

TEST(ChapterTwoBankFile, ReadsAVariantLineByNode) {
    const fs::path file = bankFile("TextOneG2");
    std::string error;
    const auto bank = readVariantBank(file, "TextOneG2", {16, 17, 18, 19, 20, 21}, error);
    ASSERT_TRUE(bank) << error;
    ASSERT_FALSE(bank->lines.empty());
    EXPECT_EQ(bank->lines.back().en.of(19), "Alex?");
    EXPECT_EQ(bank->lines.back().ru.of(21), "Уил?");
}

TEST(ChapterTwoBankFile, NamesAFriendOnlyAsAWordOfTheirOwn) {
    EXPECT_TRUE(namesFriend("Den?", {"Den", "Дэн"}, "en"));
    EXPECT_TRUE(namesFriend("Nice one, Den.", {"Den", "Дэн"}, "en"));
    EXPECT_TRUE(namesFriend("Julie's got it.", {"Julie", "Жули"}, "en"));
    EXPECT_FALSE(namesFriend("Will you come?", {"Wil", "Уил"}, "en"));
    EXPECT_FALSE(namesFriend("Dense fog.", {"Den", "Дэн"}, "en"));
    EXPECT_TRUE(namesFriend("Спроси Дэна.", {"Den", "Дэн"}, "ru"));
    EXPECT_TRUE(namesFriend("С Алексом.", {"Alex", "Алекс"}, "ru"));
    EXPECT_FALSE(namesFriend("Алексеевна.", {"Alex", "Алекс"}, "ru"));
}

TEST(ChapterTwoBankFile, NearlyTheSameIsAFewWordsApart) {
    EXPECT_EQ(wordEdits(wordsOf("Listen. No birds."), wordsOf("listen, no birds!")), 0u);
    EXPECT_EQ(wordEdits(wordsOf("It is going backwards."), wordsOf("And it is going backwards again.")), 2u);
    EXPECT_EQ(wordEdits(wordsOf("Ни птиц, ни ветра."), wordsOf("Ни ветра, ни птиц.")), 2u);
}

// ---------------------------------------------------------------------------------------------
// When Ostrov went away

// The story is set on the last night of the summer holidays, and the clockmaker went away last
// winter: the friends say "since last winter" / "с прошлой зимы", never a year.
bool speaksOfAYear(const std::string& line, std::string_view language) {
    static const std::array<std::u32string_view, 2> kEnglish{U"year", U"years"};
    static const std::array<std::u32string_view, 5> kRussian{U"год", U"года", U"году", U"годом", U"годе"};
    for (const std::u32string& word : wordsOf(line)) {
        if (language == "en" && std::find(kEnglish.begin(), kEnglish.end(), word) != kEnglish.end()) return true;
        if (language == "ru" && std::find(kRussian.begin(), kRussian.end(), word) != kRussian.end()) return true;
    }
    return false;
}

TEST(ChapterTwoShared, OstrovWentAwayLastWinterNotAYearAgo) {
    for (const BankForm& form : forms()) {
        const auto bank = loadOrFail(form);
        if (!bank) continue;
        forEachShown(form, *bank, [&](const Shown& shown) {
            EXPECT_FALSE(speaksOfAYear(shown.text, shown.language)) << shown.where << ": he went away last winter";
        });
    }
}

TEST(ChapterTwoBankFile, AYearIsAWordOfItsOwn) {
    EXPECT_TRUE(speaksOfAYear("So this is the street as it was a year ago.", "en"));
    EXPECT_TRUE(speaksOfAYear("He’s been standing still for a whole year.", "en"));
    EXPECT_TRUE(speaksOfAYear("Значит, улица такая, как год назад.", "ru"));
    EXPECT_TRUE(speaksOfAYear("Он простоял неподвижно целый год.", "ru"));
    EXPECT_TRUE(speaksOfAYear("Прошло больше года.", "ru"));
    EXPECT_FALSE(speaksOfAYear("He’s been standing still since last winter.", "en"));
    EXPECT_FALSE(speaksOfAYear("I yearn for the sea.", "en"));
    EXPECT_FALSE(speaksOfAYear("Сегодня хорошая погода, и это пригодится.", "ru"));
    EXPECT_FALSE(speaksOfAYear("Он простоял неподвижно с прошлой зимы.", "ru"));
}

// ---------------------------------------------------------------------------------------------
// The words on the choice buttons of chapter two

struct Button {
    int id;     // picture b<id>
    int target; // the node it leads to; 0 for the menu
};
// The buttons of one node, or of alternative nodes that share them; six-button pictures are
// drawn 420 x 90, the others 540 x 100.
struct ButtonSet {
    std::vector<int> nodes;
    std::vector<Button> buttons;
};

const std::vector<ButtonSet>& buttonSets() {
    static const std::vector<ButtonSet> kSets{
        {{22}, {{1, 23}, {2, 24}, {3, 25}}},
        {{23, 24, 25}, {{4, 26}, {5, 27}}},
        {{26, 27}, {{6, 28}, {7, 29}}},
        {{28, 29}, {{8, 30}, {9, 31}, {10, 32}}},
        {{30, 31, 32}, {{11, 33}, {14, 36}}},
        {{33}, {{12, 34}, {13, 35}}},
        {{36}, {{15, 37}, {16, 38}}},
        {{37, 38}, {{17, 39}, {18, 40}}},
        {{41}, {{19, 42}, {20, 43}}},
        {{44}, {{21, 45}, {22, 46}, {23, 47}, {24, 48}, {25, 49}, {26, 50}}},
        {{51}, {{27, 52}, {28, 53}, {29, 54}}},
        {{55}, {{30, 56}, {31, 57}, {32, 58}, {33, 59}, {34, 60}, {35, 61}}},
        {{56, 57, 58, 59, 60, 61}, {{36, 62}, {37, 63}}},
        {{64}, {{30, 0}, {31, 0}, {32, 0}, {33, 0}, {34, 0}, {35, 0}}},
    };
    return kSets;
}

std::size_t longestLabel(const ButtonSet& set) { return set.buttons.size() == 6 ? 16 : 22; }

// The label of chapter-two button `id`, or nothing, with a failure.
std::optional<std::string> label(const nlohmann::json& doc, int id, std::string_view language) {
    const std::string key = "b" + std::to_string(id), lang(language);
    const auto chapter = doc.find("chapterTwo");
    if (chapter == doc.end() || !chapter->is_object() || !chapter->contains(key) || !(*chapter)[key].is_object() ||
        !(*chapter)[key].contains(lang) || !(*chapter)[key][lang].is_string()) {
        ADD_FAILURE() << contentFile("buttons.json").string() << ": chapterTwo." << key << " has no \"" << lang << "\"";
        return std::nullopt;
    }
    return (*chapter)[key][lang].get<std::string>();
}

std::string buttonWhere(int id, std::string_view language, const std::string& words) {
    return "chapterTwo.b" + std::to_string(id) + " " + std::string(language) + " \"" + words + "\"";
}

// The friend who speaks line 1 of `node`, from the speaker tables.
std::optional<int> firstFaceOf(int node) {
    for (const BankForm& form : forms())
        for (const Speakers& s : form.speakers)
            if (s.node == node) return faces(s.faces).front();
    return std::nullopt;
}

TEST(ChapterTwoButtons, EverySetCarriesRealDistinctShortWords) {
    std::string error;
    const auto doc = readJson(contentFile("buttons.json"), error);
    ASSERT_TRUE(doc) << error;
    std::set<int> covered;
    for (const ButtonSet& set : buttonSets())
        for (const auto language : kLanguages) {
            std::map<std::string, int> seen;
            for (const Button& b : set.buttons) {
                covered.insert(b.id);
                const auto words = label(*doc, b.id, language);
                if (!words) continue;
                const std::string where = buttonWhere(b.id, language, *words);
                ASSERT_TRUE(toChars(*words)) << where << " is not valid UTF-8";
                const std::string placeholder = (language == "ru" ? "Выбор " : "Choice ") + std::to_string(b.id);
                EXPECT_NE(*words, placeholder) << where << " is a placeholder";
                EXPECT_GE(length(*words), 2u) << where;
                EXPECT_LE(length(*words), longestLabel(set)) << where << " is too long for its picture";
                EXPECT_EQ(chars(*words).find_first_of(U"\n\r\t"), std::u32string::npos) << where;
                const auto [it, fresh] = seen.try_emplace(*words, b.id);
                EXPECT_TRUE(fresh) << where << " reads like b" << it->second << " of the same node";
            }
        }
    EXPECT_EQ(covered.size(), 37u) << "the sets should hold b1 to b37";
}

// A button that names a friend leads to the node that friend opens: the six buttons of nodes 44
// and 55 pick who speaks line 1 of the node they lead to.
TEST(ChapterTwoButtons, AButtonThatNamesAFriendLeadsToThatFriendsLine) {
    std::string error;
    const auto doc = readJson(contentFile("buttons.json"), error);
    ASSERT_TRUE(doc) << error;
    for (const ButtonSet& set : buttonSets()) {
        for (const auto language : kLanguages) {
            std::size_t naming = 0;
            for (const Button& b : set.buttons) {
                const auto words = label(*doc, b.id, language);
                if (!words) continue;
                std::vector<std::string_view> named;
                for (const Friend& f : kCastNames)
                    if (namesFriend(*words, f, language)) named.push_back(f.en);
                if (named.empty()) continue;
                ++naming;
                const std::string where = buttonWhere(b.id, language, *words);
                ASSERT_EQ(named.size(), 1u) << where << " names more than one friend";
                if (b.target == 0) continue; // the ending's buttons all lead back to the menu
                const auto face = firstFaceOf(b.target);
                ASSERT_TRUE(face) << "no speaker table of node " << b.target;
                EXPECT_EQ(named.front(), speakerOf(*face).en) << where << " leads to node " << b.target;
            }
            EXPECT_TRUE(naming == 0 || naming == set.buttons.size())
                << "the buttons of node " << set.nodes.front() << " " << language
                << ": some name a friend, some do not";
        }
    }
}

} // namespace
