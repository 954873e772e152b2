// The line bank: the dialogue lines of one story node (or of a group of
// alternative nodes) in Russian and English, built hidden into the node's screen
// in the record's language and then faded in, shown, hidden and stepped by line
// number. One type serves every bank of both chapters; a bank is a row of data
// (module name, content file, build) and its words come from the content file
//
//   { "bank": "TextOne", "lines": [ { "ru": "...", "en": "..." }, ... ] }
//
// where a variant line holds, per language, one text per node instead of one
// text: { "ru": { "16": "...", "17": "..." }, "en": { ... } }.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "jsonText.h"

namespace game {

// One bank of the story. `parts` empty: the bank builds with createAllText;
// otherwise the sizes of its build parts subOne, subTwo, ... in calling order.
struct BankRow {
    std::string module;      // "scenes.text.TextOne"
    std::string name;        // "TextOne", as the content file names its bank
    std::string contentFile; // relative to contentDir(): "text/TextOne.json"
    std::vector<int> parts;
};

// The names of the build parts by their number, 1 -> "subOne" .. 6 -> "subSix".
const std::vector<std::string>& buildPartNames();

// One line of a content file: per language, one text, or one text per node.
struct BankLine {
    struct Words {
        std::string text;                 // used when byNode is empty
        std::map<int, std::string> byNode; // a variant line: the text of each node
    };
    Words ru, en;
};

// A bank's words take some kilobytes, so a content file is at most 1 MiB; it
// nests four deep at most: the file, its lines, a line, a variant line's texts.
inline constexpr TextLimits kContentLimits{1024 * 1024, 4};

// Reads and checks a content file. Nothing, with a console line naming the file,
// when it cannot be read, is larger than the limit, holds no valid JSON within the
// limits or is not of the form above.
std::optional<std::vector<BankLine>> readBankContent(const BankRow& row);
// A console line naming the bank and its content file: "line bank TextOne:
// content file <path> <why>".
void reportContent(const BankRow& row, const std::string& why);
// The check of a content file's text for the bank `row`: its lines, or nothing
// with the reason in `why` ("holds no valid JSON", "line 2 lacks ...").
std::optional<std::vector<BankLine>> bankLinesFromText(std::string_view text, const BankRow& row, std::string& why);

struct LineBank {
    // The module load: the bank's own copy of the record (language, and `part`
    // for the variant lines) and its content file, both read now and never again.
    explicit LineBank(const BankRow& row);

    // The whole build: lines 1 to L, hidden, into the node's screen.
    void createAllText(engine::Group& group);
    // Build part k (1-based; subOne is 1): the k-th range of lines. A bank built
    // in parts is built by calling every part once, in order.
    void buildPart(int k, engine::Group& group);
    void subOne(engine::Group& group) { buildPart(1, group); }
    void subTwo(engine::Group& group) { buildPart(2, group); }
    void subThree(engine::Group& group) { buildPart(3, group); }
    void subFour(engine::Group& group) { buildPart(4, group); }
    void subFive(engine::Group& group) { buildPart(5, group); }
    void subSix(engine::Group& group) { buildPart(6, group); }

    // Display operations. A number that names no built line changes nothing.
    void enterWords(int n); // fades line n in over 800 ms
    void showWords(int n);  // line n at alpha 1 at once
    void hideWords(int n);  // line n at alpha 0 at once
    void getVisible(int n); // n from 2 to L: line n - 1 hidden, line n shown, at once

    int lineCount() const { return static_cast<int>(lines.size()); }
    // Names on the console, with the file and `node`, the lines that the node's
    // script plays (`playedLines` of them) and the file has no words for, or the
    // file's lines that the script never shows. The node goes on as it is.
    void reportLineCountAgainst(int playedLines, int node) const;
    int partCount() const { return static_cast<int>(row.parts.size()); }
    // The line text built for line n, or null.
    std::shared_ptr<engine::Text> line(int n) const;

    const BankRow row;
    int langRu = 0, langEn = 0, part = 0; // as read at the module load

private:
    void buildRange(int first, int last, engine::Group& group);
    // Names each variant line that has no words for `node`, per language.
    void reportLinesWithoutWordsFor(int node) const;

    std::vector<BankLine> lines;
    // Line slots: slot n - 1 refers to the text made for line n. The texts belong
    // to the node's screen; the bank only refers to them.
    std::vector<std::shared_ptr<engine::Text>> slots;
};

// Defines each bank as a module under its row's name. The rows must outlive the
// registration (they are the chapters' static tables).
void defineBanks(const std::vector<BankRow>& rows);

} // namespace game
