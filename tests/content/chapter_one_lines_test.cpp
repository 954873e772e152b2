// The words of chapter one outside the three long roads, checked as files: content/text/TextOne.json,
// TextTwo, TextThree, TextSeven, TextEight, TextNine and TextTen against the form their banks must keep
// (so that a line saved in one language shows the same line in the other, the lines that alternative
// nodes share stay the same strings, and every line fits the line-text box), and content/buttons.json,
// the words that the asset generator letters onto the choice buttons of both chapters.

#include "contentFiles.h"
#include "support/theStory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace content_files;

// ---------------------------------------------------------------------------------------------
// The words of a line

// A sentence ends in . ! ? or …, perhaps inside closing quotes; the closing instruction to the player
// ends in its angle bracket.
constexpr std::u32string_view kSentenceEnds = U".!?…>";
bool closesItsSentence(std::string_view line) { return endsWithOneOf(line, kSentenceEnds); }

// Whether `name` stands in `text` as the start of a word (Russian names take endings: "Алексу").
bool mentions(std::string_view text, std::string_view name) {
    const std::u32string all = chars(text), wanted = chars(name);
    for (std::size_t at = all.find(wanted); at != std::u32string::npos; at = all.find(wanted, at + 1))
        if (at == 0 || !isLetter(all[at - 1])) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The form of the seven banks

struct LanguageForm {
    double median;
    std::size_t longest;
    std::size_t continuations;
};

struct BankForm {
    std::string_view bank;
    std::size_t lines;
    LanguageForm ru, en;
    // The faces of lines 1 to L in every node that plays the bank (nodes 10 to 15 share TextTen).
    std::vector<std::string_view> speakers;
};

const std::vector<BankForm>& forms() {
    static const std::vector<BankForm> kForms{
        {"TextOne", 39, {39, 75, 12}, {41, 79, 10},
         {"10x2 13x2 16 18 1x3 7x9 6 5 7x4 6 1 10x3 15x3 12 1x2 7x4"}},
        {"TextTwo", 32, {40.5, 86, 3}, {41.5, 88, 3},
         {"16x2 7x3 2 7x2 5 16 17 7x2 2 7x2 10 12 16x2 7 6 4 13 15 3 10 7 16 13 1 7"}},
        {"TextThree", 32, {41.5, 86, 3}, {42.5, 93, 2},
         {"13x3 10 16x2 3x2 7 16 17 7x2 2 7x2 10 12 16x2 7 6 4 13 15 3 10 7 16 13 1 7"}},
        {"TextSeven", 9, {60, 97, 0}, {45, 119, 0}, {"7 4 10 1 4 12 1 7 1"}},
        {"TextEight", 26, {65.5, 107, 0}, {73, 133, 0},
         {"4 7 16x3 7 4 16x2 13 4 7 10 1 10x2 16 13 10 4 7x2 3 4 16 10"}},
        {"TextNine", 26, {66, 107, 0}, {73, 133, 0},
         {"4 7 16x3 7 4 16x2 13 4 7 10 1 10x2 16 13 10 4 7x2 3 4 16 10"}},
        {"TextTen", 8, {19.5, 46, 0}, {19, 50, 0},
         {"1 7 6 14 9 17 2x2", "7 6 2 14 11 17 2 9", "10 6 2 14 9 17 2 11", "4 2 17 14 11 17 2 6",
          "16 6 2 14 11 9 2 17", "13 6 2 14 11 17 2 14"}},
    };
    return kForms;
}

// Failures name the bank, not its bytes.
void PrintTo(const BankForm& form, std::ostream* out) { *out << form.bank; }

constexpr double kMedianSlack = 2.0;
// The shortest line of the seven banks, in either language.
constexpr std::size_t kShortestLine = 7;

// ---------------------------------------------------------------------------------------------
// Per bank: the number of lines, their shape, their lengths and the lines that run on

class ChapterOneBank : public BankTest<BankForm> {};

TEST_P(ChapterOneBank, HoldsItsLinesInBothLanguages) {
    EXPECT_EQ(bank->ru.size(), form.lines) << bankFile(form.bank);
    EXPECT_EQ(bank->en.size(), form.lines) << bankFile(form.bank);
    for (const auto table : form.speakers) EXPECT_EQ(faces(table).size(), form.lines) << "speaker table of " << form.bank;
}

TEST_P(ChapterOneBank, EveryLineIsOneSpokenString) {
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        for (std::size_t n = 1; n <= lines.size(); ++n) {
            const std::string& text = lines[n - 1];
            const std::u32string spoken = chars(text);
            const std::string where = show(bank->name, language, n, text);
            ASSERT_FALSE(spoken.empty()) << where << " is empty";
            expectOneSpokenString(text, where);
            EXPECT_EQ(spoken.find(U'\t'), std::u32string::npos) << where << " holds a tab";
            EXPECT_EQ(spoken.find(U"  "), std::u32string::npos) << where << " holds a double space";
        }
    }
}

