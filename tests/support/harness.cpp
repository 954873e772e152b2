// The test harness: one game on the virtual clock, reset between tests.
#include "support/harness.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

#include "config.h"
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
// Shared by all harnesses in the process, so only the first one pays for starting the platform. A
// failed start leaves it false, and the next harness tries again.
bool g_platformStarted = false;
} // namespace

// The process id keeps test processes running side by side apart, and the counter separates calls
// within one: process 4242 gets crossroads-test-4242-0, then crossroads-test-4242-1.
std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("crossroads-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run could bear the same name and
    // bring its old record into this test.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

namespace {
void startPlatform() {
    engine::PlatformOptions options;
    options.assetsDir = CROSSROADS_BINARY_DIR "/assets";
    options.headless = true;
    options.content = game::config::content();
    g_platformStarted = engine::startPlatform(options);
}
} // namespace

GameHarness::GameHarness(const std::string& deviceLanguage) : GameHarness(freshFolder(), deviceLanguage) {
    // The constructor delegated to has just set this to false, so it can only be turned on here,
    // afterwards.
    ownsDocuments = true;
}

GameHarness::GameHarness(const std::filesystem::path& existingDocuments, const std::string& deviceLanguage)
    : documents(existingDocuments), ownsDocuments(false) {
    if (!g_platformStarted) startPlatform();
    engine::system::setDeviceLanguage(deviceLanguage);
    freshEngine();
}

// Puts the content folder back to the default, so a test that wants other words must call
// setContentDir after construction and again after relaunch(). The console list is not cleared,
// and lines from before a relaunch stay in it.
void GameHarness::freshEngine() {
    engine::resetScenes();
    engine::resetClock();
    engine::resetStage();
    engine::audio::clearLog();
    engine::files::setDocumentsDir(documents);
    engine::system::setPlatformName("Linux");
    engine::system::showStatusBar();
    // Both callbacks hold this harness's address, so it must stay where it is until the destructor
    // replaces them. An exit lands in the same list as printed lines, which keeps their order.
    engine::system::setExitHandler([this] { console.push_back("<exit>"); });
    engine::console::setSink([this](const std::string& line) { console.push_back(line); });
    game::setContentDir(CROSSROADS_SOURCE_DIR "/content");
    game::registerAll();
}

void GameHarness::relaunch() {
    freshEngine();
    launch();
}

GameHarness::~GameHarness() {
    engine::resetScenes();
    engine::resetClock();
    engine::resetStage();
    engine::console::setSink({});
    engine::system::setExitHandler({});
    // With an error code the removal reports failure instead of throwing; an exception leaving a
    // destructor would end the whole test run.
    std::error_code ignored;
    if (ownsDocuments) std::filesystem::remove_all(documents, ignored);
}

void GameHarness::launch() { game::startUp(); }

void GameHarness::restartPlatform() {
    engine::stopPlatform();
    startPlatform();
}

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

// The inode number changes when a save replaces the file, so comparing it before and after shows a
// write even if the text came out the same. 0 means there is no file to look at.
std::uint64_t GameHarness::recordFileId() const {
    struct stat info {};
    if (::stat((documents / game::kRecordFile).c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_ino);
}

// Empty both when there is no file and when its text does not parse; use recordText() to tell
// these apart.
std::optional<game::Record> GameHarness::record() const {
    auto text = recordText();
    if (!text) return std::nullopt;
    auto table = game::tableFromText(*text);
    if (!table) return std::nullopt;
    return game::recordFromTable(*table);
}

// Compares whole lines, so "part = 5" is not found in "part = 51".
bool GameHarness::consoleHas(const std::string& line) const {
    return std::find(console.begin(), console.end(), line) != console.end();
}

// ---- The shell's screens ----------------------------------------------------------

void GameHarness::reachTitle() {
    launch();
    wait(kTitleShownAt);
}

void GameHarness::reachMenu() {
    reachTitle();
    wait(7250 + 150); // the stamp has appeared
    // The result of the tap is dropped, so a missed tap shows up only in the caller's next check.
    tap(360, 620);
    wait(250 + 200 + 400 + 800); // the change to the menu, then its fade-in
}

namespace {
// Walks depth first in child order, which lets picture() take the last match as the latest in the
// tree. A sprite counts by the path of its sheet, and one without a sheet is passed over.
void collect(const engine::Group& group, const std::string& path,
             std::vector<std::shared_ptr<engine::DisplayObject>>& found) {
    for (const auto& child : group.children) {
        if (child->kind == engine::Kind::Group) {
            collect(static_cast<const engine::Group&>(*child), path, found);
        } else if (child->kind == engine::Kind::Image) {
            if (static_cast<const engine::Image&>(*child).path == path) found.push_back(child);
        } else if (child->kind == engine::Kind::Sprite) {
            const auto& sheet = static_cast<const engine::Sprite&>(*child).sheet;
            if (sheet && sheet->path == path) found.push_back(child);
        }
    }
}

struct EmptyScene : engine::Scene {};
} // namespace

std::vector<std::shared_ptr<engine::DisplayObject>> GameHarness::pictures(const std::string& path) const {
    std::vector<std::shared_ptr<engine::DisplayObject>> found;
    collect(engine::stage(), path, found);
    return found;
}

std::shared_ptr<engine::DisplayObject> GameHarness::picture(const std::string& path) const {
    auto found = pictures(path);
    return found.empty() ? nullptr : found.back();
}

float GameHarness::alphaOf(const std::string& path) const {
    auto found = picture(path);
    // -1 means the picture is not on the stage, as distinct from 0 for one that is there but fully
    // transparent.
    return found ? found->effectiveAlpha() : -1.0f;
}

// Counts since the log was last cleared, so a relaunch starts again from 0.
int GameHarness::clicks() const {
    return static_cast<int>(std::count_if(engine::audio::log().begin(), engine::audio::log().end(),
                                          [](const engine::audio::Event& e) {
                                              return e.op == "play" && e.path == "audio/click.wav";
                                          }));
}

void GameHarness::stubScene(const std::string& name) {
    if (!engine::isSceneRegistered(name)) engine::registerScene(name, [] { return std::make_shared<EmptyScene>(); });
}

// All six are plain ints, so the compiler accepts a swapped pair. Count comes before part: rec(0,
// 1, 1, 1, 3, 51) is count 3 in part 51.
game::Record rec(int langRu, int music, int sound, int langEn, int count, int part) {
    return game::Record{langRu, music, sound, langEn, count, part};
}

} // namespace testing_support
