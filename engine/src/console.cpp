// The console: diagnostic lines to standard output, or to a sink that a test or
// the replay tool sets to capture them.
#include <iostream>
#include <utility>

#include "engine/console.h"

namespace engine::console {

namespace {
std::function<void(const std::string&)> gSink;
}

void print(const std::string& line) {
    if (gSink) {
        gSink(line);
        return;
    }
    std::cout << line << '\n' << std::flush;
}

void setSink(std::function<void(const std::string&)> sink) { gSink = std::move(sink); }

} // namespace engine::console