TEST_P(ChapterOneBank, LengthsKeepTheForm) {
    for (const auto language : kLanguages) {
        const LanguageForm& want = language == "ru" ? form.ru : form.en;
        const auto& lines = bank->lines(language);
        std::vector<std::size_t> lengths;
        for (std::size_t n = 1; n <= lines.size(); ++n) {
            lengths.push_back(length(lines[n - 1]));
            EXPECT_LE(lengths.back(), want.longest) << show(bank->name, language, n, lines[n - 1]) << " is too long";
            EXPECT_GE(lengths.back(), kShortestLine) << show(bank->name, language, n, lines[n - 1]) << " is too short";
        }
        ASSERT_FALSE(lengths.empty()) << bank->name << " " << language;
        const std::string what = bank->name + " " + std::string(language);
        EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), want.longest) << what << " longest line";
        EXPECT_NEAR(median(lengths), want.median, kMedianSlack) << what << " median length";
    }
}

TEST_P(ChapterOneBank, SentencesRunOnOnlyWithinOneSpeaker) {
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        const std::size_t want = language == "ru" ? form.ru.continuations : form.en.continuations;
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), carriesOn)), want)
            << bank->name << " " << language << ": continuation lines";
        ASSERT_FALSE(lines.empty());
        EXPECT_FALSE(carriesOn(lines.front())) << show(bank->name, language, 1, lines.front())
                                               << ": the first line has no sentence to carry on";

        expectSentencesCloseUnlessCarriedOn(*bank, language, kSentenceEnds);
        for (std::size_t n = 2; n <= lines.size(); ++n) {
            if (!carriesOn(lines[n - 1])) continue;
            // A sentence that runs on is said by one friend, whatever portrait the friend shows.
            for (const auto table : form.speakers) {
                const std::vector<int> speakers = faces(table);
                ASSERT_EQ(speakers.size(), lines.size()) << "speaker table of " << form.bank;
                EXPECT_EQ(friendOf(speakers[n - 2]), friendOf(speakers[n - 1]))
                    << show(bank->name, language, n, lines[n - 1]) << " carries on a line of "
                    << kFriends[friendOf(speakers[n - 2])].en << " but is spoken by "
                    << kFriends[friendOf(speakers[n - 1])].en;
            }
        }
    }
}

TEST_P(ChapterOneBank, NoFriendNamesThemselves) {
    for (const auto table : form.speakers) {
        const std::vector<int> speakers = faces(table);
        ASSERT_EQ(speakers.size(), bank->en.size()) << "speaker table of " << form.bank;
        for (const auto language : kLanguages) {
            const auto& lines = bank->lines(language);
            for (std::size_t n = 1; n <= lines.size(); ++n) {
                const Friend& speaker = kFriends[friendOf(speakers[n - 1])];
                EXPECT_FALSE(mentions(lines[n - 1], language == "ru" ? speaker.ru : speaker.en))
                    << show(bank->name, language, n, lines[n - 1]) << " is spoken by " << speaker.en;
            }
        }
    }
}

