// Sounds on SDL2_mixer. Each file is opened once, as a stream: a sound played in
// an endless loop on a given channel (the music) is read from its file as it
// plays, so that its samples are never held whole (20 s of music are 3.5 MB once
// decoded); a sound played once is decoded whole at its first play (a click is a
// few kilobytes). The game's channel k is mixer channel k - 1 and channel 0 any
// free one above the reserved; the stream plays beside the mixer's channels and
// answers for the channel it was asked on. Every play and stop goes into the log,
// also when there is no audio device, so that tests and the replay tool can tell
// what the game asked for.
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
    Mix_Music* stream = nullptr;   // the opened file; null while running silent
    Mix_Chunk* chunk = nullptr;    // decoded at its first play once
};

struct Mixer {
    bool open = false;                 // a device plays our channels
    int reserved = 0;                  // kept for a device opened later
    std::vector<LoadedSound> sounds;   // index = handle
    int streamChannel = 0;             // the game's channel the stream plays on; 0: none
    std::vector<std::string> reported; // paths already told on the console
    std::vector<audio::Event> log;
};

Mixer g_mixer;

void reportOnce(const std::string& path, const std::string& line) {
    if (std::find(g_mixer.reported.begin(), g_mixer.reported.end(), path) != g_mixer.reported.end()) return;
    g_mixer.reported.push_back(path);
    console::print(line);
}

// A file SDL_mixer would not open, decode or play, told with SDL_mixer's reason.
void reportBad(const std::string& path) { reportOnce(path, "bad sound: " + path + " (" + Mix_GetError() + ")"); }

bool isSound(audio::Sound sound) { return sound >= 0 && static_cast<std::size_t>(sound) < g_mixer.sounds.size(); }

int mixerChannel(int channel) { return channel <= 0 ? -1 : channel - 1; }

void haltStream() {
    if (g_mixer.open) Mix_HaltMusic();
    g_mixer.streamChannel = 0;
}

void freeSounds() {
    haltStream();
    for (LoadedSound& sound : g_mixer.sounds) {
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
        if (sound.stream) Mix_FreeMusic(sound.stream);
    }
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
    Mix_Music* stream = nullptr;
    if (g_mixer.open) {
        stream = Mix_LoadMUS(file.string().c_str());
        if (!stream) {
            reportBad(path);
            return -1;
        }
    }
    g_mixer.sounds.push_back({path, stream, nullptr});
    return static_cast<Sound>(g_mixer.sounds.size() - 1);
}

void reserveChannels(int count) {
    g_mixer.reserved = std::clamp(count, 0, kMixerChannels);
    if (g_mixer.open) Mix_ReserveChannels(g_mixer.reserved);
}

// A handle of -1 (a file that was missing) is logged with no path.
void play(Sound sound, int channel, int loops) {
    LoadedSound* loaded = isSound(sound) ? &g_mixer.sounds[static_cast<std::size_t>(sound)] : nullptr;
    g_mixer.log.push_back({"play", loaded ? loaded->path : std::string(), channel, loops});
    if (!g_mixer.open || !loaded || !loaded->stream) return;
    if (channel > 0 && loops < 0) {
        // The music: streamed from its file for as long as it plays.
        Mix_HaltChannel(mixerChannel(channel));
        if (Mix_PlayMusic(loaded->stream, -1) == 0)
            g_mixer.streamChannel = channel;
        else
            reportBad(loaded->path);
        return;
    }
    if (!loaded->chunk) {
        const std::filesystem::path file = assetsDir() / loaded->path;
        loaded->chunk = Mix_LoadWAV(file.string().c_str());
        if (!loaded->chunk) {
            reportBad(loaded->path);
            return;
        }
    }
    if (channel > 0 && channel == g_mixer.streamChannel) haltStream();
    Mix_PlayChannel(mixerChannel(channel), loaded->chunk, loops);
}

// Channel 0 stops every channel, the stream too.
void stop(int channel) {
    g_mixer.log.push_back({"stop", std::string(), channel, 0});
    if (channel <= 0 || channel == g_mixer.streamChannel) haltStream();
    if (g_mixer.open) Mix_HaltChannel(mixerChannel(channel));
}

const std::vector<Event>& log() { return g_mixer.log; }
void clearLog() { g_mixer.log.clear(); }

} // namespace audio

} // namespace engine
