// The small services: the console, whole files in the documents folder, the
// system facilities and the advertising stand-in.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    return names;
}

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
