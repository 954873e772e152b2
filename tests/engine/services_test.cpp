// The small services: the console, whole files in the documents folder, the
// system facilities and the advertising stand-in.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/files.h"
#include "engine/system.h"
#include "engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the length of a test, then puts it back.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        if (old) ::setenv(name.c_str(), old->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("engine-services-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::remove_all(path); }
    ~TempDir() { fs::remove_all(path); }
};

using ServicesTest = EngineTest;

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ino_t inodeOf(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Watches the files layer's system calls: each step of a save as "call name",
// named by the file's name (a folder's too). A step given in `failing` answers -1
// with that errno, after the real call for close (the descriptor must not leak).
struct WatchedCalls {
    std::vector<std::string> steps;
    std::map<int, std::string> names; // open descriptors
    std::map<std::string, int> failing;
    std::function<void()> beforeEachStep; // a look at the disk before each step
    std::size_t bytesRead = 0;

    WatchedCalls() {
        auto real = engine::files::systemCalls();
        auto& calls = engine::files::systemCalls();
        calls.open = [this, real](const char* path, int flags, mode_t mode) {
            const std::string name = fs::path(path).filename().string();
            if (int e = fails("open", name)) return errno = e, -1;
            const int fd = real.open(path, flags, mode);
            if (fd >= 0) names[fd] = name;
            return fd;
        };
        calls.read = [this, real](int fd, void* buffer, std::size_t size) {
            const ssize_t n = real.read(fd, buffer, size);
            if (n > 0) bytesRead += static_cast<std::size_t>(n);
            return n;
        };
        calls.write = [this, real](int fd, const void* data, std::size_t size) -> ssize_t {
            if (int e = fails("write", names[fd])) return errno = e, -1;
            return real.write(fd, data, size);
        };
        calls.fsync = [this, real](int fd) {
            if (int e = fails("fsync", names[fd])) return errno = e, -1;
            return real.fsync(fd);
        };
        calls.close = [this, real](int fd) {
            const std::string name = names[fd];
            names.erase(fd);
            const int e = fails("close", name);
            const int result = real.close(fd);
            if (e) return errno = e, -1;
            return result;
        };
        calls.rename = [this, real](const char* from, const char* to) {
            if (int e = fails("rename", fs::path(from).filename().string() + " " + fs::path(to).filename().string()))
                return errno = e, -1;
            return real.rename(from, to);
        };
        calls.unlink = [this, real](const char* path) {
            if (int e = fails("unlink", fs::path(path).filename().string())) return errno = e, -1;
            return real.unlink(path);
        };
        calls.rmdir = [this, real](const char* path) {
            if (int e = fails("rmdir", fs::path(path).filename().string())) return errno = e, -1;
            return real.rmdir(path);
        };
        calls.flock = [this, real](int fd, int operation) {
            if (int e = fails(operation == LOCK_EX ? "lock" : "flock " + std::to_string(operation), names[fd]))
                return errno = e, -1;
            return real.flock(fd, operation);
        };
    }
    ~WatchedCalls() { engine::files::resetSystemCalls(); }

    // Logs the step (reads are many and not logged) and answers the errno it is to fail with, or 0.
    int fails(const std::string& call, const std::string& name) {
        if (beforeEachStep) beforeEachStep();
        const std::string step = call + " " + name;
        steps.push_back(step);
        auto it = failing.find(step);
        return it == failing.end() ? 0 : it->second;
    }
};

// ---- Console ------------------------------------------------------------------

TEST_F(ServicesTest, ConsoleGoesToTheSinkOrToStandardOutput) {
    engine::console::print("part = 4");
    EXPECT_EQ(console, (std::vector<std::string>{"part = 4"}));

    engine::console::setSink({});
    ::testing::internal::CaptureStdout();
    engine::console::print("File error");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "File error\n");
}

// ---- Files --------------------------------------------------------------------

