// The settings store `loadSettings` and the progress record: the file
// "settings.json", the record's form and ranges, and the one write rule that
// every holder of a copy follows.
#include "loadSettings.h"

#include <array>
#include <climits>
#include <cstdint>

#include "engine/console.h"
#include "engine/files.h"
#include "engine/system.h"

namespace game {

namespace {

// The six entries in the order they stand in the file; readers go by position.
constexpr std::array<const char*, 6> kKeys{"langRu", "music", "sound", "langEn", "count", "part"};

std::filesystem::path fileIn(const std::string& fileName, const std::filesystem::path& baseDir) {
    return (baseDir.empty() ? engine::files::documentsDir() : baseDir) / fileName;
}

std::array<int, 6> entriesOf(const Record& r) { return {r.langRu, r.music, r.sound, r.langEn, r.count, r.part}; }

bool isSwitch(int value) { return value == 0 || value == 1; }

// The one whole number at position `index`, when the entry there is exactly
// {"<its key>": <integer>}.
std::optional<int> entryAt(const Table& table, std::size_t index) {
    const Table& entry = table[index];
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    auto it = entry.find(kKeys[index]);
    if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(value);
    }
    auto value = it->get<std::int64_t>();
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

// ---- The store ------------------------------------------------------------------

// The old file is replaced only once the new one is whole on disk, so a crash or a
// full disk leaves either the old record or the new one, never half of one.
bool saveTable(const Table& table, const std::string& fileName, const std::filesystem::path& baseDir) {
    if (!engine::files::writeWholeAtomic(fileIn(fileName, baseDir), table.dump())) {
        engine::console::print("File error");
        return false;
    }
    return true;
}

// A file over the limit is as damaged as one that is no JSON: it opened, so it
// gets no "File error", and it is not read past the limit.
std::optional<Table> loadTable(const std::string& fileName, const std::filesystem::path& baseDir) {
    auto file = engine::files::readWholeUpTo(fileIn(fileName, baseDir), kRecordLimits.bytes);
    if (file.status == engine::files::WholeFile::Status::Unreadable) {
        engine::console::print("File error");
        return std::nullopt;
    }
    if (file.status == engine::files::WholeFile::Status::TooLarge) return std::nullopt;
    return tableFromText(file.contents);
}

std::optional<Table> tableFromText(std::string_view text) { return decodeWhole(text, kRecordLimits); }

// A folder standing at the temporary name blocks every save: the start clears an
// empty one, and names one it cannot clear, so that the player can. The record
// itself is left as it is either way.
void removeLeftovers(const std::string& fileName, const std::filesystem::path& baseDir) {
    const auto file = fileIn(fileName, baseDir);
    if (!engine::files::removeLeftovers(file))
        engine::console::print(engine::files::temporaryFor(file).string() +
                               " is not a file and cannot be removed: no progress is saved while it stands there");
}

// ---- The record -----------------------------------------------------------------

Record defaultRecord(const std::string& deviceLanguage) {
    bool russian = deviceLanguage == "ru" || deviceLanguage == "ru_RU";
    Record r;
    r.langRu = russian ? 1 : 0;
    r.langEn = russian ? 0 : 1;
    r.music = r.sound = r.count = r.part = 1;
    return r;
}

std::optional<Record> recordFromTable(const Table& table) {
    if (!table.is_array() || table.size() != kKeys.size()) return std::nullopt;
    std::array<int, 6> v{};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        auto value = entryAt(table, i);
        if (!value) return std::nullopt;
        v[i] = *value;
    }
    Record r{v[0], v[1], v[2], v[3], v[4], v[5]};
    bool flags = isSwitch(r.langRu) && isSwitch(r.langEn) && r.langRu + r.langEn == 1;
    bool switches = isSwitch(r.music) && isSwitch(r.sound);
    bool place = r.count >= 1 && r.part >= 1 && r.part <= 64;
    if (!flags || !switches || !place) return std::nullopt;
    return r;
}

Table tableFromRecord(const Record& record) {
    Table table = Table::array();
    auto entries = entriesOf(record);
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        Table entry = Table::object();
        entry[kKeys[i]] = entries[i];
        table.push_back(std::move(entry));
    }
    return table;
}

// ---- One holder's copy ----------------------------------------------------------

RecordCopy::RecordCopy() : record(defaultRecord(engine::system::deviceLanguage())) { read(); }
RecordCopy::RecordCopy(const Record& start) : record(start) {}

// A file that went missing or bad while the game runs leaves the copy as it was,
// so the holder goes on with the last record it saw.
bool RecordCopy::read() {
    auto table = loadTable(kRecordFile);
    if (!table) return false;
    auto fresh = recordFromTable(*table);
    if (!fresh) return false;
    record = *fresh;
    return true;
}

void RecordCopy::write(const Record& next) {
    saveTable(tableFromRecord(next), kRecordFile);
    read();
}

void RecordCopy::moveTo(int part) {
    Record next = record;
    next.count = 1;
    next.part = part;
    write(next);
}

} // namespace game
