// What the content tests share to read the words of the game as files: UTF-8 into characters, a
// text bank (content/text/<Bank>.json) read with an error that names the file, the speaker tables
// of the nodes, the six friends by name, and a scratch folder for the tests of broken files. Banks
// shared by alternative nodes may hold variant lines, one text per node, which VariantBank reads.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace content_files {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Characters

// UTF-8 into code points; nothing for a malformed sequence. Lengths are counted in characters, so a
// Russian letter counts one, not two.
inline std::optional<std::u32string> toChars(std::string_view text) {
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
inline std::u32string chars(std::string_view text) { return toChars(text).value_or(U""); }
inline std::size_t length(std::string_view text) { return chars(text).size(); }

inline bool isLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x400 && c <= 0x45F);
}
inline bool isSmallLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 0x430 && c <= 0x45F); }

// A continuation line carries on the sentence of the line before it, so it opens with a small letter.
inline bool carriesOn(std::string_view line) {
    const std::u32string spoken = chars(line);
    return !spoken.empty() && isSmallLetter(spoken.front());
}

// Whether the line ends in one of `marks`, perhaps inside closing quotes or a bracket.
inline bool endsWithOneOf(std::string_view line, std::u32string_view marks) {
    const std::u32string all = chars(line);
    std::u32string_view rest(all);
    while (!rest.empty() && std::u32string_view(U"\"»”)").find(rest.back()) != std::u32string_view::npos)
        rest.remove_suffix(1);
    return !rest.empty() && marks.find(rest.back()) != std::u32string_view::npos;
}

inline double median(std::vector<std::size_t> lengths) {
    std::sort(lengths.begin(), lengths.end());
    const std::size_t mid = lengths.size() / 2;
    if (lengths.size() % 2 == 1) return static_cast<double>(lengths[mid]);
    return (static_cast<double>(lengths[mid - 1]) + static_cast<double>(lengths[mid])) / 2.0;
}

// ---------------------------------------------------------------------------------------------
// Reading the files

inline constexpr std::array<std::string_view, 2> kLanguages{"ru", "en"};

struct Bank {
    std::string name;
    std::vector<std::string> ru, en; // line n is ru[n - 1] and en[n - 1]

    const std::vector<std::string>& lines(std::string_view language) const { return language == "ru" ? ru : en; }
};

inline std::optional<nlohmann::json> readJson(const fs::path& file, std::string& error) {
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

// The "lines" of a bank file that is JSON and names the expected bank; on a fault the message
// names the file and what is wrong with it.
inline std::optional<nlohmann::json> readBankLines(const fs::path& file, std::string_view expectedName,
                                                   std::string& error) {
    auto doc = readJson(file, error);
    if (!doc) return std::nullopt;
    const std::string where = file.string();
    if (!doc->is_object() || !doc->contains("bank") || !(*doc)["bank"].is_string() || !doc->contains("lines") ||
        !(*doc)["lines"].is_array()) {
        error = where + ": expected an object with a string \"bank\" and an array \"lines\"";
        return std::nullopt;
    }
    const std::string name = (*doc)["bank"].get<std::string>();
    if (name != expectedName) {
        error = where + ": names the bank \"" + name + "\", expected \"" + std::string(expectedName) + "\"";
        return std::nullopt;
    }
    return std::move((*doc)["lines"]);
}

// One text of a line: a string of valid UTF-8. `where` names the file, the line and the language.
inline std::optional<std::string> readText(const nlohmann::json& value, const std::string& where, std::string& error) {
    if (!value.is_string()) {
        error = where + " is no string";
        return std::nullopt;
    }
    std::string text = value.get<std::string>();
    if (!toChars(text)) {
        error = where + " is not valid UTF-8";
        return std::nullopt;
    }
    return text;
}

inline std::string whereIn(const fs::path& file, std::size_t line, std::string_view language) {
    return file.string() + ": line " + std::to_string(line) + " \"" + std::string(language) + "\"";
}

// ---------------------------------------------------------------------------------------------
// A bank file: a line may vary, holding one text per node of the bank that plays it

struct Words {
    std::string text;                  // a line that every node of the bank shows alike
    std::map<int, std::string> byNode; // a variant line: the text of each node

    bool varies() const { return !byNode.empty(); }
    const std::string& of(int node) const { return varies() ? byNode.at(node) : text; }
};

struct VariantLine {
    Words ru, en;
    const Words& in(std::string_view language) const { return language == "ru" ? ru : en; }
};

struct VariantBank {
    std::string name;
    std::vector<VariantLine> lines; // line n is lines[n - 1]
};

// A node number as a key of a variant line: decimal digits only.
inline std::optional<int> nodeKey(const std::string& key) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (key.empty() || key.size() > 3 || !std::all_of(key.begin(), key.end(), digit)) return std::nullopt;
    return std::stoi(key);
}