TEST_F(ServicesTest, WriteMakesTheFolderAndReplacesTheWholeFile) {
    TempDir tmp;
    const auto record = tmp.path / "documents" / "settings.json";
    EXPECT_EQ(engine::files::readWhole(record), std::nullopt);

    ASSERT_TRUE(engine::files::writeWholeAtomic(record, "[{\"langRu\":0},{\"music\":1}]"));
    ASSERT_TRUE(engine::files::writeWholeAtomic(record, "[]"));

    EXPECT_EQ(engine::files::readWhole(record), "[]");
    EXPECT_EQ(filesIn(record.parent_path()), (std::vector<std::string>{"settings.json"})) << "no temporary left";
}

// A folder opens as a stream on Linux and reads as empty; it, a pipe and a missing
// path answer nothing, while an empty regular file answers its empty contents.
TEST_F(ServicesTest, ReadAnswersOnlyForARegularFile) {
    TempDir tmp;
    struct Case {
        const char* what;
        std::optional<std::string> contents;
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"folder", std::nullopt},
        {"pipe", std::nullopt},
        {"empty", ""},
        {"record", "[{\"langRu\":0}]"},
    };
    fs::create_directories(tmp.path / "folder");
    fs::create_directories(tmp.path / "folder" / "inside");
    ASSERT_EQ(::mkfifo((tmp.path / "pipe").c_str(), 0600), 0);
    std::ofstream(tmp.path / "empty").flush();
    std::ofstream(tmp.path / "record") << "[{\"langRu\":0}]";
    for (const Case& c : cases) EXPECT_EQ(engine::files::readWhole(tmp.path / c.what), c.contents) << c.what;
}

TEST_F(ServicesTest, FailedWriteAnswersFalseAndLeavesNoTemporary) {
    TempDir tmp;
    const auto record = tmp.path / "settings.json";
    fs::create_directories(record); // a folder where the record should be: the rename fails
    EXPECT_FALSE(engine::files::writeWholeAtomic(record, "[]"));
    EXPECT_EQ(filesIn(tmp.path), (std::vector<std::string>{"settings.json"}));

    std::ofstream(tmp.path / "plain-file") << "x";
    EXPECT_FALSE(engine::files::writeWholeAtomic(tmp.path / "plain-file" / "settings.json", "[]"));
}

// The order of a save is what makes it safe, so every step is pinned: the
// folder locked against other games first, the temporary name cleared and made
// afresh, written, flushed to disk and closed before the rename, and the folder
// flushed after it and only then unlocked (closed). A hard link kept to the old
// record shows that nothing writes into the record itself: the old text stays
// whole, and the record's name keeps pointing at it, until the rename.
TEST_F(ServicesTest, ASaveWritesFlushesAndClosesItsTemporaryBeforeTheRenameAndThenFlushesTheFolder) {
    TempDir tmp;
    const auto folder = tmp.path / "documents";
    const auto record = folder / "settings.json";
    const auto keep = tmp.path / "old-record"; // outside the folder, so the listing below is the folder's own
    const std::string oldText = "[{\"langRu\":1}]", newText = "[{\"langRu\":0},{\"music\":1}]";
    ASSERT_TRUE(engine::files::writeWholeAtomic(record, oldText));
    ASSERT_EQ(::link(record.c_str(), keep.c_str()), 0);
    const ino_t oldInode = inodeOf(record);

    WatchedCalls calls;
    bool renamed = false;
    calls.beforeEachStep = [&] {
        EXPECT_EQ(textOf(keep), oldText) << "the old record is never written into";
        if (renamed) return;
        EXPECT_EQ(inodeOf(record), oldInode) << "before " << calls.steps.size() + 1;
        EXPECT_EQ(textOf(record), oldText) << "before " << calls.steps.size() + 1;
    };
    auto& rename = engine::files::systemCalls().rename;
    rename = [&renamed, watched = rename](const char* from, const char* to) {
        const int result = watched(from, to);
        renamed = result == 0;
        return result;
    };
    ASSERT_TRUE(engine::files::writeWholeAtomic(record, newText));

    EXPECT_EQ(calls.steps, (std::vector<std::string>{
                               "open documents",
                               "lock documents",
                               "unlink settings.json.tmp",
                               "open settings.json.tmp",
                               "write settings.json.tmp",
                               "fsync settings.json.tmp",
                               "close settings.json.tmp",
                               "rename settings.json.tmp settings.json",
                               "fsync documents",
                               "close documents",
                           }));
    EXPECT_EQ(textOf(record), newText);
    EXPECT_NE(inodeOf(record), oldInode) << "the record is a new file, renamed into place";
    EXPECT_EQ(textOf(keep), oldText);
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"settings.json"}));
}

