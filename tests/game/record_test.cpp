// The progress record and its store: the first-run defaults by device language,
// a later start that leaves the file alone, records of the wrong shape replaced
// at start-up, the write rule, failed writes and a file that vanishes mid-run.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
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
// since start-up reads nothing back after its write. A folder named like the record
// is no file to open, and the defaults cannot be renamed over it.
TEST(StartUp, PrintsOnlyWhatItsReadAndItsOneWriteSay) {
    struct Case {
        const char* what;
        std::optional<std::string> saved; // nothing: no file
        bool unwritable;
        std::vector<std::string> console;
        bool folder = false; // a folder where the record should be
    };
    const std::string whole = game::tableFromRecord(rec(0, 1, 1, 1, 3, 9)).dump();
    for (const Case& c : {Case{"no file", std::nullopt, false, {"File error", "ru"}},
                          Case{"not JSON", "{oops", false, {"ru"}},
                          Case{"not a record", "[1, 2, 3]", false, {"ru"}},
                          Case{"a record", whole, false, {}},
                          Case{"no file, nowhere to write", std::nullopt, true, {"File error", "ru", "File error"}},
                          Case{"a folder", std::nullopt, false, {"File error", "ru", "File error"}, true}}) {
        GameHarness game("ru");
        if (c.saved) game.writeRaw(*c.saved);
        if (c.folder) std::filesystem::create_directories(game.documents / game::kRecordFile);
        auto blocker = game.documents / "a-file";
        if (c.unwritable) {
            std::ofstream(blocker) << "x";
            engine::files::setDocumentsDir(blocker);
        }
        game.launch();
        engine::files::setDocumentsDir(game.documents);
        EXPECT_EQ(game.console, c.console) << c.what;
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory(game.documents / game::kRecordFile)) << c.what;
            EXPECT_EQ(game.record(), std::nullopt) << c.what;
        } else if (!c.unwritable) {
            EXPECT_EQ(game.record(), c.saved == whole ? rec(0, 1, 1, 1, 3, 9) : rec(1, 1, 1, 0, 1, 1)) << c.what;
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
