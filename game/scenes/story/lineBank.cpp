// The line bank: reading a bank's content file, building its lines into a node's
// screen in the record's language, and the display operations by line number.
#include "scenes/story/lineBank.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/console.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "loadSettings.h"
#include "main.h"
#include "scenes/createText.h"
#include "tween.h"

namespace game {

namespace {

constexpr double kFadeMs = 800;

// ---- Reading the content file ------------------------------------------------

struct ContentError {
    // Worded to follow the file's path in the console line, as in "is not a JSON object".
    std::string why;
};

// A node number written as a JSON key: "16" -> 16.
std::optional<int> nodeKey(const std::string& key) {
    // Accepts only a whole decimal number of 1 or more: "16a", "" and "0" give nothing.
    int node = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), node);
    if (ec != std::errc{} || end != key.data() + key.size() || node < 1) return std::nullopt;
    return node;
}

// One language of one line: a text, or an object of texts keyed by node.
BankLine::Words readWords(const nlohmann::json& value, int lineNumber, const char* language) {
    const std::string where = "line " + std::to_string(lineNumber) + ", \"" + language + "\"";
    BankLine::Words words;
    if (value.is_string()) {
        words.text = value.get<std::string>();
        return words;
    }
    // An empty object has to be refused, because an empty byNode is the mark of a plain line:
    // chosenText would hand out the empty `text` for every node.
    if (!value.is_object() || value.empty())
        throw ContentError{where + " is neither a text nor texts by node"};
    for (const auto& [key, text] : value.items()) {
        auto node = nodeKey(key);
        if (!node) throw ContentError{where + " has the key \"" + key + "\", which is no node number"};
        if (!text.is_string()) throw ContentError{where + " has no text for node " + key};
        words.byNode[*node] = text.get<std::string>();
    }
    return words;
}

// Checks from the outside in and throws ContentError at the first mismatch, so a caller gets
// either all the lines or none. The name test catches a row that points at another bank's file.
std::vector<BankLine> readLines(const nlohmann::json& doc, const BankRow& row) {
    if (!doc.is_object()) throw ContentError{"is not a JSON object"};
    auto bank = doc.find("bank");
    if (bank == doc.end() || !bank->is_string() || bank->get<std::string>() != row.name)
        throw ContentError{"does not name the bank \"" + row.name + "\""};
    auto lines = doc.find("lines");
    if (lines == doc.end() || !lines->is_array() || lines->empty()) throw ContentError{"holds no \"lines\""};

    std::vector<BankLine> out;
    out.reserve(lines->size());
    for (const auto& entry : *lines) {
        const int number = static_cast<int>(out.size()) + 1;
        if (!entry.is_object() || !entry.contains("ru") || !entry.contains("en"))
            throw ContentError{"line " + std::to_string(number) + " lacks \"ru\" or \"en\""};
        out.push_back({readWords(entry["ru"], number, "ru"), readWords(entry["en"], number, "en")});
    }
    // buildPart finds its ranges by adding up these sizes, so they must cover the lines exactly.
    // With a smaller sum the last lines would never be built; with a larger one the final ranges
    // would run past the end.
    if (!row.parts.empty()) {
        const int built = std::accumulate(row.parts.begin(), row.parts.end(), 0);
        if (built != static_cast<int>(out.size()))
            throw ContentError{"holds " + std::to_string(out.size()) + " lines, but the bank's build parts make " +
                               std::to_string(built)};
    }
    return out;
}

// The text of one language of a line for the node `part`; nothing for a variant
// line that has no text for that node.
const std::string* chosenText(const BankLine::Words& words, int part) {
    // An empty byNode means one text for all nodes, so `part` plays no role.
    if (words.byNode.empty()) return &words.text;
    auto it = words.byNode.find(part);
    return it == words.byNode.end() ? nullptr : &it->second;
}

} // namespace

const std::vector<std::string>& buildPartNames() {
    static const std::vector<std::string> names{"subOne", "subTwo", "subThree", "subFour", "subFive", "subSix"};
    return names;
}

// The boundary for ContentError: readLines throws it, and here it becomes an empty result with the
// reason in `why`. On success `why` is left untouched.
std::optional<std::vector<BankLine>> bankLinesFromText(std::string_view text, const BankRow& row, std::string& why) {
    auto doc = decodeWhole(text, kContentLimits);
    if (!doc) {
        why = "holds no valid JSON (or nests deeper than " + std::to_string(kContentLimits.depth) + ")";
        return std::nullopt;
    }
    try {
        return readLines(*doc, row);
    } catch (const ContentError& error) {
        why = error.why;
        return std::nullopt;
    }
}

void reportContent(const BankRow& row, const std::string& why) {
    engine::console::print("line bank " + row.name + ": content file " + (contentDir() / row.contentFile).string() +
                           " " + why);
}