// A full disk, a failing flush, close or rename: the save answers false, the old
// record stays whole and no temporary file stays behind. Only the folder's flush
// comes after the commit: the record is the new one by then. A folder that gives
// no lock (it cannot be opened, its file system keeps no locks) costs the lone
// game's save nothing.
TEST_F(ServicesTest, AFailingStepOfASaveKeepsTheOldRecordAndLeavesNoTemporary) {
    struct Case {
        const char* step;
        int error;
        bool saved;
    };
    const Case cases[] = {
        {"unlink settings.json.tmp", EACCES, false},
        {"open settings.json.tmp", EACCES, false},
        {"write settings.json.tmp", ENOSPC, false},
        {"fsync settings.json.tmp", EIO, false},
        {"close settings.json.tmp", EIO, false},
        {"rename settings.json.tmp settings.json", EXDEV, false},
        {"open documents", EMFILE, true},
        {"lock documents", ENOLCK, true},
        {"fsync documents", EIO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TempDir tmp;
        const auto record = tmp.path / "documents" / "settings.json";
        ASSERT_TRUE(engine::files::writeWholeAtomic(record, "[1]"));
        {
            WatchedCalls calls;
            calls.failing[c.step] = c.error;
            EXPECT_EQ(engine::files::writeWholeAtomic(record, "[2]"), c.saved);
            EXPECT_NE(std::find(calls.steps.begin(), calls.steps.end(), c.step), calls.steps.end());
        }
        EXPECT_EQ(textOf(record), c.saved ? "[2]" : "[1]");
        EXPECT_EQ(filesIn(record.parent_path()), (std::vector<std::string>{"settings.json"}));
    }
}

// Whatever stands at the temporary name when a save begins (what a save cut short
// left, or a link someone made) is replaced, never written through.
TEST_F(ServicesTest, ASaveReplacesWhateverStandsAtTheTemporaryName) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& temp, const fs::path& record, const fs::path& outside)> make;
    };
    const Case cases[] = {
        {"half a save", [](const fs::path& temp, const fs::path&, const fs::path&) { std::ofstream(temp) << "[{\"lan"; }},
        {"a hard link to the record",
         [](const fs::path& temp, const fs::path& record, const fs::path&) { fs::create_hard_link(record, temp); }},
        {"a link to a file elsewhere",
         [](const fs::path& temp, const fs::path&, const fs::path& outside) { fs::create_symlink(outside, temp); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const auto record = tmp.path / "documents" / "settings.json", outside = tmp.path / "elsewhere";
        ASSERT_TRUE(engine::files::writeWholeAtomic(record, "[1]"));
        std::ofstream(outside) << "not the game's";
        const auto keep = tmp.path / "old-record";
        fs::create_hard_link(record, keep);
        c.make(engine::files::temporaryFor(record), record, outside);

        ASSERT_TRUE(engine::files::writeWholeAtomic(record, "[2]"));
        EXPECT_EQ(textOf(record), "[2]");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(record)));
        EXPECT_EQ(textOf(keep), "[1]") << "the old record was not written through the link";
        EXPECT_EQ(textOf(outside), "not the game's");
        EXPECT_EQ(filesIn(record.parent_path()), (std::vector<std::string>{"settings.json"}));
    }
}

