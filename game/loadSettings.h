// The settings store and the progress record.
//
// "settings.json" holds a JSON array of six one-member objects, in this order:
// langRu, music, sound, langEn, count, part. Entries are read by position. Every
// writer rewrites all six and reads the file back into its own copy.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "jsonText.h"

namespace game {

using Table = nlohmann::json;

inline constexpr const char* kRecordFile = "settings.json";

// The record is a few dozen bytes, an array of objects. The store serves the
// record alone, so a file longer than 64 KiB or nested deeper than that is a
// damaged record, refused before it is parsed.
inline constexpr TextLimits kRecordLimits{64 * 1024, 2};

// Writes `table` as JSON (temporary file, flush, rename). Prints "File error" and
// answers false when the file cannot be written; the old file then stays as it was.
bool saveTable(const Table& table, const std::string& fileName, const std::filesystem::path& baseDir = {});
// The decoded file, or nothing: "File error" when it cannot be opened, silence
// when it holds no valid JSON or more than the record's limits.
std::optional<Table> loadTable(const std::string& fileName, const std::filesystem::path& baseDir = {});
// The text of a file as loadTable decodes it.
std::optional<Table> tableFromText(std::string_view text);
// Removes what a save cut short left beside the file (its temporary file), at
// start-up; names on the console a temporary name it cannot clear (a folder with
// something in it), which would block every save.
void removeLeftovers(const std::string& fileName, const std::filesystem::path& baseDir = {});

struct Record {
    int langRu = 0, music = 1, sound = 1, langEn = 1, count = 1, part = 1;
    bool operator==(const Record&) const = default;
};

// The first-run record: Russian for "ru" and "ru_RU", English for anything else.
Record defaultRecord(const std::string& deviceLanguage);
// Nothing unless `table` is exactly six one-member objects in the order above,
// with whole numbers in range and exactly one language flag at 1.
std::optional<Record> recordFromTable(const Table& table);
Table tableFromRecord(const Record& record);

// One holder's own copy of the record. A copy that reads a missing or damaged file
// keeps its last good values (the defaults by device language when it has none),
// so no reader ever works from a broken record.
struct RecordCopy {
    Record record;
    RecordCopy();                             // defaults by device language, then read()
    explicit RecordCopy(const Record& start); // holds `start` and reads nothing yet
    bool read();  // answers whether the file held a valid record
    // The write rule: all six entries from `next`, saveTable, read back.
    void write(const Record& next);
    // The move step: the story goes to node `part` at line position 1; language
    // and switches are copied. The one write of a node, the menu and the reset.
    void moveTo(int part);
};

} // namespace game