// One language of one line: a text, or texts keyed by exactly the bank's `nodes`.
inline std::optional<Words> readWords(const nlohmann::json& value, const std::vector<int>& nodes,
                                      const std::string& where, std::string& error) {
    Words words;
    if (value.is_string()) {
        auto text = readText(value, where, error);
        if (!text) return std::nullopt;
        words.text = std::move(*text);
        return words;
    }
    if (!value.is_object() || value.empty()) {
        error = where + " is neither a text nor texts by node";
        return std::nullopt;
    }
    for (const auto& [key, text] : value.items()) {
        const auto node = nodeKey(key);
        if (!node) {
            error = where + " has the key \"" + key + "\", which is no node number";
            return std::nullopt;
        }
        if (std::find(nodes.begin(), nodes.end(), *node) == nodes.end()) {
            error = where + " has a text for node " + key + ", which does not play this bank";
            return std::nullopt;
        }
        auto nodeText = readText(text, where + " for node " + key, error);
        if (!nodeText) return std::nullopt;
        words.byNode[*node] = std::move(*nodeText);
    }
    for (const int node : nodes)
        if (!words.byNode.contains(node)) {
            error = where + " varies by node but has no text for node " + std::to_string(node);
            return std::nullopt;
        }
    return words;
}

// Reads one bank file of the nodes `nodes`; on any fault the message names the file and what is
// wrong with it.
inline std::optional<VariantBank> readVariantBank(const fs::path& file, std::string_view expectedName,
                                                  const std::vector<int>& nodes, std::string& error) {
    const auto lines = readBankLines(file, expectedName, error);
    if (!lines) return std::nullopt;
    VariantBank bank{std::string(expectedName), {}};
    std::size_t n = 0;
    for (const auto& line : *lines) {
        ++n;
        VariantLine read;
        for (const auto language : kLanguages) {
            const std::string key(language);
            if (!line.is_object() || !line.contains(key)) {
                error = whereIn(file, n, language) + " is missing";
                return std::nullopt;
            }
            auto words = readWords(line[key], nodes, whereIn(file, n, language), error);
            if (!words) return std::nullopt;
            (language == "ru" ? read.ru : read.en) = std::move(*words);
        }
        bank.lines.push_back(std::move(read));
    }
    return bank;
}

// Reads one bank file of single texts, where no node has a text of its own; on any fault the
// message names the file and what is wrong with it.
inline std::optional<Bank> readBank(const fs::path& file, std::string_view expectedName, std::string& error) {
    const auto read = readVariantBank(file, expectedName, {}, error);
    if (!read) return std::nullopt;
    Bank bank{read->name, {}, {}};
    for (const VariantLine& line : read->lines) {
        bank.ru.push_back(line.ru.text);
        bank.en.push_back(line.en.text);
    }
    return bank;
}

inline fs::path contentFile(const std::string& relative) {
    return fs::path(CROSSROADS_SOURCE_DIR) / "content" / relative;
}
inline fs::path bankFile(std::string_view name) { return contentFile("text/" + std::string(name) + ".json"); }

// Every test reads its files afresh, so that each test that needs a broken file fails by itself,
// with the file's name.
inline std::optional<Bank> loadOrFail(std::string_view name) {
    std::string error;
    auto bank = readBank(bankFile(name), name, error);
    if (!bank) ADD_FAILURE() << error;
    return bank;
}

// A test for each row of a table of bank forms (each with a `bank` name): `form` is the row, `bank`
// its bank, read afresh for the test; a bank that cannot be read fails the test before its body.
template <class Form>
class BankTest : public testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        bank = loadOrFail(form.bank);
        ASSERT_TRUE(bank);
    }

    const Form& form = this->GetParam();
    std::optional<Bank> bank;
};

// Several banks read together, by name.
struct Banks {
    std::map<std::string, Bank, std::less<>> banks;
    const Bank& operator[](std::string_view name) const {
        const auto it = banks.find(name);
        if (it == banks.end()) throw std::out_of_range("no bank " + std::string(name));
        return it->second;
    }
};

