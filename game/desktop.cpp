// The desktop game: a resizable window, the mouse or a touch as the finger.
#include <iostream>
#include <string>

#include "engine/files.h"
#include "config.h"
#include "engine/platform.h"
#include "main.h"

namespace {
// Goes to standard output when help is asked for and to standard error after a bad argument.
const char* kUsage =
    "usage: crossroads [--assets DIR] [--documents DIR] [--content DIR]\n"
    "  --assets DIR     folder holding img/ and audio/ (default: the generated placeholder set)\n"
    "  --documents DIR  where the progress file settings.json is kept\n"
    "                   (default: $XDG_DATA_HOME/crossroads or ~/.local/share/crossroads)\n"
    "  --content DIR    folder holding the story's words (default: the repository's content/)\n";
}

// Exit status: 0 after help or a closed window, 1 when the platform does not start, 2 for a bad
// command line.
int main(int argc, char** argv) {
    engine::PlatformOptions platform;
    platform.assetsDir = CROSSROADS_ASSETS_DIR;
    platform.content = game::config::content();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Guards the argv[++i] reads below. The next word is taken whatever it is: "--assets
        // --content" makes "--content" the assets folder.
        bool hasValue = i + 1 < argc;
        if ((arg == "--assets" || arg == "--documents" || arg == "--content") && !hasValue) {
            std::cerr << "crossroads: " << arg << " needs a folder\n" << kUsage;
            return 2;
        }
        if (arg == "--assets") platform.assetsDir = argv[++i];
        else if (arg == "--documents") engine::files::setDocumentsDir(argv[++i]);
        else if (arg == "--content") game::setContentDir(argv[++i]);
        else if (arg == "--help" || arg == "-h") return std::cout << kUsage, 0;
        else return std::cerr << "crossroads: unknown option " << arg << "\n" << kUsage, 2;
    }
    // Started only once the options are read, since it copies the assets folder and content
    // settings. It prints its own reason on failure.
    if (!engine::startPlatform(platform)) return 1;
    game::registerAll();
    game::startUp();
    engine::runWindowLoop();
    // The stop registered with atexit then finds the platform already stopped and returns at once.
    engine::stopPlatform();
    return 0;
}
