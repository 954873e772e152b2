// A whole game on the virtual clock, for tests: a fresh documents folder, the
// headless platform, every scene and module registered, the console captured.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "loadSettings.h"

namespace testing_support {

struct GameHarness {
    // Starts nothing yet: a test may first put a record into `documents`.
    explicit GameHarness(const std::string& deviceLanguage = "en_US");
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    std::filesystem::path documents; // a fresh folder, removed at the end
    std::vector<std::string> console;

    void launch();                   // the start-up steps at time 0
    void wait(double ms);            // advances the virtual clock
    bool tap(float x, float y);      // a tap at design coordinates
    std::string scene() const;       // the current scene's name

    void writeRecord(const game::Record& record);
    void writeRaw(const std::string& text); // any text as "settings.json"
    std::optional<game::Record> record() const;
    std::optional<std::string> recordText() const;

    bool consoleHas(const std::string& line) const;
    void clearConsole() { console.clear(); }
};

// Loads a record straight into a holder-free value, for assertions.
game::Record rec(int langRu, int music, int sound, int langEn, int count, int part);

} // namespace testing_support