TEST_P(ChapterOneBank, NoLineRepeatsWithinTheBank) {
    for (const auto language : kLanguages) {
        std::map<std::string, std::size_t> seen;
        const auto& lines = bank->lines(language);
        for (std::size_t n = 1; n <= lines.size(); ++n) {
            const auto [it, fresh] = seen.try_emplace(lines[n - 1], n);
            EXPECT_TRUE(fresh) << show(bank->name, language, n, lines[n - 1]) << " repeats line " << it->second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Form, ChapterOneBank, testing::ValuesIn(forms()),
                         [](const testing::TestParamInfo<BankForm>& row) { return std::string(row.param.bank); });

// The speakers the words are checked against are the story's, node for node:
// each bank's tables belong to its nodes in order (TextTen to nodes 10 to 15).
TEST(ChapterOneSpeakers, AreTheStorysSpeakerTables) {
    std::size_t nodes = 0;
    for (const BankForm& form : forms()) {
        std::vector<int> ofBank;
        for (const auto& node : story_testing::theStory())
            if (node.bank == "scenes.text." + std::string(form.bank)) ofBank.push_back(node.node);
        ASSERT_EQ(ofBank.size(), form.speakers.size()) << form.bank;
        for (std::size_t k = 0; k < ofBank.size(); ++k, ++nodes)
            EXPECT_EQ(faces(form.speakers[k]), faces(story_testing::facts(ofBank[k]).speakers)) << "node " << ofBank[k];
    }
    EXPECT_EQ(nodes, 12u);
}

// ---------------------------------------------------------------------------------------------
// Across the seven banks

std::optional<Banks> loadSevenBanks() { return loadAllOrFail(forms()); }

enum class Kinship { same, different };

// Alternative nodes that follow one choice share lines: in each language, line n of `first` and of
// `second` are the same string for the lines listed `same`, and differ for those listed `different`.
struct SharedRange {
    std::string_view first, second, language;
    std::size_t from, to;
    Kinship kinship;
};

constexpr std::array<SharedRange, 10> kShared{{
    // After node 1's choice the workshop and the café tell the same from line 10 on; their first
    // line is one Russian sentence, said two ways in English.
    {"TextTwo", "TextThree", "ru", 1, 1, Kinship::same},
    {"TextTwo", "TextThree", "en", 1, 1, Kinship::different},
    {"TextTwo", "TextThree", "ru", 2, 9, Kinship::different},
    {"TextTwo", "TextThree", "en", 2, 9, Kinship::different},
    {"TextTwo", "TextThree", "ru", 10, 32, Kinship::same},
    {"TextTwo", "TextThree", "en", 10, 32, Kinship::same},
    // After node 7's choice only the opening of the box differs.
    {"TextEight", "TextNine", "ru", 1, 1, Kinship::different},
    {"TextEight", "TextNine", "en", 1, 1, Kinship::different},
    {"TextEight", "TextNine", "ru", 2, 26, Kinship::same},
    {"TextEight", "TextNine", "en", 2, 26, Kinship::same},
}};

TEST(ChapterOneShared, AlternativeNodesShareTheirStatedLines) {
    const auto all = loadSevenBanks();
    ASSERT_TRUE(all);
    for (const SharedRange& r : kShared) {
        const auto& a = (*all)[r.first].lines(r.language);
        const auto& b = (*all)[r.second].lines(r.language);
        for (std::size_t n = r.from; n <= r.to; ++n) {
            if (r.kinship == Kinship::same)
                EXPECT_EQ(a[n - 1], b[n - 1]) << r.first << " and " << r.second << " " << r.language << " line " << n;
            else
                EXPECT_NE(a[n - 1], b[n - 1]) << r.first << " and " << r.second << " " << r.language << " line " << n;
        }
    }
}

// Apart from the shared ranges above, no line of one bank stands in another.
TEST(ChapterOneShared, NoOtherLineStandsInTwoBanks) {
    const auto all = loadSevenBanks();
    ASSERT_TRUE(all);
    auto sharedAt = [](std::string_view bank, std::string_view language, std::size_t n) {
        return std::any_of(kShared.begin(), kShared.end(), [&](const SharedRange& r) {
            return r.kinship == Kinship::same && r.second == bank && r.language == language && n >= r.from && n <= r.to;
        });
    };
    for (const auto language : kLanguages) {
        std::map<std::string, std::string> firstSeen; // text -> where
        for (const BankForm& form : forms()) {
            const auto& lines = (*all)[form.bank].lines(language);
            for (std::size_t n = 1; n <= lines.size(); ++n) {
                const std::string where = std::string(form.bank) + " line " + std::to_string(n);
                const auto [it, fresh] = firstSeen.try_emplace(lines[n - 1], where);
                if (fresh || sharedAt(form.bank, language, n)) continue;
                if (it->second.starts_with(std::string(form.bank) + " ")) continue; // within a bank: its own test
                ADD_FAILURE() << show(std::string(form.bank), language, n, lines[n - 1]) << " also stands at "
                              << it->second;
            }
        }
    }
}

TEST(ChapterOneShared, ShortestLineHasSevenCharacters) {
    const auto all = loadSevenBanks();
    ASSERT_TRUE(all);
    std::size_t shortest = std::numeric_limits<std::size_t>::max();
    for (const auto& [name, bank] : all->banks)
        for (const auto language : kLanguages)
            for (const auto& line : bank.lines(language)) shortest = std::min(shortest, length(line));
    EXPECT_EQ(shortest, kShortestLine);
}

// The last line of nodes 8 and 9 is a short spoken sentence and then, in angle brackets, what the
// player is to do with the six buttons that come with it; no other line talks to the player.
TEST(ChapterOneShared, OnlyTheSixChoicesCloseWithAnInstruction) {
    const auto all = loadSevenBanks();
    ASSERT_TRUE(all);
    for (const auto& [name, bank] : all->banks)
        for (const auto language : kLanguages) {
            const auto& lines = bank.lines(language);
            for (std::size_t n = 1; n <= lines.size(); ++n) {
                const std::u32string line = chars(lines[n - 1]);
                const bool choosing = (name == "TextEight" || name == "TextNine") && n == lines.size();
                if (!choosing) {
                    EXPECT_EQ(line.find_first_of(U"<>"), std::u32string::npos) << show(name, language, n, lines[n - 1]);
                    continue;
                }
                const auto open = line.find(U" <");
                ASSERT_NE(open, std::u32string::npos) << show(name, language, n, lines[n - 1]) << " has no instruction";
                const std::u32string spoken = line.substr(0, open), instruction = line.substr(open + 1);
                EXPECT_TRUE(closesItsSentence(lines[n - 1].substr(0, lines[n - 1].find(" <"))))
                    << show(name, language, n, lines[n - 1]) << ": the spoken sentence should end first";
                EXPECT_LE(spoken.size(), 30u) << show(name, language, n, lines[n - 1]) << ": the spoken part is short";
                EXPECT_EQ(instruction.back(), U'>') << show(name, language, n, lines[n - 1]);
                EXPECT_EQ(instruction.find_first_of(U"<>", 1), instruction.size() - 1) << show(name, language, n, lines[n - 1]);
                EXPECT_GT(instruction.size(), 2u) << show(name, language, n, lines[n - 1]);
            }
        }
}

// Nodes 10 to 15 play the same eight lines with a different friend turning the key, so the words
// may name none of the six.
TEST(ChapterOneShared, TheLastLinesNameNoFriend) {
    const auto bank = loadOrFail("TextTen");
    ASSERT_TRUE(bank);
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        for (std::size_t n = 1; n <= lines.size(); ++n)
            for (const Friend& f : kFriends)
                EXPECT_FALSE(mentions(lines[n - 1], language == "ru" ? f.ru : f.en))
                    << show(bank->name, language, n, lines[n - 1]) << " names " << f.en;
    }
}

// Before the choice of road, nodes 2 and 3 ask for the three roads in the order in which their
// buttons then stand from the top of the screen: the river (b3, y 896), the tower (b5, waiting
// at y 1024) and the railway (b4, y 1152).
TEST(ChapterOneShared, TheChoiceOfRoadsNamesThemInTheOrderOfTheButtons) {
    const auto all = loadSevenBanks();
    ASSERT_TRUE(all);
    struct Road {
        std::u32string_view ru, en;
    };
    constexpr std::array<Road, 3> kFromTheTop{{{U"рек", U"river"}, {U"башн", U"tower"}, {U"железн", U"railway"}}};
    for (const std::string_view bank : {"TextTwo", "TextThree"})
        for (const auto language : kLanguages) {
            const std::string& question = (*all)[bank].lines(language)[30];
            const std::u32string line = chars(question);
            std::size_t last = 0;
            for (const Road& road : kFromTheTop) {
                const std::size_t at = line.find(language == "ru" ? road.ru : road.en);
                ASSERT_NE(at, std::u32string::npos) << show(std::string(bank), language, 31, question);
                EXPECT_GE(at, last) << show(std::string(bank), language, 31, question)
                                    << ": the roads are not named in the order of the buttons";
                last = at;
            }
        }
}

// At the crossroads Julie quotes the clockmaker's letter; the quoted words are the letter's own
// (node 1, lines 11 to 18).
TEST(ChapterOneShared, TheLetterIsQuotedInItsOwnWords) {
    const auto all = loadSevenBanks();
    ASSERT_TRUE(all);
    for (const auto language : kLanguages) {
        const std::string& quoting = (*all)["TextSeven"].lines(language)[4];
        const std::u32string line = chars(quoting);
        const std::u32string_view open = language == "ru" ? U"«" : U"“", close = language == "ru" ? U"»" : U"”";
        const std::size_t from = line.find(open), to = line.find(close);
        ASSERT_TRUE(from != std::u32string::npos && to != std::u32string::npos && from < to)
            << show("TextSeven", language, 5, quoting) << " quotes nothing";
        const std::u32string quoted = line.substr(from + 1, to - from - 1);
        std::u32string letter;
        for (std::size_t n = 11; n <= 18; ++n) letter += chars((*all)["TextOne"].lines(language)[n - 1]) + U" ";
        EXPECT_NE(letter.find(quoted), std::u32string::npos)
            << show("TextSeven", language, 5, quoting) << ": the letter does not say so";
    }
}

// ---------------------------------------------------------------------------------------------
// A broken bank file fails with its name, whatever is wrong with it

class ChapterOneBankFile : public testing::TestWithParam<BrokenFile> {};

TEST_P(ChapterOneBankFile, BrokenFileFailsNamingIt) {
    expectBrokenBankFailsNamingIt(GetParam(), "TextOne", "chapter-one-lines");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChapterOneBankFile,
    testing::Values(BrokenFile{"missing", ""}, BrokenFile{"notJson", "{ \"bank\": \"TextOne\", \"lines\": [ "},
                    BrokenFile{"notAnObject", "[]"}, BrokenFile{"noLines", R"({ "bank": "TextOne" })"},
                    BrokenFile{"linesNotArray", R"({ "bank": "TextOne", "lines": {} })"},
                    BrokenFile{"otherBank", R"({ "bank": "TextTwo", "lines": [] })"},
                    BrokenFile{"lineNotObject", R"({ "bank": "TextOne", "lines": [ "Эй!" ] })"},
                    BrokenFile{"noRussian", R"({ "bank": "TextOne", "lines": [ { "en": "Hey!" } ] })"},
                    BrokenFile{"numberText", R"({ "bank": "TextOne", "lines": [ { "ru": "Эй!", "en": 7 } ] })"},
                    BrokenFile{"badUtf8", "{ \"bank\": \"TextOne\", \"lines\": [ { \"ru\": \"\xD0\", \"en\": \"Hey!\" } ] }"},
                    BrokenFile{"cutUtf8", "{ \"bank\": \"TextOne\", \"lines\": [ { \"ru\": \"\xE2\x80\", \"en\": \"Hey!\" } ] }"}),
    brokenFileName);

TEST(ChapterOneBankFile, CountsCharactersNotBytes) {
    EXPECT_EQ(length("Слышите?"), 8u);
    EXPECT_EQ(length("Listen!"), 7u);
    EXPECT_EQ(length("«Вам шестерым»…"), 15u);
    EXPECT_EQ(length("“Six keys”"), 10u);
}

TEST(ChapterOneBankFile, ContinuationAndClosingAreReadFromTheWords) {
    EXPECT_TRUE(carriesOn("и записка."));
    EXPECT_TRUE(carriesOn("ёлка"));
    EXPECT_TRUE(carriesOn("and a note."));
    EXPECT_FALSE(carriesOn("«Если собьётесь с пути, спросите Веру»."));
    EXPECT_FALSE(carriesOn("…a notebook"));
    EXPECT_TRUE(closesItsSentence("“If you lose your way, ask Vera.”"));
    EXPECT_TRUE(closesItsSentence("Ну, была не была…"));
    EXPECT_TRUE(closesItsSentence("Enough talking. <Choose who will make the wish>"));
    EXPECT_FALSE(closesItsSentence("как цифры на старом циферблате,"));
    EXPECT_FALSE(closesItsSentence("Тогда я исправлю"));
    EXPECT_TRUE(mentions("Алексу видней.", "Алекс"));
    EXPECT_FALSE(mentions("Sudden light!", "Den"));
}

// ---------------------------------------------------------------------------------------------
// The words on the choice buttons

struct ButtonChapter {
    const char* key;
    int buttons;
};
constexpr std::array<ButtonChapter, 2> kButtonChapters{{{"chapterOne", 15}, {"chapterTwo", 37}}};

// Chapter one's b8 to b13 are drawn 420 x 90 and each names one friend; the other buttons are drawn
// 540 x 100, or 420 x 90 on chapter two's six-choice screens, where the words may take two lines.
// Past these lengths the words would have to shrink below a readable size.
std::size_t longestLabel(std::string_view chapter, int button) {
    return chapter == "chapterOne" && button >= 8 && button <= 13 ? 16 : 22;
}

std::optional<nlohmann::json> loadButtonsOrFail() {
    std::string error;
    auto doc = readJson(contentFile("buttons.json"), error);
    if (!doc) ADD_FAILURE() << error;
    return doc;
}

TEST(ChapterOneButtons, EveryButtonHasShortWordsInBothLanguages) {
    const auto doc = loadButtonsOrFail();
    ASSERT_TRUE(doc);
    const std::string file = contentFile("buttons.json").string();
    ASSERT_TRUE(doc->is_object()) << file;
    for (const ButtonChapter& chapter : kButtonChapters) {
        ASSERT_TRUE(doc->contains(chapter.key) && (*doc)[chapter.key].is_object()) << file << ": no " << chapter.key;
        const auto& labels = (*doc)[chapter.key];
        EXPECT_EQ(labels.size(), static_cast<std::size_t>(chapter.buttons)) << file << ": " << chapter.key;
        for (int b = 1; b <= chapter.buttons; ++b) {
            const std::string id = "b" + std::to_string(b);
            const std::string where = file + ": " + chapter.key + "." + id;
            if (!labels.contains(id) || !labels[id].is_object()) {
                ADD_FAILURE() << where << " is missing";
                continue;
            }
            for (const auto language : kLanguages) {
                const std::string lang(language);
                if (!labels[id].contains(lang) || !labels[id][lang].is_string()) {
                    ADD_FAILURE() << where << " has no string \"" << lang << "\"";
                    continue;
                }
                const std::string words = labels[id][lang].get<std::string>();
                const auto spoken = toChars(words);
                ASSERT_TRUE(spoken) << where << " " << lang << " is not valid UTF-8";
                EXPECT_FALSE(spoken->empty()) << where << " " << lang;
                EXPECT_EQ(spoken->find_first_of(U"\n\r\t"), std::u32string::npos) << where << " " << lang;
                EXPECT_LE(spoken->size(), longestLabel(chapter.key, b)) << where << " " << lang << ": \"" << words << "\"";
            }
        }
    }
}

// Each of the six buttons of nodes 8 and 9 names the friend who then makes the wish: the button to
// node 9 + k is the one whose node opens with that friend's line.
TEST(ChapterOneButtons, SixChoicesNameTheFriendWhoMakesTheWish) {
    const auto doc = loadButtonsOrFail();
    ASSERT_TRUE(doc);
    struct Choice {
        const char* id;
        std::size_t friendIndex;
    };
    constexpr std::array<Choice, 6> kChoices{{{"b8", 0}, {"b9", 2}, {"b10", 3}, {"b11", 1}, {"b12", 5}, {"b13", 4}}};
    const auto labels = doc->value("chapterOne", nlohmann::json::object());
    for (const Choice& choice : kChoices)
        for (const auto language : kLanguages) {
            const std::string lang(language);
            const std::string words = labels.value(choice.id, nlohmann::json::object()).value(lang, std::string{});
            const Friend& f = kFriends[choice.friendIndex];
            EXPECT_TRUE(mentions(words, language == "ru" ? f.ru : f.en))
                << "chapterOne." << choice.id << " " << lang << ": \"" << words << "\" should name " << f.en;
        }
}

// Chapter one's buttons carry the words of their choices: none keeps the neutral placeholder, and no
// two read alike (b14 and b15 lead to the same node, but are two ways of saying it).
TEST(ChapterOneButtons, ChapterOneLabelsAreRealAndDistinct) {
    const auto doc = loadButtonsOrFail();
    ASSERT_TRUE(doc);
    const auto labels = doc->value("chapterOne", nlohmann::json::object());
    for (const auto language : kLanguages) {
        const std::string lang(language);
        std::map<std::string, int> seen;
        for (int b = 1; b <= 15; ++b) {
            const std::string id = "b" + std::to_string(b);
            const std::string words = labels.value(id, nlohmann::json::object()).value(lang, std::string{});
            const std::string neutral = (language == "ru" ? "Выбор " : "Choice ") + std::to_string(b);
            EXPECT_NE(words, neutral) << "chapterOne." << id << " " << lang << " still has its placeholder";
            const auto [it, fresh] = seen.try_emplace(words, b);
            EXPECT_TRUE(fresh) << "chapterOne." << id << " " << lang << ": \"" << words << "\" is also on b" << it->second;
        }
    }
}

} // namespace
