// The test harness: one game on the virtual clock, reset between tests.
#include "support/harness.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "main.h"

namespace testing_support {

namespace {
bool g_platformStarted = false;

std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("crossroads-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

GameHarness::GameHarness(const std::string& deviceLanguage) : documents(freshFolder()) {
    if (!g_platformStarted) {
        engine::PlatformOptions options;
        options.assetsDir = CROSSROADS_BINARY_DIR "/assets";
        options.headless = true;
        g_platformStarted = engine::startPlatform(options);
    }
    engine::resetScenes();
    engine::resetClock();
    engine::resetStage();
    engine::audio::clearLog();
    engine::files::setDocumentsDir(documents);
    engine::system::setDeviceLanguage(deviceLanguage);
    engine::system::setPlatformName("Linux");
    engine::system::setExitHandler([this] { console.push_back("<exit>"); });
    engine::console::setSink([this](const std::string& line) { console.push_back(line); });
    game::setContentDir(CROSSROADS_SOURCE_DIR "/content");
    game::registerAll();
}

GameHarness::~GameHarness() {
    engine::resetScenes();
    engine::resetClock();
    engine::resetStage();
    engine::console::setSink({});
    engine::system::setExitHandler({});
    std::error_code ignored;
    std::filesystem::remove_all(documents, ignored);
}

void GameHarness::launch() { game::startUp(); }
void GameHarness::wait(double ms) { engine::advance(ms); }
bool GameHarness::tap(float x, float y) { return engine::tapAt(x, y); }
std::string GameHarness::scene() const { return engine::currentSceneName(); }

void GameHarness::writeRecord(const game::Record& record) {
    writeRaw(game::tableFromRecord(record).dump());
}

void GameHarness::writeRaw(const std::string& text) {
    engine::files::writeWholeAtomic(documents / game::kRecordFile, text);
}

std::optional<std::string> GameHarness::recordText() const {
    return engine::files::readWhole(documents / game::kRecordFile);
}

std::optional<game::Record> GameHarness::record() const {
    auto text = recordText();
    if (!text) return std::nullopt;
    auto table = game::Table::parse(*text, nullptr, false);
    if (table.is_discarded()) return std::nullopt;
    return game::recordFromTable(table);
}

bool GameHarness::consoleHas(const std::string& line) const {
    return std::find(console.begin(), console.end(), line) != console.end();
}

game::Record rec(int langRu, int music, int sound, int langEn, int count, int part) {
    return game::Record{langRu, music, sound, langEn, count, part};
}

} // namespace testing_support
