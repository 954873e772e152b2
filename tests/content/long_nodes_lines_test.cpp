// The words of the three long roads of chapter one (the clock tower, the river and the old railway),
// checked as files: content/text/TextFour.json, TextFive.json and TextSix.json against the form that
// their banks must keep, so that a line saved in one language shows the same line in the other, the
// repeated lines of the three roads stay the same strings, and every line fits the line-text box.

#include "contentFiles.h"
#include "support/theStory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace content_files;

// ---------------------------------------------------------------------------------------------
// The form of the three banks

// Lengths in characters; `longestAt` and `shortestAt` are line numbers from 1. The longest and the
// shortest line are each the only line of its length, so no other line is longer or shorter.
struct LanguageForm {
    double median;
    std::size_t longest, longestAt;
    std::size_t shortest, shortestAt;
};

struct BankForm {
    std::string_view bank;
    std::size_t lines;
    LanguageForm ru, en;
    std::vector<std::size_t> continuations; // the same line numbers in both languages
    std::string_view speakers;              // faces of lines 1 to L, as the node's dialogue script has them
};

const std::vector<BankForm>& forms() {
    static const std::vector<BankForm> kForms{
        {"TextFour", 41, {42, 86, 39, 5, 41}, {42, 104, 39, 4, 41}, {8, 14},
         "4 16x2 7 18 10 4x2 18 5 17 6 13x2 17 6 13 4 13x3 4 16 4 11 2 4 7 4 7 10 9 13 15 4 16 13 16 7 10 3"},
        {"TextFive", 34, {36.5, 78, 8, 5, 34}, {33.5, 78, 16, 4, 34}, {25},
         "1 4x2 13 5 15 10 1 16 13 16 1 6 7 17 13 17 13 5 7 2 13 16 4x2 16 4 3 13 16 7x2 10 3"},
        {"TextSix", 60, {41, 86, 58, 5, 60}, {39, 104, 58, 4, 60}, {20, 27, 33},
         "16x2 7 1 10 3x2 4 3 16x2 1 13 9 13 15 4 16 4 5 16x2 7 18 10 4x2 18 5 17 6 13x2 17 6 13 4 13x3 4 16 4 "
         "11 2 4 7 4 7 10 9 13 15 4 16 13 16 7 10 3"},
    };
    return kForms;
}

// Failures name the bank, not its bytes.
void PrintTo(const BankForm& form, std::ostream* out) { *out << form.bank; }

constexpr double kMedianSlack = 2.0;

// A sentence ends in . ! ? or …, perhaps inside closing quotes; no line of the roads talks to the player.
constexpr std::u32string_view kSentenceEnds = U".!?…";

// ---------------------------------------------------------------------------------------------
// Per bank: the number of lines, their shape, their lengths and the lines that run on

class LongNodeBank : public BankTest<BankForm> {};

TEST_P(LongNodeBank, HoldsItsLinesInBothLanguages) {
    EXPECT_EQ(bank->ru.size(), form.lines) << bankFile(form.bank);
    EXPECT_EQ(bank->en.size(), form.lines) << bankFile(form.bank);
    EXPECT_EQ(faces(form.speakers).size(), form.lines) << "speaker table of " << form.bank;
}

TEST_P(LongNodeBank, EveryLineIsOneSpokenString) {
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        for (std::size_t n = 1; n <= lines.size(); ++n) {
            const std::string& text = lines[n - 1];
            const std::u32string spoken = chars(text);
            const std::string where = show(bank->name, language, n, text);
            EXPECT_FALSE(spoken.empty()) << where;
            if (spoken.empty()) continue;
            expectOneSpokenString(text, where);
            EXPECT_EQ(spoken.find_first_of(U"<>"), std::u32string::npos) << where << " looks like an instruction";
        }
    }
}

