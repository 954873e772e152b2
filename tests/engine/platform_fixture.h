// The headless platform, started once for a suite, with a fresh assets folder for every test (the
// engine reads its pictures and sounds from it; removed at the end) and the console captured.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "engine/scene.h"

class HeadlessPlatformTest : public ::testing::Test {
protected:
    // `folder` names the test's folder under the system's temporary one.
    explicit HeadlessPlatformTest(std::string folder) : folderName(std::move(folder)) {}

    static void SetUpTestSuite() { startHeadless(engine::ContentConfig{}); }
    // A suite that lays its content out its own way starts with its own configuration.
    static void startHeadless(const engine::ContentConfig& content) {
        engine::PlatformOptions options;
        options.headless = true;
        options.content = content;
        ASSERT_TRUE(engine::startPlatform(options));
    }
    // Stopped again, so that the suites after this one find no platform, as when run alone.
    static void TearDownTestSuite() { engine::stopPlatform(); }

    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              (folderName + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::setAssetsDir(dir);
        engine::console::setSink([this](const std::string& line) { console.push_back(line); });
    }

    void TearDown() override {
        engine::console::setSink({});
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    int consoleCount(const std::string& line) const {
        return static_cast<int>(std::count(console.begin(), console.end(), line));
    }

    std::filesystem::path dir;
    std::vector<std::string> console;

private:
    std::string folderName;
};

// The same, with an empty stage, no scene and the clock at 0 at display scale 1 for
// every test, and left so for the next: for the suites that draw.
class HeadlessStageTest : public HeadlessPlatformTest {
protected:
    using HeadlessPlatformTest::HeadlessPlatformTest;

    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        engine::setDisplayScale(1);
        clearStage();
    }
    void TearDown() override {
        clearStage();
        HeadlessPlatformTest::TearDown();
    }

private:
    static void clearStage() {
        engine::resetScenes();
        engine::resetStage();
        engine::resetClock();
    }
};
