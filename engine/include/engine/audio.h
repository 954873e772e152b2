// Sounds on SDL2_mixer. Channels are numbered from 1; channel 1 can be reserved
// for the music so that a sound played on no particular channel never takes it.
// With no audio device everything here is silent after one console warning, and
// the log below still records what the game asked for.
#pragma once

#include <string>
#include <vector>

namespace engine::audio {

using Sound = int; // handle; -1 for a file that could not be loaded

Sound loadStream(const std::string& path); // path relative to the assets folder
void reserveChannels(int count);
// channel 0: the first free channel above the reserved ones; loops -1: without end.
void play(Sound sound, int channel = 0, int loops = 0);
void stop(int channel);

struct Event {
    std::string op;   // "play" or "stop"
    std::string path; // empty for "stop"
    int channel = 0;  // the channel asked for (0: any free)
    int loops = 0;
};
const std::vector<Event>& log();
void clearLog();

} // namespace engine::audio