std::optional<std::vector<BankLine>> readBankContent(const BankRow& row) {
    const auto file = contentDir() / row.contentFile;
    auto complain = [&](const std::string& why) {
        reportContent(row, why);
        return std::nullopt;
    };
    auto whole = engine::files::readWholeUpTo(file, kContentLimits.bytes);
    if (whole.status == engine::files::WholeFile::Status::Unreadable) return complain("cannot be read");
    if (whole.status == engine::files::WholeFile::Status::TooLarge)
        return complain("is larger than " + std::to_string(kContentLimits.bytes) + " bytes");
    std::string why;
    auto lines = bankLinesFromText(whole.contents, row, why);
    if (!lines) return complain(why);
    return lines;
}

// ---- The bank -----------------------------------------------------------------

LineBank::LineBank(const BankRow& bankRow) : row(bankRow) {
    RecordCopy copy;
    langRu = copy.record.langRu;
    langEn = copy.record.langEn;
    part = copy.record.part;
    if (auto content = readBankContent(row)) lines = std::move(*content);
    slots.resize(lines.size());
    reportLinesWithoutWordsFor(part);
}

// A variant line without words for the node in the record would leave its number
// naming no line: the line before it would stay on screen under the next
// speaker's portrait and name. Both languages are named, so that the file is
// mended whole.
void LineBank::reportLinesWithoutWordsFor(int node) const {
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const auto& [language, words] : {std::pair{"ru", &lines[i].ru}, std::pair{"en", &lines[i].en}})
            if (!chosenText(*words, node))
                reportContent(row, "line " + std::to_string(i + 1) + " has no \"" + language + "\" text for node " +
                                       std::to_string(node));
}

void LineBank::reportLineCountAgainst(int playedLines, int node) const {
    // A bank that gave no lines has been named already, as a malformed file.
    if (lineCount() == 0 || lineCount() == playedLines) return;
    const std::string counts = "holds " + std::to_string(lineCount()) + " lines, but node " + std::to_string(node) +
                               " plays " + std::to_string(playedLines) + ": ";
    if (lineCount() < playedLines)
        reportContent(row, counts + "no words from line " + std::to_string(lineCount() + 1) + " on");
    else
        reportContent(row, counts + "lines from " + std::to_string(playedLines + 1) + " on are never shown");
}

void LineBank::buildRange(int first, int last, engine::Group& group) {
    // Clamping keeps the indexes below inside `lines`. For a bank without lines `last` becomes 0,
    // so neither loop runs.
    first = std::max(first, 1);
    last = std::min(last, lineCount());
    // Two tests of their own, not one test and its other branch: the record holds
    // exactly one flag at 1, and were both at 1 the English lines would take the slots.
    if (langRu == 1) {
        // A variant line with no text for `part` is skipped and its slot stays null; later lines
        // keep their numbers.
        for (int n = first; n <= last; ++n)
            if (auto text = chosenText(lines[n - 1].ru, part)) slots[n - 1] = createWords(*text, group);
    }
    if (langEn == 1) {
        for (int n = first; n <= last; ++n)
            if (auto text = chosenText(lines[n - 1].en, part)) slots[n - 1] = createWords(*text, group);
    }
}

void LineBank::createAllText(engine::Group& group) { buildRange(1, lineCount(), group); }

void LineBank::buildPart(int k, engine::Group& group) {
    if (k < 1 || k > partCount()) return;
    // The first line is 1 plus the sizes of the parts before k. With parts 5, 4, 6 and k = 2 that
    // is 1 + 5 = 6, and the range ends at 6 + 4 - 1 = 9; part 3 then covers 10 to 15.
    const int first = 1 + std::accumulate(row.parts.begin(), row.parts.begin() + (k - 1), 0);
    buildRange(first, first + row.parts[k - 1] - 1, group);
}

// Null both for a number out of range and for a line that has not been built, so the display
// operations need only this one test.
std::shared_ptr<engine::Text> LineBank::line(int n) const {
    if (n < 1 || n > lineCount()) return nullptr;
    return slots[n - 1];
}

void LineBank::enterWords(int n) {
    if (auto text = line(n)) Tween(kFadeMs).toAlpha(1).on(text);
}

void LineBank::showWords(int n) {
    if (auto text = line(n)) text->alpha = 1;
}

void LineBank::hideWords(int n) {
    if (auto text = line(n)) text->alpha = 0;
}

void LineBank::getVisible(int n) {
    // Also a variant line with no text for this node names no line.
    if (n < 2 || !line(n)) return;
    // Reached only when line n was built; otherwise the earlier line stays on view. If line n - 1
    // has no text, hideWords does nothing and line n is still shown.
    hideWords(n - 1);
    showWords(n);
}

// The loader keeps a reference to the row and makes a new LineBank each time it runs, which reads
// the record and the content file afresh. Language and `part` are therefore those in the record
// when the module is loaded, not when it is defined.
void defineBanks(const std::vector<BankRow>& rows) {
    for (const auto& row : rows)
        engine::defineModule(row.module, [&row] { return std::make_shared<LineBank>(row); });
}

} // namespace game
