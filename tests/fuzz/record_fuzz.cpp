// Fuzzing the reader and the check of the progress record: any bytes at all as
// the text of "settings.json". The reader answers a table or nothing and never
// crashes; what the check lets through is a record by its rules, and writing it
// again gives the same record back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "loadSettings.h"

namespace {

bool isSwitch(int value) { return value == 0 || value == 1; }

bool keepsTheRules(const game::Record& r) {
    return isSwitch(r.langRu) && isSwitch(r.langEn) && r.langRu + r.langEn == 1 && isSwitch(r.music) &&
           isSwitch(r.sound) && r.count >= 1 && r.part >= 1 && r.part <= 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto table = game::tableFromText(text);
    if (!table) return 0;
    // A text past the limit, or with a NUL anywhere, is never decoded.
    if (size > game::kRecordLimits.bytes || text.find('\0') != std::string_view::npos) std::abort();
    auto record = game::recordFromTable(*table);
    if (!record) return 0;
    if (!keepsTheRules(*record)) std::abort();
    auto again = game::tableFromText(game::tableFromRecord(*record).dump());
    if (!again || game::recordFromTable(*again) != record) std::abort();
    return 0;
}
