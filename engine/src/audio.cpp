// Sounds on SDL2_mixer. Each file is loaded once; the game's channel k is mixer
// channel k - 1 and channel 0 any free one above the reserved. Every play and
// stop goes into the log, also when there is no audio device, so that tests and
// the replay tool can tell what the game asked for.
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio.h"
#include "engine/console.h"
#include "sdl_platform.h"

namespace engine {

namespace {

constexpr int kMixerChannels = 16;

struct LoadedSound {
    std::string path;              // as the game asked for it
    Mix_Chunk* chunk = nullptr;    // null while running silent
};

struct Mixer {
    bool open = false;                 // a device plays our channels
    int reserved = 0;                  // kept for a device opened later
    std::vector<LoadedSound> sounds;   // index = handle
    std::vector<std::string> reported; // paths already told on the console
    std::vector<audio::Event> log;
};

Mixer g_mixer;

void reportOnce(const std::string& path, const std::string& line) {
    if (std::find(g_mixer.reported.begin(), g_mixer.reported.end(), path) != g_mixer.reported.end()) return;
    g_mixer.reported.push_back(path);
    console::print(line);
}

bool isSound(audio::Sound sound) { return sound >= 0 && static_cast<std::size_t>(sound) < g_mixer.sounds.size(); }

int mixerChannel(int channel) { return channel <= 0 ? -1 : channel - 1; }

void freeSounds() {
    for (LoadedSound& sound : g_mixer.sounds)
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
    g_mixer.sounds.clear();
}

} // namespace

namespace sdl {

void startAudio(bool heard) {
    if (g_mixer.open) return;
    // Headless, nobody hears the device: a short buffer, because its driver's thread
    // sleeps a buffer's length at a time and closing the device waits for that sleep.
    const int samples = heard ? 1024 : 256;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, samples) != 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!reason.empty()) {
        console::print("audio: no device (" + reason + "), running silent");
        return;
    }
    Mix_AllocateChannels(kMixerChannels);
    Mix_ReserveChannels(g_mixer.reserved);
    g_mixer.open = true;
}

void stopAudio() {
    freeSounds();
    g_mixer.reported.clear();
    if (!g_mixer.open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer.open = false;
}

void forgetSounds() {
    if (g_mixer.open) Mix_HaltChannel(-1);
    freeSounds();
    g_mixer.reported.clear();
}

} // namespace sdl

namespace audio {

Sound loadStream(const std::string& path) {
    for (std::size_t i = 0; i < g_mixer.sounds.size(); ++i)
        if (g_mixer.sounds[i].path == path) return static_cast<Sound>(i);
    std::filesystem::path file = assetsDir() / path;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        reportOnce(path, "missing sound: " + path + " (looked in " + assetsDir().string() + ")");
        return -1;
    }
    Mix_Chunk* chunk = nullptr;
    if (g_mixer.open) {
        chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) {
            reportOnce(path, "bad sound: " + path + " (" + Mix_GetError() + ")");
            return -1;
        }
    }
    g_mixer.sounds.push_back({path, chunk});
    return static_cast<Sound>(g_mixer.sounds.size() - 1);
}

void reserveChannels(int count) {
    g_mixer.reserved = std::clamp(count, 0, kMixerChannels);
    if (g_mixer.open) Mix_ReserveChannels(g_mixer.reserved);
}

// A handle of -1 (a file that was missing) is logged with no path.
void play(Sound sound, int channel, int loops) {
    const LoadedSound* loaded = isSound(sound) ? &g_mixer.sounds[static_cast<std::size_t>(sound)] : nullptr;
    g_mixer.log.push_back({"play", loaded ? loaded->path : std::string(), channel, loops});
    if (!g_mixer.open || !loaded || !loaded->chunk) return;
    Mix_PlayChannel(mixerChannel(channel), loaded->chunk, loops);
}

// Channel 0 stops every channel.
void stop(int channel) {
    g_mixer.log.push_back({"stop", std::string(), channel, 0});
    if (g_mixer.open) Mix_HaltChannel(mixerChannel(channel));
}

const std::vector<Event>& log() { return g_mixer.log; }
void clearLog() { g_mixer.log.clear(); }

} // namespace audio

} // namespace engine
