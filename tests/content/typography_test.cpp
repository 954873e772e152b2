// The marks of the words, checked in every file a player reads: each line bank of both chapters
// (content/text/<Bank>.json, every line and every per-node variant) and every label of
// content/buttons.json. No straight ' or " stands anywhere: the apostrophe is ’. Russian quotes
// are « », with „ “ inside them; English quotes are “ ”, with ‘ ’ inside them, so a Russian text
// never holds ” nor a “ that closes no „, and an English text never holds « », „.

#include "contentFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace content_files;

// ---------------------------------------------------------------------------------------------
// The rule

// What is wrong with the marks of `text` in `language`, or nothing.
std::optional<std::string> markFault(std::string_view text, std::string_view language) {
    const std::u32string all = chars(text);
    bool insideLow = false; // a Russian „ waits for its “
    for (const char32_t c : all) {
        if (c == U'\'') return "a straight apostrophe ' (write ’)";
        if (c == U'"') return "a straight quote \"";
        if (language == "ru") {
            if (c == U'”') return "an English closing quote ” (Russian quotes are « »)";
            if (c == U'„') insideLow = true;
            if (c == U'“') {
                if (!insideLow) return "an English quote “ (Russian quotes are « », „ “ only inside them)";
                insideLow = false;
            }
        } else {
            if (c == U'«' || c == U'»') return "a guillemet « » (English quotes are “ ”)";
            if (c == U'„') return "a low quote „ (English quotes are “ ”)";
        }
    }
    if (insideLow) return "a „ that no “ closes";
    return std::nullopt;
}

struct MarkCase {
    const char* what;
    std::string_view language;
    std::string_view text;
    bool sound;
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.what; }

class TypographyRule : public testing::TestWithParam<MarkCase> {};

TEST_P(TypographyRule, TellsSoundMarksFromFaults) {
    const MarkCase& c = GetParam();
    const auto fault = markFault(c.text, c.language);
    EXPECT_EQ(!fault.has_value(), c.sound) << c.language << " \"" << c.text << "\": " << fault.value_or("sound");
}

INSTANTIATE_TEST_SUITE_P(
    Marks, TypographyRule,
    testing::Values(MarkCase{"ruGuillemets", "ru", "Или «Вера». Ведь это она его ждёт.", true},
                    MarkCase{"ruLowQuotesInside", "ru", "Он пишет: «Скажите „Домой“ и идите».", true},
                    MarkCase{"ruDashAndEllipsis", "ru", "«Домой» — самое очевидное слово…", true},
                    MarkCase{"ruStraightQuotes", "ru", "Или \"Вера\".", false},
                    MarkCase{"ruStraightApostrophe", "ru", "Д'Артаньян.", false},
                    MarkCase{"ruEnglishQuotes", "ru", "Или “Вера”.", false},
                    MarkCase{"ruEnglishClosingOnly", "ru", "Или «Вера”.", false},
                    MarkCase{"ruLowQuoteNeverClosed", "ru", "Он пишет: «Скажите „Домой».", false},
                    MarkCase{"enCurlyQuotes", "en", "Or “Vera”. She’s the one waiting for him.", true},
                    MarkCase{"enSingleInside", "en", "He says: “Write ‘Home’ and go.”", true},
                    MarkCase{"enStraightApostrophe", "en", "It's from him!", false},
                    MarkCase{"enStraightQuotes", "en", "I vote for \"Snacks\".", false},
                    MarkCase{"enGuillemets", "en", "I vote for «Snacks».", false},
                    MarkCase{"enLowQuote", "en", "He says: „Go home“.", false}),
    [](const testing::TestParamInfo<MarkCase>& row) { return std::string(row.param.what); });

// ---------------------------------------------------------------------------------------------
// Every file a player reads

// One text of a file in one language, with where it stands for failure messages.
struct Text {
    std::string language, words, where;
};

// The texts of one language of a bank line: one text, or one per node.
void collectLine(const nlohmann::json& value, const std::string& language, const std::string& where,
                 std::vector<Text>& out) {
    if (value.is_string()) {
        out.push_back({language, value.get<std::string>(), where});
        return;
    }
    ASSERT_TRUE(value.is_object()) << where << " is neither a text nor texts by node";
    for (const auto& [node, text] : value.items()) {
        ASSERT_TRUE(text.is_string()) << where << " for node " << node << " is no text";
        out.push_back({language, text.get<std::string>(), where + " for node " + node});
    }
}

