// The headless platform, started once for a suite, with a fresh assets folder for every test (the
// engine reads its pictures and sounds from it; removed at the end) and the console captured.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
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

// A test's picture written into its assets folder, the folders made on the way: a
// JPEG for a ".jpg" name, else a PNG.
inline void savePicture(SDL_Surface* surface, const std::filesystem::path& file) {
    ASSERT_NE(surface, nullptr);
    std::filesystem::create_directories(file.parent_path());
    const bool jpeg = file.extension() == ".jpg";
    ASSERT_EQ(jpeg ? IMG_SaveJPG(surface, file.string().c_str(), 90) : IMG_SavePNG(surface, file.string().c_str()), 0)
        << IMG_GetError();
}

// Every pixel of the rectangle differs from its neighbours, in colour and (unless
// opaque) in alpha: a scaled or turned copy shows exactly where it was sampled from.
inline void fillPattern(SDL_Surface* surface, SDL_Rect rect, bool opaque) {
    for (int y = 0; y < rect.h; ++y)
        for (int x = 0; x < rect.w; ++x) {
            SDL_Rect pixel{rect.x + x, rect.y + y, 1, 1};
            const auto red = static_cast<Uint8>(x * 37 + y * 11), green = static_cast<Uint8>(y * 29 + 40);
            const auto blue = static_cast<Uint8>((x + y) % 3 * 100);
            const auto alpha = static_cast<Uint8>(opaque ? 255 : 60 + (x * 7 + y * 13) % 196);
            SDL_FillRect(surface, &pixel, SDL_MapRGBA(surface->format, red, green, blue, alpha));
        }
}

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

// The same at display scale 2, a 1440 x 2560 output: for the suites that draw there.
class HeadlessStageAtScaleTwoTest : public HeadlessStageTest {
protected:
    using HeadlessStageTest::HeadlessStageTest;

    static void SetUpTestSuite() {
        engine::PlatformOptions options;
        options.headless = true;
        options.headlessScale = 2;
        ASSERT_TRUE(engine::startPlatform(options));
    }
    void SetUp() override {
        HeadlessStageTest::SetUp();
        engine::setDisplayScale(2);
    }
};
