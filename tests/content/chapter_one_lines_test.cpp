// The words of chapter one outside the three long roads, checked as files: content/text/TextOne.json,
// TextTwo, TextThree, TextSeven, TextEight, TextNine and TextTen against the form their banks must keep
// (so that a line saved in one language shows the same line in the other, the lines that alternative
// nodes share stay the same strings, and every line fits the line-text box), and content/buttons.json,
// the words that the asset generator letters onto the choice buttons of both chapters.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Reading the files

// UTF-8 into code points; nothing for a malformed sequence. Lengths are counted in characters, so a
// Russian letter counts one, not two.
std::optional<std::u32string> toChars(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07u;
        } else {
            return std::nullopt;
        }
        if (i + extra >= text.size()) return std::nullopt; // cut off inside a character
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        static constexpr std::array<char32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// For text that has passed the reading of its file, which rejects bad UTF-8.
std::u32string chars(std::string_view text) { return toChars(text).value_or(U""); }
std::size_t length(std::string_view text) { return chars(text).size(); }

struct Bank {
    std::string name;
    std::vector<std::string> ru, en; // line n is ru[n - 1] and en[n - 1]

    const std::vector<std::string>& lines(std::string_view language) const { return language == "ru" ? ru : en; }
};

std::optional<nlohmann::json> readJson(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened (missing?)";
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
}

// Reads one bank file; on any fault the message names the file and what is wrong with it.
std::optional<Bank> readBank(const fs::path& file, std::string_view expectedName, std::string& error) {
    const auto doc = readJson(file, error);
    if (!doc) return std::nullopt;
    const std::string where = file.string();
    if (!doc->is_object() || !doc->contains("bank") || !(*doc)["bank"].is_string() || !doc->contains("lines") ||
        !(*doc)["lines"].is_array()) {
        error = where + ": expected an object with a string \"bank\" and an array \"lines\"";
        return std::nullopt;
    }
    Bank bank;
    bank.name = (*doc)["bank"].get<std::string>();
    if (bank.name != expectedName) {
        error = where + ": names the bank \"" + bank.name + "\", expected \"" + std::string(expectedName) + "\"";
        return std::nullopt;
    }
    std::size_t n = 0;
    for (const auto& line : (*doc)["lines"]) {
        ++n;
        for (const char* language : {"ru", "en"}) {
            if (!line.is_object() || !line.contains(language) || !line[language].is_string()) {
                error = where + ": line " + std::to_string(n) + " has no string \"" + language + "\"";
                return std::nullopt;
            }
            std::string text = line[language].get<std::string>();
            if (!toChars(text)) {
                error = where + ": line " + std::to_string(n) + " \"" + language + "\" is not valid UTF-8";
                return std::nullopt;
            }
            (std::string_view(language) == "ru" ? bank.ru : bank.en).push_back(std::move(text));
        }
    }
    return bank;
}

fs::path contentFile(const std::string& relative) { return fs::path(CROSSROADS_SOURCE_DIR) / "content" / relative; }
fs::path bankFile(std::string_view name) { return contentFile("text/" + std::string(name) + ".json"); }

// Every test reads its files afresh, so that each test that needs a broken file fails by itself,
// with the file's name.
std::optional<Bank> loadOrFail(std::string_view name) {
    std::string error;
    auto bank = readBank(bankFile(name), name, error);
    if (!bank) ADD_FAILURE() << error;
    return bank;
}

std::string show(const std::string& bank, std::string_view language, std::size_t n, const std::string& text) {
    return bank + " " + std::string(language) + " line " + std::to_string(n) + ": \"" + text + "\"";
}

constexpr std::array<std::string_view, 2> kLanguages{"ru", "en"};

// ---------------------------------------------------------------------------------------------
// The six friends and who speaks each line

struct Friend {
    std::string_view en, ru;
};
// In the order of their faces: 1-3 Alex, 4-6 Julie, 7-9 Muni, 10-12 Den, 13-15 Doni, 16-18 Wil.
constexpr std::array<Friend, 6> kFriends{{
    {"Alex", "Алекс"}, {"Julie", "Жули"}, {"Muni", "Муни"}, {"Den", "Дэн"}, {"Doni", "Дони"}, {"Wil", "Уил"},
}};

std::size_t friendOf(int face) { return static_cast<std::size_t>(face - 1) / 3; }

// "10x2 13" -> {10, 10, 13}
std::vector<int> faces(std::string_view table) {
    std::vector<int> out;
    std::istringstream in{std::string(table)};
    std::string entry;
    while (in >> entry) {
        const auto x = entry.find('x');
        const int face = std::stoi(entry.substr(0, x));
        const int count = x == std::string::npos ? 1 : std::stoi(entry.substr(x + 1));
        out.insert(out.end(), static_cast<std::size_t>(count), face);
    }
    return out;
}

bool isLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x400 && c <= 0x45F);
}
bool isSmallLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0x430 && c <= 0x45F); }

// A continuation line carries on the sentence of the line before it, so it opens with a small letter.
bool carriesOn(std::string_view line) {
    const std::u32string spoken = chars(line);
    return !spoken.empty() && isSmallLetter(spoken.front());
}

// A sentence ends in . ! ? or …, perhaps inside closing quotes; the closing instruction to the player
// ends in its angle bracket.
bool closesItsSentence(std::string_view line) {
    std::u32string_view rest(chars(line));
    while (!rest.empty() && std::u32string_view(U"\"»”)").find(rest.back()) != std::u32string_view::npos)
        rest.remove_suffix(1);
    return !rest.empty() && std::u32string_view(U".!?…>").find(rest.back()) != std::u32string_view::npos;
}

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