TEST_P(LongNodeBank, LengthsKeepTheForm) {
    for (const auto language : kLanguages) {
        const LanguageForm& want = language == "ru" ? form.ru : form.en;
        const auto& lines = bank->lines(language);
        ASSERT_EQ(lines.size(), form.lines) << bank->name << " " << language;
        std::vector<std::size_t> lengths;
        for (const auto& line : lines) lengths.push_back(length(line));
        const std::string what = bank->name + " " + std::string(language);

        EXPECT_EQ(lengths[want.longestAt - 1], want.longest) << show(bank->name, language, want.longestAt, lines[want.longestAt - 1]);
        EXPECT_EQ(lengths[want.shortestAt - 1], want.shortest) << show(bank->name, language, want.shortestAt, lines[want.shortestAt - 1]);
        for (std::size_t n = 1; n <= lengths.size(); ++n) {
            if (n != want.longestAt) {
                EXPECT_LT(lengths[n - 1], want.longest) << show(bank->name, language, n, lines[n - 1])
                                                        << " is as long as the longest line, or longer";
            }
            if (n != want.shortestAt) {
                EXPECT_GT(lengths[n - 1], want.shortest) << show(bank->name, language, n, lines[n - 1])
                                                         << " is as short as the shortest line, or shorter";
            }
        }

        EXPECT_NEAR(median(lengths), want.median, kMedianSlack) << what << " median length";
    }
}

TEST_P(LongNodeBank, OnlyTheStatedLinesRunOnFromTheLineBefore) {
    const std::vector<int> speakers = faces(form.speakers);
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        std::vector<std::size_t> continuations;
        for (std::size_t n = 1; n <= lines.size(); ++n)
            if (carriesOn(lines[n - 1])) continuations.push_back(n);
        EXPECT_EQ(continuations, form.continuations) << bank->name << " " << language << ": continuation lines";
        expectSentencesCloseUnlessCarriedOn(*bank, language, kSentenceEnds);
    }
    // A sentence that runs on is said by one speaker, whatever portrait the speaker shows.
    for (const std::size_t n : form.continuations) {
        ASSERT_GE(n, 2u);
        ASSERT_LE(n, speakers.size());
        EXPECT_EQ(friendOf(speakers[n - 2]), friendOf(speakers[n - 1])) << form.bank << " line " << n;
    }
}

