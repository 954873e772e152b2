// Fuzzing the reader of the content files: any bytes at all as the text of a
// line bank's file. The reader answers the bank's lines or a reason, never
// crashes, and the lines it answers have the form every bank relies on: at least
// one, a text or texts by node in both languages, as many as the build parts make.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/story/lineBank.h"
#include "scenes/text/textOne.h"
#include "scenes/textTwo/textTwo.h"

namespace {

// The bank a text claims to be, so that the real file of every bank is a seed
// that passes the name check: a bank of the chapters' tables with its build
// parts, or else (a bank no table holds, a fixture's) a row of the claimed name.
game::BankRow rowFor(std::string_view text) {
    for (const auto* rows : {&game::chapterOneBanks(), &game::chapterTwoBanks()})
        for (const auto& row : *rows)
            if (text.find("\"" + row.name + "\"") != std::string_view::npos) return row;
    auto doc = game::decodeWhole(text, game::kContentLimits);
    if (doc && doc->is_object() && doc->contains("bank") && (*doc)["bank"].is_string()) {
        const std::string name = (*doc)["bank"].get<std::string>();
        return {"scenes.text." + name, name, "text/" + name + ".json", {}};
    }
    return game::chapterOneBanks().front();
}

bool wellFormed(const game::BankLine::Words& words) {
    if (words.byNode.empty()) return true; // one text, maybe empty
    for (const auto& [node, text] : words.byNode)
        if (node < 1) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::BankRow row = rowFor(text);
    std::string why;
    auto lines = game::bankLinesFromText(text, row, why);
    if (!lines) {
        if (why.empty()) std::abort(); // every refusal says why
        return 0;
    }
    if (lines->empty() || size > game::kContentLimits.bytes || text.find('\0') != std::string_view::npos)
        std::abort();
    if (!row.parts.empty() &&
        std::accumulate(row.parts.begin(), row.parts.end(), 0) != static_cast<int>(lines->size()))
        std::abort();
    for (const auto& line : *lines)
        if (!wellFormed(line.ru) || !wellFormed(line.en)) std::abort();
    return 0;
}