double median(std::vector<std::size_t> lengths) {
    std::sort(lengths.begin(), lengths.end());
    const std::size_t mid = lengths.size() / 2;
    if (lengths.size() % 2 == 1) return static_cast<double>(lengths[mid]);
    return (static_cast<double>(lengths[mid - 1]) + static_cast<double>(lengths[mid])) / 2.0;
}

// ---------------------------------------------------------------------------------------------
// Per bank: the number of lines, their shape, their lengths and the lines that run on

class ChapterOneBank : public testing::TestWithParam<BankForm> {};

TEST_P(ChapterOneBank, HoldsItsLinesInBothLanguages) {
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->ru.size(), form.lines) << bankFile(form.bank);
    EXPECT_EQ(bank->en.size(), form.lines) << bankFile(form.bank);
    for (const auto table : form.speakers) EXPECT_EQ(faces(table).size(), form.lines) << "speaker table of " << form.bank;
}

TEST_P(ChapterOneBank, EveryLineIsOneSpokenString) {
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        for (std::size_t n = 1; n <= lines.size(); ++n) {
            const std::string& text = lines[n - 1];
            const std::u32string spoken = chars(text);
            const std::string where = show(bank->name, language, n, text);
            ASSERT_FALSE(spoken.empty()) << where << " is empty";
            EXPECT_EQ(spoken.find_first_of(U"\n\r\t\u2028\u2029"), std::u32string::npos) << where << " holds a line break";
            EXPECT_NE(spoken.front(), U' ') << where;
            EXPECT_NE(spoken.back(), U' ') << where;
            EXPECT_EQ(spoken.find(U"  "), std::u32string::npos) << where << " holds a double space";
            EXPECT_NE(spoken.find_first_not_of(U".… "), std::u32string::npos) << where << " is dots alone";
            // The cast shows who speaks; a line never opens with its speaker's label.
            for (const Friend& f : kFriends)
                for (const std::string_view name : {f.en, f.ru}) {
                    std::string_view rest(text);
                    if (!rest.starts_with(name)) continue;
                    rest.remove_prefix(name.size());
                    while (rest.starts_with(' ')) rest.remove_prefix(1);
                    EXPECT_FALSE(rest.starts_with(':')) << where << " carries a speaker label";
                }
        }
    }
}

TEST_P(ChapterOneBank, LengthsKeepTheForm) {
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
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
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        const std::size_t want = language == "ru" ? form.ru.continuations : form.en.continuations;
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), carriesOn)), want)
            << bank->name << " " << language << ": continuation lines";
        ASSERT_FALSE(lines.empty());
        EXPECT_FALSE(carriesOn(lines.front())) << show(bank->name, language, 1, lines.front())
                                               << ": the first line has no sentence to carry on";

        for (std::size_t n = 1; n <= lines.size(); ++n) {
            const bool nextRunsOn = n < lines.size() && carriesOn(lines[n]);
            EXPECT_EQ(closesItsSentence(lines[n - 1]), !nextRunsOn)
                << show(bank->name, language, n, lines[n - 1])
                << (nextRunsOn ? " should leave its sentence open for the next line"
                               : " should close its sentence: the next line does not carry it on");
            if (n < 2 || !carriesOn(lines[n - 1])) continue;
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
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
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
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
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

// ---------------------------------------------------------------------------------------------
// Across the seven banks

struct SevenBanks {
    std::map<std::string, Bank, std::less<>> banks;
    const Bank& operator[](std::string_view name) const { return banks.find(name)->second; }
};

std::optional<SevenBanks> loadSevenBanks() {
    SevenBanks all;
    for (const BankForm& form : forms()) {
        auto bank = loadOrFail(form.bank);
        if (!bank) return std::nullopt;
        if (bank->ru.size() != form.lines || bank->en.size() != form.lines) {
            ADD_FAILURE() << bankFile(form.bank) << ": expected " << form.lines << " lines in both languages";
            return std::nullopt;
        }
        all.banks.emplace(std::string(form.bank), std::move(*bank));
    }
    return all;
}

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

// ---------------------------------------------------------------------------------------------
// A broken bank file fails with its name, whatever is wrong with it

struct BrokenFile {
    const char* what;
    std::string text; // empty: the file is not there at all
};

void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.what; }

fs::path scratchFolder(const std::string& what) {
    const fs::path dir =
        fs::temp_directory_path() / ("chapter-one-lines-" + std::to_string(::getpid()) + "-" + what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

class ChapterOneBankFile : public testing::TestWithParam<BrokenFile> {};

TEST_P(ChapterOneBankFile, BrokenFileFailsNamingIt) {
    const fs::path dir = scratchFolder(GetParam().what);
    const fs::path file = dir / "TextOne.json";
    if (!GetParam().text.empty()) std::ofstream(file, std::ios::binary) << GetParam().text;

    std::string error;
    EXPECT_FALSE(readBank(file, "TextOne", error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    fs::remove_all(dir);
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
    [](const testing::TestParamInfo<BrokenFile>& row) { return std::string(row.param.what); });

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

// Chapter one's b8 to b13 are drawn 420 x 90, every other button 540 x 100: past these lengths the
// words would have to shrink below a readable size.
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