TEST_P(LongNodeBank, NoFriendCallsOutToThemselves) {
    const std::vector<int> speakers = faces(form.speakers);
    ASSERT_EQ(speakers.size(), bank->en.size());
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        for (std::size_t n = 1; n <= lines.size(); ++n) {
            const Friend& speaker = kFriends[friendOf(speakers[n - 1])];
            const std::string_view name = language == "ru" ? speaker.ru : speaker.en;
            EXPECT_FALSE(std::string_view(lines[n - 1]).starts_with(std::string(name) + ","))
                << show(bank->name, language, n, lines[n - 1]) << " is spoken by " << speaker.en;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ChapterOne, LongNodeBank, testing::ValuesIn(forms()),
                         [](const testing::TestParamInfo<BankForm>& row) { return std::string(row.param.bank); });

// The speakers the words are checked against are the story's: nodes 4, 5 and 6.
TEST(LongNodeSpeakers, AreTheStorysSpeakerTables) {
    const int nodes[] = {4, 5, 6};
    ASSERT_EQ(forms().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& node = story_testing::facts(nodes[k]);
        EXPECT_EQ(node.bank, "scenes.text." + std::string(forms()[k].bank));
        EXPECT_EQ(faces(forms()[k].speakers), faces(node.speakers)) << "node " << nodes[k];
    }
}

// ---------------------------------------------------------------------------------------------
// Across the three banks: the lines that the roads share, and no others

// Where a repeated line comes from: lines `first` to `last` of `bank` are the lines of `source`
// from `sourceFirst` on, the same strings in both languages.
struct Repeat {
    std::string_view bank;
    std::size_t first, last;
    std::string_view source;
    std::size_t sourceFirst;
};

// Node 4 is the source of every repeat: the railway joins the tower road at its line 21, all
// three roads close alike, and the ticking heard in the woods is the one heard again in the tower.
constexpr std::array<Repeat, 5> kRepeats{{
    {"TextFive", 29, 30, "TextFour", 37},
    {"TextFive", 33, 34, "TextFour", 40},
    {"TextSix", 14, 16, "TextFour", 32},
    {"TextSix", 18, 18, "TextFour", 36},
    {"TextSix", 21, 60, "TextFour", 2},
}};

// Wil's joke on arrival by the railway: one word and the punctuation differ in English.
constexpr std::string_view kVariantBank = "TextSix";
constexpr std::size_t kVariantLine = 30;

using LineId = std::pair<std::string, std::size_t>;

LineId origin(const std::string& bank, std::size_t n, std::string_view language) {
    if (bank == kVariantBank && n == kVariantLine && language == "en") return {bank, n};
    for (const Repeat& r : kRepeats)
        if (bank == r.bank && n >= r.first && n <= r.last) return {std::string(r.source), r.sourceFirst + (n - r.first)};
    return {bank, n};
}

std::optional<Banks> loadThreeRoads() { return loadAllOrFail(forms()); }

TEST(LongNodeRepeats, SharedLinesAreTheSameStrings) {
    const auto roads = loadThreeRoads();
    ASSERT_TRUE(roads);
    for (const auto& [name, bank] : roads->banks) {
        for (const auto language : kLanguages) {
            const auto& lines = bank.lines(language);
            for (std::size_t n = 1; n <= lines.size(); ++n) {
                const auto [source, m] = origin(name, n, language);
                if (source == name && m == n) continue;
                EXPECT_EQ(lines[n - 1], (*roads)[source].lines(language)[m - 1])
                    << name << " " << language << " line " << n << " repeats " << source << " line " << m;
            }
        }
    }
}

TEST(LongNodeRepeats, NoOtherLineIsRepeated) {
    const auto roads = loadThreeRoads();
    ASSERT_TRUE(roads);
    for (const auto language : kLanguages) {
        std::map<std::string, std::pair<LineId, LineId>> firstSeen; // text -> (origin, where first met)
        for (const auto& [name, bank] : roads->banks) {
            const auto& lines = bank.lines(language);
            for (std::size_t n = 1; n <= lines.size(); ++n) {
                const LineId from = origin(name, n, language);
                const auto [it, fresh] = firstSeen.try_emplace(lines[n - 1], from, LineId{name, n});
                if (!fresh) {
                    EXPECT_EQ(it->second.first, from)
                        << show(name, language, n, lines[n - 1]) << " also stands at " << it->second.second.first
                        << " line " << it->second.second.second;
                }
            }
        }
    }
}

// Splits a line into its words and its punctuation marks, in order.
std::pair<std::vector<std::u32string>, std::u32string> wordsAndMarks(const std::string& line) {
    std::vector<std::u32string> words;
    std::u32string marks, word;
    for (const char32_t c : chars(line)) {
        const bool letter = isLetter(c) || (c >= U'0' && c <= U'9') || c == U'\'';
        if (letter) {
            word.push_back(c);
            continue;
        }
        if (!word.empty()) words.push_back(std::exchange(word, {}));
        if (c != U' ') marks.push_back(c);
    }
    if (!word.empty()) words.push_back(word);
    return {words, marks};
}

TEST(LongNodeRepeats, RailwayVariesOneTowerLineInEnglishOnly) {
    const auto roads = loadThreeRoads();
    ASSERT_TRUE(roads);
    const std::size_t towerLine = origin(std::string(kVariantBank), kVariantLine, "ru").second;
    const std::string& tower = (*roads)["TextFour"].en[towerLine - 1];
    const std::string& railway = (*roads)[std::string(kVariantBank)].en[kVariantLine - 1];
    EXPECT_EQ((*roads)[std::string(kVariantBank)].ru[kVariantLine - 1], (*roads)["TextFour"].ru[towerLine - 1]);
    ASSERT_NE(railway, tower) << "TextSix en line 30 should vary TextFour en line " << towerLine;

    const auto [towerWords, towerMarks] = wordsAndMarks(tower);
    const auto [railwayWords, railwayMarks] = wordsAndMarks(railway);
    ASSERT_EQ(railwayWords.size(), towerWords.size()) << "\"" << railway << "\" vs \"" << tower << "\"";
    std::size_t otherWords = 0;
    for (std::size_t i = 0; i < towerWords.size(); ++i) otherWords += railwayWords[i] != towerWords[i] ? 1 : 0;
    EXPECT_EQ(otherWords, 1u) << "\"" << railway << "\" vs \"" << tower << "\"";
    EXPECT_NE(railwayMarks, towerMarks) << "\"" << railway << "\" vs \"" << tower << "\"";
}

TEST(LongNodeRepeats, RailwayRunsTheTowerOpeningOnIntoItsOwnLine) {
    const auto roads = loadThreeRoads();
    ASSERT_TRUE(roads);
    const Bank& tower = (*roads)["TextFour"];
    const Bank& railway = (*roads)["TextSix"];
    for (const auto language : kLanguages) {
        const std::string& opening = tower.lines(language)[0];
        ASSERT_TRUE(opening.ends_with('.')) << show(tower.name, language, 1, opening);
        const std::string stem = opening.substr(0, opening.size() - 1);
        EXPECT_EQ(railway.lines(language)[18], language == "ru" ? stem + "," : stem)
            << "TextSix " << language << " line 19 against TextFour line 1";
    }
}

// No line of the three roads may stand in another chapter-one bank; the banks that are not
// written yet are left out, and with none of them present there is nothing to compare.
TEST(LongNodeRepeats, NoLineStandsInAnotherChapterOneBank) {
    const auto roads = loadThreeRoads();
    ASSERT_TRUE(roads);
    std::map<std::string, std::string> ours; // text -> where
    for (const auto& [name, bank] : roads->banks)
        for (const auto language : kLanguages)
            for (std::size_t n = 1; n <= bank.lines(language).size(); ++n)
                ours.try_emplace(bank.lines(language)[n - 1], name + " " + std::string(language) + " line " + std::to_string(n));

    std::size_t compared = 0;
    for (const std::string_view other : {"TextOne", "TextTwo", "TextThree", "TextSeven", "TextEight", "TextNine", "TextTen"}) {
        if (!fs::exists(bankFile(other))) continue;
        const auto bank = loadOrFail(other);
        if (!bank) continue;
        ++compared;
        for (const auto language : kLanguages)
            for (std::size_t n = 1; n <= bank->lines(language).size(); ++n) {
                const auto it = ours.find(bank->lines(language)[n - 1]);
                if (it != ours.end()) {
                    ADD_FAILURE() << show(bank->name, language, n, it->first) << " also stands at " << it->second;
                }
            }
    }
    if (compared == 0) GTEST_SKIP() << "no other chapter-one bank is written yet";
}

// ---------------------------------------------------------------------------------------------
// A broken file fails with its name, whatever is wrong with it

class LongNodeBankFile : public testing::TestWithParam<BrokenFile> {};

TEST_P(LongNodeBankFile, BrokenFileFailsNamingIt) {
    expectBrokenBankFailsNamingIt(GetParam(), "TextFour", "long-nodes-lines");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LongNodeBankFile,
    testing::Values(BrokenFile{"missing", ""}, BrokenFile{"notJson", "{ \"bank\": \"TextFour\", \"lines\": [ "},
                    BrokenFile{"noLines", R"({ "bank": "TextFour" })"},
                    BrokenFile{"otherBank", R"({ "bank": "TextFive", "lines": [] })"},
                    BrokenFile{"lineNotObject", R"({ "bank": "TextFour", "lines": [ "Идём!" ] })"},
                    BrokenFile{"noEnglish", R"({ "bank": "TextFour", "lines": [ { "ru": "Идём!" } ] })"},
                    BrokenFile{"numberText", R"({ "bank": "TextFour", "lines": [ { "ru": "Идём!", "en": 4 } ] })"},
                    BrokenFile{"badUtf8", "{ \"bank\": \"TextFour\", \"lines\": [ { \"ru\": \"\xD0\", \"en\": \"Run!\" } ] }"}),
    brokenFileName);

TEST(LongNodeBankFile, CountsCharactersNotBytes) {
    EXPECT_EQ(length("Идём!"), 5u);
    EXPECT_EQ(length("Run!"), 4u);
    EXPECT_EQ(length("«Только вместе»…"), 16u);
}

} // namespace