// Whatever stands at the temporary name that a save can clear, it clears: a
// pipe or a socket is unlinked like a file, an empty folder removed. A folder
// with something in it stays, and the save fails with the record as it was.
TEST_F(ServicesTest, ASaveClearsAnythingItCanAtTheTemporaryName) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& temp)> make;
        bool saved;
    };
    const Case cases[] = {
        {"a pipe", [](const fs::path& temp) { ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0); }, true},
        {"an empty folder", [](const fs::path& temp) { fs::create_directories(temp); }, true},
        {"a folder holding a file",
         [](const fs::path& temp) {
             fs::create_directories(temp);
             std::ofstream(temp / "inside") << "x";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const auto record = tmp.path / "documents" / "settings.json";
        const auto temp = engine::files::temporaryFor(record);
        ASSERT_TRUE(engine::files::writeWholeAtomic(record, "[1]"));
        c.make(temp);
        EXPECT_EQ(engine::files::writeWholeAtomic(record, "[2]"), c.saved);
        EXPECT_EQ(textOf(record), c.saved ? "[2]" : "[1]");
        EXPECT_EQ(fs::exists(fs::symlink_status(temp)), !c.saved);
    }
}

// A start's clean-up takes the saves' lock before it touches the temporary name,
// and lets it go only when it is done: while another game saves, it waits, and
// so never removes a temporary file that game is still writing.
TEST_F(ServicesTest, TheCleanUpRemovesLeftoversOnlyUnderTheSavesLock) {
    TempDir tmp;
    const auto record = tmp.path / "documents" / "settings.json";
    ASSERT_TRUE(engine::files::writeWholeAtomic(record, "[1]"));
    std::ofstream(engine::files::temporaryFor(record)) << "[";
    std::ofstream(record.string() + ".tmp-77") << "[";
    WatchedCalls calls;
    EXPECT_TRUE(engine::files::removeLeftovers(record));
    ASSERT_GE(calls.steps.size(), 5u);
    EXPECT_EQ(calls.steps.front(), "open documents");
    EXPECT_EQ(calls.steps[1], "lock documents");
    EXPECT_EQ(calls.steps.back(), "close documents");
    std::vector<std::string> between(calls.steps.begin() + 2, calls.steps.end() - 1);
    std::sort(between.begin(), between.end());
    EXPECT_EQ(between, (std::vector<std::string>{"unlink settings.json.tmp", "unlink settings.json.tmp-77"}));
    EXPECT_EQ(filesIn(record.parent_path()), (std::vector<std::string>{"settings.json"}));
}

