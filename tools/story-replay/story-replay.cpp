// story-replay: the whole game on the virtual clock, without a window, driven by
// commands on standard input. Used by the end-to-end tests and for screenshots.
//
//   wait MS      advance the clock frame by frame        -> "time T"
//   tap X Y      a tap at design coordinates             -> "tap hit" | "tap miss"
//   scene        the current scene                       -> "scene NAME" | "scene -"
//   record       the progress file on one line           -> "record TEXT" | "record -"
//   dump         every drawn object, back to front       -> lines, then "end"
//   shot FILE    a 720 x 1280 PNG of the design space    -> "shot FILE"
//
// Console lines of the game appear as "console LINE" when they are printed. A bad
// command prints "error REASON" and the tool goes on; it exits 0 at the end of input.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "loadSettings.h"
#include "main.h"

namespace {

const char* kUsage =
    "usage: story-replay [--assets DIR] [--documents DIR] [--content DIR]\n"
    "                    [--device-language LANG] [--platform NAME]\n"
    "Reads commands from standard input: wait MS, tap X Y, scene, record, dump, shot FILE.\n";

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// At most two decimals, without trailing zeros: 360, 12.5, 327.27.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string alphaText(float alpha) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(alpha));
    return text;
}

std::string quoted(const std::string& words) {
    std::string out = "\"";
    for (char c : words) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool onScreen(const engine::DrawnObject& d) {
    return d.x + d.width / 2 > 0 && d.x - d.width / 2 < 720 && d.y + d.height / 2 > 0 && d.y - d.height / 2 < 1280;
}

void dump() {
    engine::forEachDrawn([](const engine::DrawnObject& d) {
        if (d.alpha <= 0 || !onScreen(d)) return;
        std::string place = number(d.x) + " " + number(d.y) + " " + number(d.width) + " " + number(d.height) + " " +
                            alphaText(d.alpha);
        switch (d.object->kind) {
        case engine::Kind::Image:
            say("image " + static_cast<const engine::Image*>(d.object)->path + " " + place + " " + number(d.rotation));
            break;
        case engine::Kind::Sprite: {
            auto* sprite = static_cast<const engine::Sprite*>(d.object);
            say("sprite " + (sprite->sheet ? sprite->sheet->path : std::string("-")) + " " +
                std::to_string(sprite->frame) + " " + place + " " + number(d.rotation));
            break;
        }
        case engine::Kind::Text:
            say("text " + quoted(static_cast<const engine::Text*>(d.object)->words) + " " + place);
            break;
        case engine::Kind::Group:
            break;
        }
    });
    say("end");
}

bool parseNumber(std::istringstream& in, double& value) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

void command(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    if (!(in >> verb)) return; // blank lines are ignored
    std::string rest;
    if (verb == "wait") {
        double ms = 0;
        if (!parseNumber(in, ms) || ms < 0) return say("error wait needs a number of milliseconds >= 0");
        if (in >> rest) return say("error wait takes one argument");
        engine::advance(ms);
        say("time " + number(static_cast<float>(engine::now())));
    } else if (verb == "tap") {
        double x = 0, y = 0;
        if (!parseNumber(in, x) || !parseNumber(in, y)) return say("error tap needs X and Y");
        if (in >> rest) return say("error tap takes two arguments");
        say(engine::tapAt(static_cast<float>(x), static_cast<float>(y)) ? "tap hit" : "tap miss");
    } else if (verb == "scene") {
        if (in >> rest) return say("error scene takes no argument");
        std::string name = engine::currentSceneName();
        say("scene " + (name.empty() ? std::string("-") : name));
    } else if (verb == "record") {
        if (in >> rest) return say("error record takes no argument");
        auto text = engine::files::readWhole(engine::files::documentsDir() / game::kRecordFile);
        if (!text) return say("record -");
        std::string flat;
        for (char c : *text)
            if (c != '\n' && c != '\r') flat += c;
        say("record " + flat);
    } else if (verb == "dump") {
        if (in >> rest) return say("error dump takes no argument");
        dump();
    } else if (verb == "shot") {
        std::string file;
        if (!(in >> file)) return say("error shot needs a file name");
        if (in >> rest) return say("error shot takes one argument");
        say(engine::screenshot(file) ? "shot " + file : "error cannot write " + file);
    } else {
        say("error unknown command: " + verb);
    }
}

} // namespace

int main(int argc, char** argv) {
    engine::PlatformOptions platform;
    platform.headless = true;
    platform.assetsDir = CROSSROADS_ASSETS_DIR;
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

    engine::console::setSink([](const std::string& line) { say("console " + line); });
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
    while (std::getline(std::cin, line)) command(line);
    engine::stopPlatform();
    return 0;
}