std::vector<Text> bankTexts(const std::string& bank) {
    std::vector<Text> out;
    std::string error;
    const fs::path file = bankFile(bank);
    const auto lines = readBankLines(file, bank, error);
    if (!lines) {
        ADD_FAILURE() << error;
        return out;
    }
    std::size_t n = 0;
    for (const auto& line : *lines) {
        ++n;
        for (const auto language : kLanguages) {
            const std::string lang(language), where = whereIn(file, n, language);
            if (!line.is_object() || !line.contains(lang)) {
                ADD_FAILURE() << where << " is missing";
                continue;
            }
            collectLine(line[lang], lang, where, out);
        }
    }
    return out;
}

std::vector<Text> buttonTexts() {
    std::vector<Text> out;
    std::string error;
    const fs::path file = contentFile("buttons.json");
    const auto doc = readJson(file, error);
    if (!doc) {
        ADD_FAILURE() << error;
        return out;
    }
    if (!doc->is_object()) {
        ADD_FAILURE() << file << ": expected the chapters' labels";
        return out;
    }
    for (const auto& [chapter, labels] : doc->items())
        for (const auto& [button, words] : labels.items())
            for (const auto language : kLanguages) {
                const std::string lang(language), where = file.string() + ": " + chapter + "." + button + " " + lang;
                if (!words.is_object() || !words.contains(lang) || !words[lang].is_string()) {
                    ADD_FAILURE() << where << " is missing";
                    continue;
                }
                out.push_back({lang, words[lang].get<std::string>(), where});
            }
    return out;
}

// The bank files of both chapters, chapter one's ten and chapter two's twenty-six.
constexpr std::array<std::string_view, 36> kBanks{
    "TextOne",         "TextTwo",           "TextThree",        "TextFour",          "TextFive",
    "TextSix",         "TextSeven",         "TextEight",        "TextNine",          "TextTen",
    "TextOneG2",       "TextTwoG2",         "TextThreeG2",      "TextFourG2",        "TextFiveG2",
    "TextSixG2",       "TextSevenG2",       "TextEightG2",      "TextNineG2",        "TextTenG2",
    "TextElevenG2",    "TextTvelweG2",      "TextThirteenG2",   "TextFourteenG2",    "TextFifteenG2",
    "TextSixteenG2",   "TextSeventeenG2",   "TextEighteenG2",   "TextNineteenG2",    "TextTwentyG2",
    "TextTwentyOneG2", "TextTwentyTwoG2",   "TextTwentyThreeG2", "TextTwentyFourG2", "TextTwentyFiveG2",
    "TextTwentySixG2",
};
constexpr std::string_view kButtons = "buttons";

class Typography : public testing::TestWithParam<std::string_view> {};

TEST_P(Typography, EveryTextUsesTheLanguagesOwnMarks) {
    const std::string name(GetParam());
    const std::vector<Text> texts = name == kButtons ? buttonTexts() : bankTexts(name);
    EXPECT_FALSE(texts.empty()) << name << " holds no text";
    for (const Text& t : texts)
        if (const auto fault = markFault(t.words, t.language))
            ADD_FAILURE() << t.where << ": \"" << t.words << "\" holds " << *fault;
}

std::vector<std::string_view> everyFile() {
    std::vector<std::string_view> all(kBanks.begin(), kBanks.end());
    all.push_back(kButtons);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Files, Typography, testing::ValuesIn(everyFile()),
                         [](const testing::TestParamInfo<std::string_view>& row) { return std::string(row.param); });

// A bank file added to content/text/ is read by the player, so it is checked here too.
TEST(TypographyFiles, TheTableHoldsEveryBankFile) {
    std::set<std::string> listed(kBanks.begin(), kBanks.end()), found;
    for (const auto& entry : fs::directory_iterator(contentFile("text")))
        if (entry.path().extension() == ".json") found.insert(entry.path().stem().string());
    EXPECT_EQ(found, listed);
}

} // namespace