// What the clean-up answers: whether the temporary name is clear for the saves.
TEST_F(ServicesTest, TheCleanUpClearsAnEmptyFolderAtTheTemporaryNameAndTellsOfOneItCannot) {
    struct Case {
        const char* what;
        std::vector<std::string> inside; // nothing: an empty folder
        bool clear;
    };
    const Case cases[] = {
        {"an empty folder", {}, true},
        {"a folder holding a file", {"notes.txt"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const auto record = tmp.path / "settings.json";
        const auto temp = engine::files::temporaryFor(record);
        fs::create_directories(temp);
        std::ofstream(record) << "[1]";
        for (const auto& name : c.inside) std::ofstream(temp / name) << name;
        EXPECT_EQ(engine::files::removeLeftovers(record), c.clear);
        EXPECT_EQ(fs::is_directory(temp), !c.clear);
        EXPECT_EQ(textOf(record), "[1]");
    }
}

TEST_F(ServicesTest, LeftoversOfCutShortSavesGoAndEverythingElseStays) {
    TempDir tmp;
    const auto record = tmp.path / "settings.json";
    fs::create_directories(tmp.path);
    for (const char* name : {"settings.json", "settings.json.tmp", "settings.json.tmp-123", "settings.json.tmp-40961",
                             "settings.json.tmp-", "settings.json.tmp-12a", "settings.json.bak", "notes.txt",
                             "other.json.tmp"})
        std::ofstream(tmp.path / name) << name;

    EXPECT_TRUE(engine::files::removeLeftovers(record));
    EXPECT_EQ(filesIn(tmp.path), (std::vector<std::string>{"notes.txt", "other.json.tmp", "settings.json",
                                                           "settings.json.bak", "settings.json.tmp-",
                                                           "settings.json.tmp-12a"}));
    EXPECT_EQ(textOf(record), "settings.json");

    EXPECT_TRUE(engine::files::removeLeftovers(tmp.path / "missing" / "settings.json")); // no folder: nothing to do
}

// A file over the limit is not read whole: its size tells at once, and a file
// that reads on past its size (one that grows, or a kernel file) stops one byte
// past the limit.
TEST_F(ServicesTest, ABoundedReadStopsAtItsLimit) {
    TempDir tmp;
    fs::create_directories(tmp.path);
    using Status = engine::files::WholeFile::Status;
    std::ofstream(tmp.path / "ten") << "0123456789";
    EXPECT_EQ(engine::files::readWholeUpTo(tmp.path / "ten", 10).status, Status::Read);
    EXPECT_EQ(engine::files::readWholeUpTo(tmp.path / "ten", 10).contents, "0123456789");
    EXPECT_EQ(engine::files::readWholeUpTo(tmp.path / "ten", 9).status, Status::TooLarge);
    EXPECT_EQ(engine::files::readWholeUpTo(tmp.path / "missing", 9).status, Status::Unreadable);

    {
        std::ofstream big(tmp.path / "big");
        big << std::string(1 << 20, ' ');
    }
    WatchedCalls calls;
    EXPECT_EQ(engine::files::readWholeUpTo(tmp.path / "big", 65536).status, Status::TooLarge);
    EXPECT_EQ(calls.bytesRead, 0u);

    engine::files::systemCalls().read = [&calls](int, void* buffer, std::size_t size) {
        std::fill_n(static_cast<char*>(buffer), size, 'x'); // never ends
        calls.bytesRead += size;
        return static_cast<ssize_t>(size);
    };
    EXPECT_EQ(engine::files::readWholeUpTo(tmp.path / "ten", 65536).status, Status::TooLarge);
    EXPECT_EQ(calls.bytesRead, 65537u);
}

TEST_F(ServicesTest, DefaultDocumentsFolderFollowsXdg) {
    {
        ScopedEnv data("XDG_DATA_HOME", "/tmp/xdg-data");
        EXPECT_EQ(engine::files::defaultDocumentsDir("crossroads"), fs::path("/tmp/xdg-data/crossroads"));
    }
    ScopedEnv noData("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(engine::files::defaultDocumentsDir("crossroads"), fs::path("/home/player/.local/share/crossroads"));

    engine::files::setDocumentsDir("/tmp/elsewhere");
    EXPECT_EQ(engine::files::documentsDir(), fs::path("/tmp/elsewhere"));
}

// ---- System -------------------------------------------------------------------

TEST_F(ServicesTest, DeviceLanguageFromTheEnvironment) {
    struct Row {
        const char *lcAll, *lcMessages, *lang, *language, *expected;
    };
    for (const Row& row : {
             Row{nullptr, nullptr, "ru_RU.UTF-8", nullptr, "ru_RU"},
             Row{"", "", "de_DE@euro", nullptr, "de_DE"},
             Row{nullptr, "ru", "en_GB.UTF-8", nullptr, "ru"},
             Row{"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU", nullptr, "en_US"},
             Row{nullptr, nullptr, "C", nullptr, "en_US"},
             Row{nullptr, nullptr, "C.UTF-8", nullptr, "en_US"},
             Row{nullptr, nullptr, "POSIX", nullptr, "en_US"},
             Row{nullptr, nullptr, nullptr, nullptr, "en_US"},
             // The desktop's list of languages for its programs comes first...
             Row{nullptr, nullptr, "en_US.UTF-8", "ru:en", "ru"},
             Row{nullptr, nullptr, "ru_RU.UTF-8", "en_GB:ru", "en_GB"},
             Row{"de_DE.UTF-8", nullptr, nullptr, "ru_RU.UTF-8", "ru_RU"},
             Row{nullptr, nullptr, "ru_RU.UTF-8", "", "ru_RU"},
             Row{nullptr, nullptr, "ru_RU.UTF-8", ":en", "en"},
             Row{nullptr, nullptr, "ru_RU.UTF-8", "C:", "ru_RU"},
             // ...but not in the C locale, where programs speak English whatever it says.
             Row{nullptr, nullptr, "C.UTF-8", "ru", "en_US"},
             Row{nullptr, nullptr, nullptr, "ru", "en_US"},
         }) {
        ScopedEnv a("LC_ALL", row.lcAll), m("LC_MESSAGES", row.lcMessages), l("LANG", row.lang),
            list("LANGUAGE", row.language);
        engine::system::setDeviceLanguage(""); // read the environment again
        EXPECT_EQ(engine::system::deviceLanguage(), row.expected)
            << (row.lang ? row.lang : "(no LANG)") << " / " << (row.language ? row.language : "(no LANGUAGE)");
    }
    engine::system::setDeviceLanguage("ru");
    EXPECT_EQ(engine::system::deviceLanguage(), "ru");
    engine::system::setDeviceLanguage("");
}

TEST_F(ServicesTest, LeavingTheAppGoesThroughTheExitHandler) {
    EXPECT_EQ(engine::system::platformName(), "Linux");
    int exits = 0;
    engine::system::setExitHandler([&] { ++exits; });
    engine::system::hideStatusBar();
    EXPECT_TRUE(engine::system::isStatusBarHidden());
    engine::system::showStatusBar();
    EXPECT_FALSE(engine::system::isStatusBarHidden());
    engine::system::exitApp();
    engine::system::setPlatformName("Android");
    engine::system::requestClose();
    engine::system::setPlatformName("Linux");
    engine::system::setExitHandler({});
    EXPECT_EQ(exits, 2);
}

// ---- Advertising stand-in -----------------------------------------------------

const std::string kKey(48, 'a');

TEST_F(ServicesTest, AdsReportInitOnTheNextFrameAndNeverPrintTheKey) {
    std::vector<std::string> heard;
    engine::ads::init([&](const engine::ads::Event& e) { heard.push_back(e.phase); }, kKey, true);
    EXPECT_TRUE(heard.empty()) << "not inside init";
    engine::advance(engine::kFrameMs);
    EXPECT_EQ(heard, (std::vector<std::string>{"init"}));

    engine::ads::load("banner");
    engine::ads::show("rewardedVideo");
    EXPECT_EQ(console, (std::vector<std::string>{"ads: started", "ads: load banner", "ads: show rewardedVideo"}));
    for (const auto& line : console) EXPECT_EQ(line.find(kKey), std::string::npos);
}

TEST_F(ServicesTest, AdsWithoutAValidKeySaySoAndStillStart) {
    engine::ads::init({}, "not-a-key", false);
    engine::advance(0); // an empty listener is harmless
    EXPECT_EQ(console, (std::vector<std::string>{"ads: started", "ads: no valid app key set, running without one"}));
}

TEST_F(ServicesTest, AppKeyIsFortyEightLowerCaseHexDigits) {
    EXPECT_TRUE(engine::ads::isValidAppKey("0123456789abcdef0123456789abcdef0123456789abcdef"));
    for (const std::string& bad : {std::string(), std::string(47, 'a'), std::string(49, 'a'), std::string(48, 'A'),
                                  std::string(47, 'a') + "g", std::string(47, 'a') + " "})
        EXPECT_FALSE(engine::ads::isValidAppKey(bad)) << '"' << bad << '"';
}

TEST_F(ServicesTest, AppKeySettingFromTheEnvironmentOrTheConfigFile) {
    TempDir tmp;
    ScopedEnv config("XDG_CONFIG_HOME", tmp.path.c_str());
    {
        ScopedEnv key("CROSSROADS_ADS_APP_KEY", (" " + kKey + "\n").c_str());
        EXPECT_EQ(engine::ads::appKeySetting(), kKey);
    }
    ScopedEnv noKey("CROSSROADS_ADS_APP_KEY", nullptr);
    EXPECT_EQ(engine::ads::appKeySetting(), "") << "neither is set";

    fs::create_directories(tmp.path / "crossroads");
    const std::string fileKey(48, '7');
    std::ofstream(tmp.path / "crossroads" / "ads-app-key") << fileKey << "\n";
    EXPECT_EQ(engine::ads::appKeySetting(), fileKey);

    std::ofstream(tmp.path / "crossroads" / "ads-app-key") << "0xDEADBEEF\n";
    EXPECT_EQ(engine::ads::appKeySetting(), "") << "an invalid key counts as none";
}

} // namespace
