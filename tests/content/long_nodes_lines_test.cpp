// The words of the three long roads of chapter one (the clock tower, the river and the old railway),
// checked as files: content/text/TextFour.json, TextFive.json and TextSix.json against the form that
// their banks must keep, so that a line saved in one language shows the same line in the other, the
// repeated lines of the three roads stay the same strings, and every line fits the line-text box.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Reading a bank file

struct Bank {
    std::string name;
    std::vector<std::string> ru; // line n is ru[n - 1]
    std::vector<std::string> en;

    const std::vector<std::string>& lines(std::string_view language) const {
        return language == "ru" ? ru : en;
    }
};

// Decodes UTF-8 into code points; nothing for a malformed sequence. Lengths of lines are counted in
// characters, so a Russian letter counts one, not two.
std::optional<std::u32string> decode(std::string_view text) {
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
        if (i + extra >= text.size()) return std::nullopt;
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

// The characters of a line that has passed the reading of its file (which rejects bad UTF-8).
std::u32string chars(std::string_view text) { return decode(text).value_or(U""); }

std::size_t length(std::string_view text) { return chars(text).size(); }

// Reads one bank file; on any fault the message names the file and what is wrong with it.
std::optional<Bank> readBank(const fs::path& file, std::string_view expectedName, std::string& error) {
    const std::string where = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = where + ": cannot be opened (missing?)";
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::exception& e) {
        error = where + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("bank") || !doc["bank"].is_string() || !doc.contains("lines") ||
        !doc["lines"].is_array()) {
        error = where + ": expected an object with a string \"bank\" and an array \"lines\"";
        return std::nullopt;
    }
    Bank bank;
    bank.name = doc["bank"].get<std::string>();
    if (bank.name != expectedName) {
        error = where + ": names the bank \"" + bank.name + "\", expected \"" + std::string(expectedName) + "\"";
        return std::nullopt;
    }
    std::size_t n = 0;
    for (const auto& line : doc["lines"]) {
        ++n;
        for (const char* language : {"ru", "en"}) {
            if (!line.is_object() || !line.contains(language) || !line[language].is_string()) {
                error = where + ": line " + std::to_string(n) + " has no string \"" + language + "\"";
                return std::nullopt;
            }
            const std::string text = line[language].get<std::string>();
            if (!decode(text)) {
                error = where + ": line " + std::to_string(n) + " \"" + language + "\" is not valid UTF-8";
                return std::nullopt;
            }
            (std::string_view(language) == "ru" ? bank.ru : bank.en).push_back(text);
        }
    }
    return bank;
}

fs::path bankFile(std::string_view name) {
    return fs::path(CROSSROADS_SOURCE_DIR) / "content" / "text" / (std::string(name) + ".json");
}

// Each test reads the files afresh, so that every test that needs a broken file fails by itself
// with the file's name.
std::optional<Bank> loadOrFail(std::string_view name) {
    std::string error;
    auto bank = readBank(bankFile(name), name, error);
    if (!bank) ADD_FAILURE() << error;
    return bank;
}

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
constexpr std::array<std::string_view, 2> kLanguages{"ru", "en"};

// The six friends, in the order of their faces (1-3, 4-6, ... 16-18), by name in both languages.
struct Friend {
    std::string_view en, ru;
};
constexpr std::array<Friend, 6> kFriends{{
    {"Alex", "Алекс"}, {"Julie", "Жули"}, {"Muni", "Муни"}, {"Den", "Дэн"}, {"Doni", "Дони"}, {"Wil", "Уил"},
}};

// "16x2 7" -> {16, 16, 7}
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

std::size_t friendOf(int face) { return static_cast<std::size_t>(face - 1) / 3; }

bool isSmallLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0x430 && c <= 0x45F); }

// A continuation line carries on the sentence of the line before it, so it opens with a small letter.
bool carriesOn(std::string_view line) {
    const std::u32string spoken = chars(line);
    return !spoken.empty() && isSmallLetter(spoken.front());
}

bool endsWithClosingPunctuation(const std::u32string& line) {
    std::u32string_view rest(line);
    while (!rest.empty() && std::u32string_view(U"\"»”)").find(rest.back()) != std::u32string_view::npos)
        rest.remove_suffix(1);
    return !rest.empty() && std::u32string_view(U".!?…").find(rest.back()) != std::u32string_view::npos;
}

std::string show(const std::string& bank, std::string_view language, std::size_t n, const std::string& text) {
    return bank + " " + std::string(language) + " line " + std::to_string(n) + ": \"" + text + "\"";
}

// ---------------------------------------------------------------------------------------------
// Per bank: the number of lines, their shape, their lengths and the lines that run on

class LongNodeBank : public testing::TestWithParam<BankForm> {};

TEST_P(LongNodeBank, HoldsItsLinesInBothLanguages) {
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->ru.size(), form.lines) << bankFile(form.bank);
    EXPECT_EQ(bank->en.size(), form.lines) << bankFile(form.bank);
    EXPECT_EQ(faces(form.speakers).size(), form.lines) << "speaker table of " << form.bank;
}

