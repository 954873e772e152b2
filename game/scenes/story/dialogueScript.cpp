// The dialogue script: parsing the compact speaker tables, the redraw and the
// tap step with its write of the line position.
#include "scenes/story/dialogueScript.h"

#include <algorithm>
#include <charconv>

#include "engine/console.h"
#include "engine/scene.h"
#include "scenes/createSubj.h"

namespace game {

namespace {

// The highest face number a table may name; one face outside 1 to 18 makes parseSpeakers refuse
// the whole table.
constexpr int kFaces = 18;

// The parse must stop exactly at the end of the text, so "", "7a" and a value too large for an int
// all give nothing.
std::optional<int> number(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::vector<int>> parseSpeakers(std::string_view compact) {
    std::vector<int> faces;
    std::size_t at = 0;
    while (at < compact.size()) {
        if (compact[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = compact.find(' ', at);
        if (end == std::string_view::npos) end = compact.size();
        std::string_view token = compact.substr(at, end - at);
        at = end;

        // Without an "x" the position is npos, so substr takes the whole token as the face and the
        // count is 1. "10x2" splits into face 10 and count 2, while "10x" or "x2" leaves an empty
        // number and fails the table.
        std::size_t x = token.find('x');
        auto face = number(token.substr(0, x));
        auto count = x == std::string_view::npos ? std::optional<int>(1) : number(token.substr(x + 1));
        if (!face || *face < 1 || *face > kFaces || !count || *count < 1) return std::nullopt;
        faces.insert(faces.end(), static_cast<std::size_t>(*count), *face);
    }
    return faces;
}

// The caller keeps k within 2 to L, as nothing is checked here. For faces 10 10 13 and k = 3 it
// compares faces[1] = 10 with faces[2] = 13. The names are compared first, so PortraitChange means
// a new face under the same name.
Step stepKind(const std::vector<int>& faces, int k) {
    const int before = faces[k - 2], now = faces[k - 1];
    if (nameOfFace(before) != nameOfFace(now)) return Step::SpeakerChange;
    if (before != now) return Step::PortraitChange;
    return Step::NoChange;
}

DialogueScript::DialogueScript(const ScriptRow& scriptRow, SpeakerTable table)
    : row(scriptRow), faces(std::move(table)), bank(engine::require<LineBank>(scriptRow.bank)) {}

int DialogueScript::nameOf(int line) const { return nameOfFace(faceOf(line)); }

void DialogueScript::checkAlpha(int n) {
    const int m = std::min(n, lineCount());
    // Stops a script of no lines, or an n below 1, before faceOf would index in front of the
    // table.
    if (m < 1) return;
    cast().showFace(faceOf(m));
    cast().showName(nameOf(m));
    if (bank) bank->enterWords(m);
}

void DialogueScript::changeAlpha() {
    // The copy, not the file: the script is the only writer while the node takes
    // taps, and it reads the file back after each of its writes.
    const int c = copy.record.count;
    if (bank && c > 1) bank->hideWords(1);
    if (c >= 2 && c <= lineCount()) {
        Cast& who = cast();
        switch (stepKind(*faces, c)) {
        case Step::SpeakerChange:
            who.hideFace(faceOf(c - 1));
            who.showFace(faceOf(c));
            who.hideName(nameOf(c - 1));
            who.showName(nameOf(c));
            break;
        case Step::PortraitChange:
            who.hideFace(faceOf(c - 1));
            who.showFace(faceOf(c));
            break;
        case Step::NoChange:
            break;
        }
        if (bank) bank->getVisible(c);
    }
    advanceCount();
}

void DialogueScript::advanceCount() {
    // Starts from the full copy, so the fields other than `count` are written back as last read.
    Record next = copy.record;
    next.count = copy.record.count + 1;
    copy.write(next);
}

void defineScripts(const std::vector<ScriptRow>& rows) {
    for (const auto& row : rows) {
        auto parsed = parseSpeakers(row.speakers);
        if (!parsed) engine::console::print("dialogue script " + row.module + ": speaker table does not parse");
        // A failed parse still yields a table, an empty one, so the module gets defined and
        // lineCount() is 0. Scripts made by the loader share this one table, while `row` is held
        // by reference.
        auto table = std::make_shared<const std::vector<int>>(parsed ? std::move(*parsed) : std::vector<int>{});
        engine::defineModule(row.module, [&row, table] { return std::make_shared<DialogueScript>(row, table); });
    }
}

} // namespace game
