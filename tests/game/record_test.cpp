// The progress record and its store: the first-run defaults by device language,
// a later start that leaves the file alone, records of the wrong shape replaced
// at start-up, the write rule, failed writes and a file that vanishes mid-run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/console.h"
#include "engine/files.h"
#include "loadSettings.h"
#include "support/harness.h"

namespace {

using game::Record;
using game::RecordCopy;
using testing_support::GameHarness;
using testing_support::rec;

// ---- First start and later starts -------------------------------------------------

struct FirstRun {
    std::string language;
    std::string file; // exactly what start-up writes
};
void PrintTo(const FirstRun& c, std::ostream* out) { *out << c.language; }

class FirstRunTest : public ::testing::TestWithParam<FirstRun> {};

TEST_P(FirstRunTest, WritesTheDefaultsOfTheDeviceLanguageAndPrintsIt) {
    GameHarness game(GetParam().language);
    game.launch();
    EXPECT_TRUE(game.consoleHas(GetParam().language));
    ASSERT_TRUE(game.recordText());
    EXPECT_EQ(*game.recordText(), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceLanguages, FirstRunTest,
    ::testing::Values(
        FirstRun{"ru", R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":1},{"part":1}])"},
        FirstRun{"ru_RU", R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":1},{"part":1}])"},
        FirstRun{"en_US", R"([{"langRu":0},{"music":1},{"sound":1},{"langEn":1},{"count":1},{"part":1}])"},
        FirstRun{"ru_UA", R"([{"langRu":0},{"music":1},{"sound":1},{"langEn":1},{"count":1},{"part":1}])"},
        FirstRun{"uk", R"([{"langRu":0},{"music":1},{"sound":1},{"langEn":1},{"count":1},{"part":1}])"}));

TEST(LaterStart, AsksNothingPrintsNothingAndWritesNothing) {
    GameHarness game("ru");
    game.writeRecord(rec(0, 0, 1, 1, 7, 12)); // English chosen on a Russian device
    auto before = game.recordFileId();
    auto text = game.recordText();

    game.launch();
    EXPECT_TRUE(game.console.empty()) << game.console.front();
    game.wait(800); // the intro is loaded too, and only reads

    EXPECT_FALSE(game.consoleHas("ru"));
    EXPECT_FALSE(game.consoleHas("File error"));
    EXPECT_EQ(game.recordText(), text);
    EXPECT_EQ(game.recordFileId(), before);
}

// What start-up alone puts on the console: the store's "File error" for a file it
// cannot open, the device language when it writes the defaults, and nothing more,
// since start-up reads nothing back after its write. (A folder named like the
// record: with the hostile files below.)
TEST(StartUp, PrintsOnlyWhatItsReadAndItsOneWriteSay) {
    struct Case {
        const char* what;
        std::optional<std::string> saved; // nothing: no file
        bool unwritable;
        std::vector<std::string> console;
    };
    const std::string whole = game::tableFromRecord(rec(0, 1, 1, 1, 3, 9)).dump();
    for (const Case& c : {Case{"no file", std::nullopt, false, {"File error", "ru"}},
                          Case{"not JSON", "{oops", false, {"ru"}},
                          Case{"not a record", "[1, 2, 3]", false, {"ru"}},
                          Case{"a record", whole, false, {}},
                          Case{"no file, nowhere to write", std::nullopt, true, {"File error", "ru", "File error"}}}) {
        GameHarness game("ru");
        if (c.saved) game.writeRaw(*c.saved);
        auto blocker = game.documents / "a-file";
        if (c.unwritable) {
            std::ofstream(blocker) << "x";
            engine::files::setDocumentsDir(blocker);
        }
        game.launch();
        engine::files::setDocumentsDir(game.documents);
        EXPECT_EQ(game.console, c.console) << c.what;
        if (!c.unwritable) {
            EXPECT_EQ(game.record(), c.saved == whole ? rec(0, 1, 1, 1, 3, 9) : rec(1, 1, 1, 0, 1, 1)) << c.what;
        }
    }
}

// ---- Hostile files at start-up -------------------------------------------------------

namespace fs = std::filesystem;

// What start-up leaves: the defaults written over a file that is no record, the
// record kept, or (where nothing can be renamed over it) the folder kept.
enum class Ends { Defaults, Kept, FolderKept };

// A hostile file of each kind ends with the defaults or the kept record, says only
// what the rules say, leaves nothing in the folder but the record, and is never
// read past the record's limit of 64 KiB: that bounds the time a start takes
// however large the file.
TEST(StartUp, AHostileFileEndsWithTheDefaultsOrTheKeptRecord) {
    const std::string kept = R"([{"langRu":0},{"music":1},{"sound":0},{"langEn":1},{"count":12},{"part":40}])";
    const std::string defaults = R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":1},{"part":1}])";
    const std::size_t kLimit = 64 * 1024;
    auto padded = [&](std::size_t size) { return kept + std::string(size - kept.size(), ' '); };
    auto deep = [](std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    auto raw = [](std::string text) { return [text](const fs::path& record) { std::ofstream(record) << text; }; };

    struct Case {
        const char* what;
        std::function<void(const fs::path& record)> make;
        Ends ends;
        std::vector<std::string> console;
        bool unreadable = false; // the record cannot be opened for reading
    };
    const Case cases[] = {
        {"a record padded to exactly 64 KiB", raw(padded(kLimit)), Ends::Kept, {}},
        {"a record padded one byte past 64 KiB", raw(padded(kLimit + 1)), Ends::Defaults, {"ru"}},
        {"a record padded to 8 MiB", raw(padded(8 << 20)), Ends::Defaults, {"ru"}},
        {"5 million nested arrays", raw(std::string(5'000'000, '[')), Ends::Defaults, {"ru"}},
        {"nested 30000 deep within the limit", raw(deep(30000)), Ends::Defaults, {"ru"}},
        {"a record nested one deeper than a record", raw(R"([{"langRu":0},{"music":[1]},{"sound":0},{"langEn":1},{"count":12},{"part":40}])"),
         Ends::Defaults, {"ru"}},
        {"a NUL and anything after the record", raw(kept + std::string(1, '\0') + "garbage"), Ends::Defaults, {"ru"}},
        {"a NUL alone after the record", raw(kept + std::string(1, '\0')), Ends::Defaults, {"ru"}},
        {"a NUL inside a key", raw(R"([{"lang)" + std::string(1, '\0') + kept.substr(7)), Ends::Defaults, {"ru"}},
        {"trailing bytes", raw(kept + " x"), Ends::Defaults, {"ru"}},
        {"a second record", raw(kept + kept), Ends::Defaults, {"ru"}},
        {"trailing whitespace", raw(kept + " \n\t\r\n"), Ends::Kept, {}},
        {"invalid UTF-8 in a key", raw("[{\"langRu\xff\":0}" + kept.substr(13)),
         Ends::Defaults, {"ru"}},
        {"a folder in its place", [](const fs::path& record) { fs::create_directories(record / "inside"); },
         Ends::FolderKept, {"File error", "ru", "File error"}},
        {"no read permission",
         [&](const fs::path& record) {
             std::ofstream(record) << kept;
             fs::permissions(record, fs::perms::none);
         },
         Ends::Defaults, {"File error", "ru"}, true},
        {"a record and the temporary file of a save cut short",
         [&](const fs::path& record) {
             std::ofstream(record) << kept;
             std::ofstream(engine::files::temporaryFor(record)) << R"([{"langRu":1},{"mu)";
         },
         Ends::Kept, {}},
        {"no record and the temporary file of a save cut short",
         [&](const fs::path& record) { std::ofstream(engine::files::temporaryFor(record)) << kept; },
         Ends::Defaults, {"File error", "ru"}},
        {"temporary files of an earlier version",
         [&](const fs::path& record) {
             std::ofstream(record) << kept;
             for (const char* pid : {"812", "813", "4190"}) std::ofstream(record.string() + ".tmp-" + pid) << "[";
         },
         Ends::Kept, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game("ru");
        const auto record = game.documents / game::kRecordFile;
        c.make(record);
        std::size_t bytesRead = 0;
        auto& calls = engine::files::systemCalls();
        calls.read = [&bytesRead, real = calls.read](int fd, void* buffer, std::size_t size) {
            const ssize_t n = real(fd, buffer, size);
            if (n > 0) bytesRead += static_cast<std::size_t>(n);
            return n;
        };
        // Tests run as root in CI, where no permission stops a read: the refusal
        // the system would give anyone else is given here.
        if (c.unreadable)
            calls.open = [record, real = calls.open](const char* path, int flags, mode_t mode) {
                if (path == record && (flags & O_ACCMODE) == O_RDONLY) return errno = EACCES, -1;
                return real(path, flags, mode);
            };

        game.launch();
        engine::files::resetSystemCalls();

        EXPECT_EQ(game.console, c.console);
        EXPECT_LE(bytesRead, kLimit + 1);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(game.documents)) left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
        if (c.ends == Ends::FolderKept) {
            EXPECT_TRUE(fs::is_directory(record / "inside"));
            continue;
        }
        auto text = game.recordText();
        ASSERT_TRUE(text);
        if (c.ends == Ends::Defaults) EXPECT_EQ(*text, defaults);
        else EXPECT_EQ(game.record(), rec(0, 1, 0, 1, 12, 40));
    }
}

// A folder at the temporary name would fail every save. A start removes an empty
// one; one with something in it stays, named on the console, and the record stays
// as it is, or the defaults are the game's own for this run when there is none.
TEST(StartUp, ClearsAFolderAtTheTemporaryNameOrNamesIt) {
    const std::string kept = R"([{"langRu":0},{"music":1},{"sound":0},{"langEn":1},{"count":12},{"part":40}])";
    struct Case {
        const char* what;
        bool record;          // a record stands beside it
        bool somethingInside; // the folder holds a file
        std::vector<std::string> console;
        bool saves; // a save after the start goes through
    };
    const std::string blocked = " is not a file and cannot be removed: no progress is saved while it stands there";
    const Case cases[] = {
        {"an empty folder beside the record", true, false, {}, true},
        {"an empty folder and no record", false, false, {"File error", "ru"}, true},
        {"a folder holding a file, beside the record", true, true, {"@"}, false},
        {"a folder holding a file, and no record", false, true, {"@", "File error", "ru", "File error"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game("ru");
        const auto temp = engine::files::temporaryFor(game.documents / game::kRecordFile);
        if (c.record) game.writeRaw(kept);
        std::filesystem::create_directories(temp);
        if (c.somethingInside) std::ofstream(temp / "notes.txt") << "mine";

        game.launch();
        std::vector<std::string> expected;
        for (const auto& line : c.console) expected.push_back(line == "@" ? temp.string() + blocked : line);
        EXPECT_EQ(game.console, expected);
        EXPECT_EQ(std::filesystem::is_directory(temp), c.somethingInside);
        if (c.somethingInside) {
            EXPECT_TRUE(std::filesystem::exists(temp / "notes.txt"));
        }
        if (c.record) {
            EXPECT_EQ(game.recordText(), kept);
        }

        EXPECT_EQ(game::saveTable(game::tableFromRecord(rec(1, 0, 1, 0, 3, 7)), game::kRecordFile), c.saves);
        if (c.saves) {
            EXPECT_EQ(game.record(), rec(1, 0, 1, 0, 3, 7));
        } else if (c.record) {
            EXPECT_EQ(game.recordText(), kept);
        }
    }
}

// ---- Files that are not a record ---------------------------------------------------

struct NotARecord {
    const char* what;
    std::string text;
};
void PrintTo(const NotARecord& c, std::ostream* out) { *out << c.what; }

class NotARecordTest : public ::testing::TestWithParam<NotARecord> {};

TEST_P(NotARecordTest, IsReplacedByTheDefaultsAtStartUp) {
    GameHarness game("ru_RU");
    game.writeRaw(GetParam().text);
    game.launch();
    EXPECT_TRUE(game.consoleHas("ru_RU"));
    EXPECT_EQ(game.record(), rec(1, 1, 1, 0, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NotARecordTest,
    ::testing::Values(
        NotARecord{"not JSON", "[{\"langRu\":1},{\"music\""},
        NotARecord{"empty file", ""},
        NotARecord{"an object", R"({"langRu":1,"music":1,"sound":1,"langEn":0,"count":1,"part":1})"},
        NotARecord{"five entries", R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":1}])"},
        NotARecord{"keys out of order",
                   R"([{"music":1},{"langRu":1},{"sound":1},{"langEn":0},{"count":1},{"part":1}])"},
        NotARecord{"both flags 1", R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":1},{"count":1},{"part":1}])"},
        NotARecord{"neither flag", R"([{"langRu":0},{"music":1},{"sound":1},{"langEn":0},{"count":1},{"part":1}])"},
        NotARecord{"part 65", R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":1},{"part":65}])"},
        NotARecord{"part 0", R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":1},{"part":0}])"},
        NotARecord{"count 0", R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":0},{"part":3}])"},
        NotARecord{"music 2", R"([{"langRu":1},{"music":2},{"sound":1},{"langEn":0},{"count":1},{"part":3}])"},
        NotARecord{"a string value",
                   R"([{"langRu":1},{"music":"1"},{"sound":1},{"langEn":0},{"count":1},{"part":1}])"},
        NotARecord{"a fraction", R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":1.5},{"part":1}])"},
        NotARecord{"a boolean", R"([{"langRu":true},{"music":1},{"sound":1},{"langEn":0},{"count":1},{"part":1}])"},
        NotARecord{"extra member",
                   R"([{"langRu":1,"x":0},{"music":1},{"sound":1},{"langEn":0},{"count":1},{"part":1}])"},
        NotARecord{"huge count",
                   R"([{"langRu":1},{"music":1},{"sound":1},{"langEn":0},{"count":99999999999},{"part":1}])"}),
    [](const auto& p) {
        std::string name;
        for (char c : std::string(p.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The whole file is the record: JSON allows whitespace after the value and
// nothing else, and a record is an array of objects, two levels deep.
TEST(RecordText, IsTheWholeFileWithinSixtyFourKibibytesAndTwoLevels) {
    const std::string record = R"([{"langRu":0},{"music":1},{"sound":1},{"langEn":1},{"count":1},{"part":1}])";
    struct Case {
        const char* what;
        std::string text;
        bool decodes;
    };
    const Case cases[] = {
        {"the record", record, true},
        {"the record and a line break", record + "\n", true},
        {"the record pretty-printed", game::Table::parse(record).dump(4), true},
        {"padded to 65536 bytes", record + std::string(65536 - record.size(), ' '), true},
        {"padded to 65537 bytes", record + std::string(65537 - record.size(), ' '), false},
        {"a NUL after it", record + std::string(1, '\0') + "[1]", false},
        {"a NUL in a string", "[\"a" + std::string(1, '\0') + "b\"]", false},
        {"an escaped NUL in a string", R"(["a\u0000b"])", true},
        {"a word after it", record + " true", false},
        {"three levels", R"([{"langRu":[0]}])", false},
        {"brackets inside a string are no nesting", R"([{"a[[[{{{":"]]]}}}"}])", true},
        {"an escaped quote inside a string", R"([{"a\"[[":"x"}])", true},
        {"a broken UTF-8 sequence", "[\"\xc3\"]", false},
        {"an empty text", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(game::tableFromText(c.text).has_value(), c.decodes) << c.what;
}

TEST(RecordShape, TheFileFormRoundTripsAndEveryValidRecordIsAccepted) {
    auto table = game::tableFromRecord(rec(0, 0, 1, 1, 37, 64));
    EXPECT_EQ(table.dump(), R"([{"langRu":0},{"music":0},{"sound":1},{"langEn":1},{"count":37},{"part":64}])");
    EXPECT_EQ(game::recordFromTable(table), rec(0, 0, 1, 1, 37, 64));
    // Spacing is the writer's own business: readers take a pretty-printed file too.
    EXPECT_EQ(game::recordFromTable(game::Table::parse(table.dump(2))), rec(0, 0, 1, 1, 37, 64));
}

// ---- The store ----------------------------------------------------------------------

TEST(SettingsStore, LoadingAMissingFilePrintsFileErrorAndAnswersNothing) {
    GameHarness game;
    EXPECT_FALSE(game::loadTable(game::kRecordFile));
    EXPECT_EQ(game.console, std::vector<std::string>{"File error"});
}

TEST(SettingsStore, LoadingTextThatIsNotJsonAnswersNothingSilently) {
    GameHarness game;
    game.writeRaw("{not json");
    EXPECT_FALSE(game::loadTable(game::kRecordFile));
    EXPECT_TRUE(game.console.empty());
}

// Tests may run as root, where permissions stop no write: the folder "under" a
// regular file is one that nobody can make.
TEST(SettingsStore, SavingWhereNoFileCanBeMadePrintsFileErrorAndAnswersFalse) {
    GameHarness game;
    auto blocker = game.documents / "a-file";
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(game::saveTable(game::tableFromRecord(rec(1, 1, 1, 0, 1, 1)), game::kRecordFile, blocker));
    EXPECT_EQ(game.console, std::vector<std::string>{"File error"});
}

TEST(SettingsStore, SavesAndLoadsInAGivenFolder) {
    GameHarness game;
    auto other = game.documents / "elsewhere";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(game::saveTable(game::Table::array({1, 2}), "t.json", other));
    EXPECT_EQ(game::loadTable("t.json", other), game::Table::array({1, 2}));
    EXPECT_FALSE(game.recordText()); // the documents folder was left alone
}

// ---- One holder's copy --------------------------------------------------------------

TEST(RecordCopy, AWriteRewritesAllSixEntriesAndTheCopyEqualsTheFile) {
    GameHarness game;
    game.writeRecord(rec(1, 0, 1, 0, 9, 40));
    RecordCopy copy;
    Record next = copy.record;
    next.sound = 0;
    copy.write(next);
    EXPECT_EQ(game.record(), rec(1, 0, 0, 0, 9, 40));
    EXPECT_EQ(copy.record, *game.record());
}

TEST(RecordCopy, TwoWritersInARowLeaveTheSecondWritersSixEntries) {
    GameHarness game;
    game.writeRecord(rec(0, 1, 0, 1, 3, 8));
    RecordCopy script, node;
    Record tapped = script.record;
    tapped.count = 4;
    script.write(tapped);
    Record moved = node.record; // the node's copy still says count 3
    moved.count = 1;
    moved.part = 9;
    node.write(moved);
    EXPECT_EQ(game.record(), rec(0, 1, 0, 1, 1, 9));
}

TEST(RecordCopy, KeepsItsLastGoodCopyWhenTheFileVanishesAndTheNextWriteMendsIt) {
    GameHarness game;
    game.writeRecord(rec(1, 0, 0, 0, 5, 20));
    RecordCopy copy;
    std::filesystem::remove(game.documents / game::kRecordFile);
    EXPECT_FALSE(copy.read());
    EXPECT_EQ(copy.record, rec(1, 0, 0, 0, 5, 20));

    game.writeRaw(R"([{"langRu":1}])"); // and then goes bad instead
    EXPECT_FALSE(copy.read());
    EXPECT_EQ(copy.record, rec(1, 0, 0, 0, 5, 20));

    Record next = copy.record;
    next.count = 6;
    copy.write(next);
    EXPECT_EQ(game.record(), rec(1, 0, 0, 0, 6, 20));
}

TEST(RecordCopy, WithNoGoodRecordEverHoldsTheDefaultsOfTheDeviceLanguage) {
    GameHarness game("ru");
    game.writeRaw("garbage");
    RecordCopy copy;
    EXPECT_EQ(copy.record, rec(1, 1, 1, 0, 1, 1));
}

TEST(RecordCopy, AFailedWriteLeavesTheOldRecordAndTheCopyAsTheFileHoldsIt) {
    GameHarness game;
    game.writeRecord(rec(0, 1, 1, 1, 2, 14));
    RecordCopy copy;
    // A temporary file that cannot be made beside the record: the write fails
    // before the record is touched.
    auto blocker = game.documents / "a-file";
    std::ofstream(blocker) << "x";
    engine::files::setDocumentsDir(blocker);
    Record next = copy.record;
    next.part = 15;
    copy.write(next);
    engine::files::setDocumentsDir(game.documents);

    EXPECT_TRUE(game.consoleHas("File error"));
    EXPECT_EQ(copy.record, rec(0, 1, 1, 1, 2, 14));
    EXPECT_EQ(game.record(), rec(0, 1, 1, 1, 2, 14));
}

TEST(RecordCopy, AFailedFirstRunWriteLetsTheGameGoOnWithTheDefaults) {
    GameHarness game("ru");
    auto blocker = game.documents / "a-file";
    std::ofstream(blocker) << "x";
    engine::files::setDocumentsDir(blocker);
    game.launch();
    EXPECT_TRUE(game.consoleHas("File error"));
    EXPECT_TRUE(game.consoleHas("ru"));
    game.wait(GameHarness::kTitleShownAt + 8000); // intro and title read no record and go on
    EXPECT_EQ(game.scene(), "scenes.openEye");
    engine::files::setDocumentsDir(game.documents);
}

} // namespace
