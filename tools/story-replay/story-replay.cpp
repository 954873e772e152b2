// story-replay: the whole game on the virtual clock, without a window, driven by
// commands on standard input (see commands.h). Used by the end-to-end tests and
// for screenshots.
//
// Console lines of the game appear as "console LINE" when they are printed. A bad
// command prints "error REASON" and the tool goes on; it exits 0 at the end of input.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "commands.h"
#include "config.h"
#include "engine/console.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/system.h"
#include "loadSettings.h"
#include "main.h"

namespace {

const char* kUsage =
    "usage: story-replay [--assets DIR] [--documents DIR] [--content DIR]\n"
    "                    [--device-language LANG] [--platform NAME]\n"
    "Reads commands from standard input: wait MS, tap X Y, scene, record, dump, draw, shot FILE.\n";

// Each answer whole and on its way before the next command is read.
void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    engine::PlatformOptions platform;
    platform.headless = true;
    platform.assetsDir = CROSSROADS_ASSETS_DIR;
    platform.content = game::config::content();
    std::string documents, language = "en_US", platformName, content;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::cerr << "story-replay: " << arg << " needs a value\n" << kUsage;
                std::exit(2);
            }
            into = argv[++i];
        };
        std::string path;
        if (arg == "--assets") value(path), platform.assetsDir = path;
        else if (arg == "--documents") value(documents);
        else if (arg == "--content") value(content);
        else if (arg == "--device-language") value(language);
        else if (arg == "--platform") value(platformName);
        else if (arg == "--help" || arg == "-h") return std::cout << kUsage, 0;
        else return std::cerr << "story-replay: unknown option " << arg << "\n" << kUsage, 2;
    }

    engine::console::setSink([](const std::string& text) { story_replay::console(text, say); });
    if (!documents.empty()) engine::files::setDocumentsDir(documents);
    if (!content.empty()) game::setContentDir(content);
    engine::system::setDeviceLanguage(language);
    if (!platformName.empty()) engine::system::setPlatformName(platformName);
    engine::system::setExitHandler([] {
        say("exit");
        std::exit(0);
    });
    if (!engine::startPlatform(platform)) return 1;

    game::registerAll();
    game::startUp();

    std::string line;
    const auto record = engine::files::documentsDir() / game::kRecordFile;
    while (std::getline(std::cin, line)) story_replay::command(line, record, say);
    engine::stopPlatform();
    return 0;
}
