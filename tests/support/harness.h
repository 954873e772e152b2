// A whole game on the virtual clock, for tests: a fresh documents folder, the
// headless platform, every scene and module registered, the console captured.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "loadSettings.h"

namespace testing_support {

struct GameHarness {
    // Starts nothing yet: a test may first put a record into `documents`.
    explicit GameHarness(const std::string& deviceLanguage = "en_US");
    // The same on a folder that outlives the harness (the kill test's, say).
    GameHarness(const std::filesystem::path& existingDocuments, const std::string& deviceLanguage);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    std::filesystem::path documents; // a fresh folder, removed at the end (unless it was given)
    std::vector<std::string> console;

    void launch();                   // the start-up steps at time 0
    // A new run of the game on the same documents folder, as after the app was
    // closed or killed: a clean engine at time 0, every scene registered, launch().
    void relaunch();
    // The headless platform stopped and started again, the stage kept: no picture is
    // decoded and no words are laid out any more.
    void restartPlatform();
    void wait(double ms);            // advances the virtual clock
    bool tap(float x, float y);      // a tap at design coordinates
    std::string scene() const;       // the current scene's name

    void writeRecord(const game::Record& record);
    void writeRaw(const std::string& text); // any text as "settings.json"
    std::optional<game::Record> record() const;
    std::optional<std::string> recordText() const;
    // Changes with every write, since each write renames a new file over the
    // record; 0 when there is no record file.
    std::uint64_t recordFileId() const;

    bool consoleHas(const std::string& line) const;
    void clearConsole() { console.clear(); }

    // ---- The shell's screens ------------------------------------------------
    // launch() and on to the title screen's "did" (the intro's change ends 7900 ms
    // after launch); reachMenu() goes on through the stamp to the menu, its
    // controls fully faded in.
    static constexpr double kTitleShownAt = 7900;
    void reachTitle();
    void reachMenu();
    // Every picture or sprite drawing `path` (an image path or a sprite sheet's),
    // anywhere on the stage, back to front; the last one is the topmost.
    std::vector<std::shared_ptr<engine::DisplayObject>> pictures(const std::string& path) const;
    std::shared_ptr<engine::DisplayObject> picture(const std::string& path) const; // topmost, or null
    float alphaOf(const std::string& path) const; // effective alpha of the topmost, -1 when none
    // Plays of "audio/click.wav" asked for so far.
    int clicks() const;
    // Registers an empty scene under `name` unless a real one is there already.
    void stubScene(const std::string& name);

private:
    void freshEngine();
    bool ownsDocuments = true;
};

// A new empty folder under the system's temporary folder, unique to this process.
std::filesystem::path freshFolder();

// Loads a record straight into a holder-free value, for assertions.
game::Record rec(int langRu, int music, int sound, int langEn, int count, int part);

} // namespace testing_support
