// Start-up: the module `main`. Registers every scene and module of the game and
// runs the launch steps; the desktop window, the replay tool and the tests all
// start the game through here.
#pragma once

#include <filesystem>

namespace game {

// Where the content files (the words of the story) are read from.
void setContentDir(const std::filesystem::path& dir);
const std::filesystem::path& contentDir();

// Registers the scenes and modules of the whole game with the engine.
void registerAll();

// Launch, time 0: status bar, music channel, first-run record, then `gotoGame`
// 800 ms later, which loads the intro.
void startUp();

// Loads the intro "scenes.openText", which takes the run on to the title screen.
void gotoGame();

} // namespace game
