// The commands of story-replay, on the engine alone: what each command does and
// the exact lines it answers with. The tool's main() wires them to the game, to
// standard input and to standard output; the engine's tests drive them directly.
//
//   wait MS      advance the clock frame by frame        -> "time T"
//   tap X Y      a tap at design coordinates             -> "tap hit" | "tap miss"
//   scene        the current scene                       -> "scene NAME" | "scene -"
//   record       the progress file on one line           -> "record TEXT" | "record -"
//   dump         every drawn object, back to front       -> lines, then "end"
//   draw         one frame as the window loop draws it   -> "draw presented" | "draw unchanged"
//   shot FILE    a 720 x 1280 PNG of the design space    -> "shot FILE"
//
// A bad command is answered with "error REASON".
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/scene.h"

namespace story_replay {

using Say = std::function<void(const std::string&)>;

// At most two decimals, without trailing zeros: 360, 12.5, 327.27. In double, so
// that the time of a long run keeps its hundredths.
inline std::string number(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

inline std::string alphaText(float alpha) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(alpha));
    return text;
}

inline std::string quoted(const std::string& words) {
    std::string out = "\"";
    for (char c : words) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// At least partly inside the design space; a mirrored object (negative size) too.
inline bool onScreen(const engine::DrawnObject& d) {
    const float halfWidth = std::fabs(d.width) / 2, halfHeight = std::fabs(d.height) / 2;
    return d.x + halfWidth > 0 && d.x - halfWidth < 720 && d.y + halfHeight > 0 && d.y - halfHeight < 1280;
}

inline void dump(const Say& say) {
    engine::forEachDrawn([&say](const engine::DrawnObject& d) {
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

// A console text of several lines is several "console" lines: every line the tool
// prints is one whole answer or one whole console line.
inline void console(const std::string& text, const Say& say) {
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        say("console " + line);
        if (end == std::string::npos) return;
        at = end + 1;
    }
}

inline bool parseNumber(std::istringstream& in, double& value) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

// One command line; `record` is the progress file the record command reads.
inline void command(const std::string& line, const std::filesystem::path& record, const Say& say) {
    std::istringstream in(line);
    std::string verb;
    if (!(in >> verb)) return; // blank lines are ignored
    std::string rest;
    if (verb == "wait") {
        double ms = 0;
        if (!parseNumber(in, ms) || ms < 0) return say("error wait needs a number of milliseconds >= 0");
        if (in >> rest) return say("error wait takes one argument");
        engine::advance(ms);
        say("time " + number(engine::now()));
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
        auto text = engine::files::readWhole(record);
        if (!text) return say("record -");
        std::string flat;
        for (char c : *text)
            if (c != '\n' && c != '\r') flat += c;
        say("record " + flat);
    } else if (verb == "dump") {
        if (in >> rest) return say("error dump takes no argument");
        dump(say);
    } else if (verb == "draw") {
        // The window loop's frame: the pictures that may soon be seen go to the
        // decoders and a slice of the finished ones is uploaded, then the output is
        // drawn again where the stage changed, and nothing when nothing did. Unlike
        // shot, it makes no target or buffer of its own.
        if (in >> rest) return say("error draw takes no argument");
        engine::prepareFrame();
        say(engine::drawFrameIfChanged() ? "draw presented" : "draw unchanged");
    } else if (verb == "shot") {
        std::string file;
        if (!(in >> file)) return say("error shot needs a file name");
        if (in >> rest) return say("error shot takes one argument");
        say(engine::screenshot(file) ? "shot " + file : "error cannot write " + file);
    } else {
        say("error unknown command: " + verb);
    }
}

} // namespace story_replay