TEST_P(LongNodeBank, EveryLineIsOneSpokenString) {
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        for (std::size_t n = 1; n <= lines.size(); ++n) {
            const std::string& text = lines[n - 1];
            const std::u32string spoken = chars(text);
            const std::string where = show(bank->name, language, n, text);
            EXPECT_FALSE(spoken.empty()) << where;
            if (spoken.empty()) continue;
            EXPECT_EQ(spoken.find_first_of(U"\n\r\u2028\u2029"), std::u32string::npos) << where << " holds a line break";
            EXPECT_NE(spoken.front(), U' ') << where;
            EXPECT_NE(spoken.back(), U' ') << where;
            EXPECT_NE(spoken.find_first_not_of(U".… "), std::u32string::npos) << where << " is dots alone";
            EXPECT_EQ(spoken.find_first_of(U"<>"), std::u32string::npos) << where << " looks like an instruction";
            for (const Friend& f : kFriends) {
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
}

TEST_P(LongNodeBank, LengthsKeepTheForm) {
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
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

        std::vector<std::size_t> sorted = lengths;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t mid = sorted.size() / 2;
        const double median = sorted.size() % 2 == 1 ? static_cast<double>(sorted[mid])
                                                     : (static_cast<double>(sorted[mid - 1]) + static_cast<double>(sorted[mid])) / 2.0;
        EXPECT_NEAR(median, want.median, kMedianSlack) << what << " median length";
    }
}

TEST_P(LongNodeBank, OnlyTheStatedLinesRunOnFromTheLineBefore) {
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
    const std::vector<int> speakers = faces(form.speakers);
    for (const auto language : kLanguages) {
        const auto& lines = bank->lines(language);
        std::vector<std::size_t> continuations;
        for (std::size_t n = 1; n <= lines.size(); ++n)
            if (carriesOn(lines[n - 1])) continuations.push_back(n);
        EXPECT_EQ(continuations, form.continuations) << bank->name << " " << language << ": continuation lines";

        for (std::size_t n = 1; n <= lines.size(); ++n) {
            const bool runsOn = n < lines.size() && carriesOn(lines[n]);
            EXPECT_EQ(endsWithClosingPunctuation(chars(lines[n - 1])), !runsOn)
                << show(bank->name, language, n, lines[n - 1])
                << (runsOn ? " should leave its sentence open for the next line"
                           : " should close its sentence: the next line does not carry it on");
        }
    }
    // A sentence that runs on is said by one speaker, whatever portrait the speaker shows.
    for (const std::size_t n : form.continuations) {
        ASSERT_GE(n, 2u);
        ASSERT_LE(n, speakers.size());
        EXPECT_EQ(friendOf(speakers[n - 2]), friendOf(speakers[n - 1])) << form.bank << " line " << n;
    }
}

TEST_P(LongNodeBank, NoFriendCallsOutToThemselves) {
    const BankForm& form = GetParam();
    const auto bank = loadOrFail(form.bank);
    ASSERT_TRUE(bank);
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

struct ThreeRoads {
    std::map<std::string, Bank> banks;
    const Bank& operator[](const std::string& name) const { return banks.at(name); }
};

std::optional<ThreeRoads> loadThreeRoads() {
    ThreeRoads roads;
    for (const BankForm& form : forms()) {
        auto bank = loadOrFail(form.bank);
        if (!bank || bank->ru.size() != form.lines || bank->en.size() != form.lines) {
            if (bank) ADD_FAILURE() << bankFile(form.bank) << ": expected " << form.lines << " lines";
            return std::nullopt;
        }
        roads.banks.emplace(std::string(form.bank), std::move(*bank));
    }
    return roads;
}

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
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x400 && c <= 0x45F) ||
                            (c >= U'0' && c <= U'9') || c == U'\'';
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

struct BrokenFile {
    const char* what;
    std::string text; // empty: the file is not there at all
};

void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.what; }

class LongNodeBankFile : public testing::TestWithParam<BrokenFile> {};

TEST_P(LongNodeBankFile, BrokenFileFailsNamingIt) {
    const fs::path dir = fs::temp_directory_path() / ("long-nodes-lines-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                      "-" + GetParam().what);
    fs::create_directories(dir);
    const fs::path file = dir / "TextFour.json";
    if (!GetParam().text.empty()) std::ofstream(file, std::ios::binary) << GetParam().text;

    std::string error;
    EXPECT_FALSE(readBank(file, "TextFour", error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    fs::remove_all(dir);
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
    [](const testing::TestParamInfo<BrokenFile>& row) { return std::string(row.param.what); });

TEST(LongNodeBankFile, CountsCharactersNotBytes) {
    EXPECT_EQ(length("Идём!"), 5u);
    EXPECT_EQ(length("Run!"), 4u);
    EXPECT_EQ(length("«Только вместе»…"), 16u);
}

} // namespace