// The banks of `forms` (each with a `bank` name and its number of `lines`), or nothing, with a
// failure, where one cannot be read or has another number of lines.
template <class Form>
std::optional<Banks> loadAllOrFail(const std::vector<Form>& forms) {
    Banks all;
    for (const Form& form : forms) {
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

// Where a line stands, for failure messages.
inline std::string show(const std::string& bank, std::string_view language, std::size_t n, const std::string& text) {
    return bank + " " + std::string(language) + " line " + std::to_string(n) + ": \"" + text + "\"";
}

// ---------------------------------------------------------------------------------------------
// The six friends and who speaks each line

struct Friend {
    std::string_view en, ru;
};
// In the order of their faces: 1-3 Alex, 4-6 Julie, 7-9 Muni, 10-12 Den, 13-15 Doni, 16-18 Wil.
inline constexpr std::array<Friend, 6> kFriends{{
    {"Alex", "Алекс"}, {"Julie", "Жули"}, {"Muni", "Муни"}, {"Den", "Дэн"}, {"Doni", "Дони"}, {"Wil", "Уил"},
}};

inline std::size_t friendOf(int face) { return static_cast<std::size_t>(face - 1) / 3; }

// Whether `text` names `who` in `language`: the name as a word of its own, which in Russian may
// take a case ending of up to two letters ("Дэну", "Алексом"), so that "Will" does not name Wil.
inline bool namesFriend(std::string_view text, const Friend& who, std::string_view language) {
    const std::u32string all = chars(text), name = chars(language == "ru" ? who.ru : who.en);
    const std::size_t ending = language == "ru" ? 2 : 0;
    for (std::size_t at = all.find(name); at != std::u32string::npos; at = all.find(name, at + 1)) {
        if (at > 0 && isLetter(all[at - 1])) continue;
        std::size_t after = at + name.size(), letters = 0;
        while (after + letters < all.size() && isLetter(all[after + letters])) ++letters;
        if (letters <= ending) return true;
    }
    return false;
}

// A speaker table as the node's dialogue script has it: "16x2 7" -> {16, 16, 7}
inline std::vector<int> faces(std::string_view table) {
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

// Whether the line opens with a friend's name and a colon, as a script's speaker label: the cast
// shows who speaks, so the words never do.
inline bool opensWithSpeakerLabel(std::string_view text) {
    for (const Friend& f : kFriends)
        for (const std::string_view name : {f.en, f.ru}) {
            std::string_view rest(text);
            if (!rest.starts_with(name)) continue;
            rest.remove_prefix(name.size());
            while (rest.starts_with(' ')) rest.remove_prefix(1);
            if (rest.starts_with(':')) return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The form every bank keeps

// What every line of a bank is: one spoken string, with no line break, no space at either end, more
// than dots, and no speaker label. `text` is not empty; `where` names it in failures.
inline void expectOneSpokenString(const std::string& text, const std::string& where) {
    const std::u32string spoken = chars(text);
    EXPECT_EQ(spoken.find_first_of(U"\n\r\u2028\u2029"), std::u32string::npos) << where << " holds a line break";
    EXPECT_NE(spoken.front(), U' ') << where;
    EXPECT_NE(spoken.back(), U' ') << where;
    EXPECT_NE(spoken.find_first_not_of(U".… "), std::u32string::npos) << where << " is dots alone";
    // The cast shows who speaks; a line never opens with its speaker's label.
    EXPECT_FALSE(opensWithSpeakerLabel(text)) << where << " carries a speaker label";
}

// In `language`, every line of `bank` ends its sentence in one of `sentenceEnds` exactly when the
// next line does not carry the sentence on.
inline void expectSentencesCloseUnlessCarriedOn(const Bank& bank, std::string_view language,
                                                std::u32string_view sentenceEnds) {
    const auto& lines = bank.lines(language);
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        const bool nextRunsOn = n < lines.size() && carriesOn(lines[n]);
        EXPECT_EQ(endsWithOneOf(lines[n - 1], sentenceEnds), !nextRunsOn)
            << show(bank.name, language, n, lines[n - 1])
            << (nextRunsOn ? " should leave its sentence open for the next line"
                           : " should close its sentence: the next line does not carry it on");
    }
}

// ---------------------------------------------------------------------------------------------
// Broken files

struct BrokenFile {
    const char* what;
    std::string text; // empty: the file is not there at all
};

inline void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.what; }
// Names each instance of a test over broken files after what is wrong with its file.
inline std::string brokenFileName(const testing::TestParamInfo<BrokenFile>& row) { return row.param.what; }

// Writes `broken` as the file of bank `name` in a fresh folder of its own and expects `read` to
// fail on it with a message that names the file.
inline void expectBrokenFileFailsNamingIt(const BrokenFile& broken, std::string_view name, const std::string& folder,
                                          const std::function<bool(const fs::path&, std::string&)>& read) {
    const fs::path dir = fs::temp_directory_path() / (folder + "-" + std::to_string(::getpid()) + "-" + broken.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / (std::string(name) + ".json");
    if (!broken.text.empty()) std::ofstream(file, std::ios::binary) << broken.text;

    std::string error;
    EXPECT_FALSE(read(file, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    fs::remove_all(dir);
}

// The same for a bank of single texts.
inline void expectBrokenBankFailsNamingIt(const BrokenFile& broken, std::string_view name, const std::string& folder) {
    expectBrokenFileFailsNamingIt(broken, name, folder, [name](const fs::path& file, std::string& error) {
        return readBank(file, name, error).has_value();
    });
}

} // namespace content_files
