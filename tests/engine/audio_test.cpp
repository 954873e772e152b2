// Sounds into SDL's dummy audio driver: the game's channel numbers against the
// mixer's, the reserved music channel, the log of plays and stops, and a missing
// sound file, which is told once and plays nothing; and no audio device at all.
#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio.h"
#include "platform_fixture.h"

// Where the vector comparison and gtest's printer look for them.
namespace engine::audio {
// All four fields take part, so an event with the right sound but another channel or loop count
// still fails the log comparison.
bool operator==(const Event& a, const Event& b) {
    return a.op == b.op && a.path == b.path && a.channel == b.channel && a.loops == b.loops;
}
void PrintTo(const Event& e, std::ostream* out) {
    *out << "{" << e.op << " '" << e.path << "' channel " << e.channel << " loops " << e.loops << "}";
}
} // namespace engine::audio

namespace {

namespace fs = std::filesystem;

// Writes the lowest byte first whatever the host's byte order: 22050 is 0x5622, so four bytes go
// out as 22 56 00 00. `bytes` must stay at 4 or below, since shifting a 32-bit value by 32 is
// undefined.
void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit tone; long enough to be still playing while the test looks.
void writeTone(const fs::path& file, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out the 8 bytes up to and including itself: 36 more header bytes plus
    // two per sample. Five seconds make 110250 samples, so 220536.
    putLittleEndian(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // PCM
    putLittleEndian(out, 1, 2); // mono
    putLittleEndian(out, rate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample. They must agree with
    // the mono 16-bit layout: 22050 * 2 = 44100.
    putLittleEndian(out, rate * 2, 4);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 16, 2);
    out.write("data", 4);
    putLittleEndian(out, samples * 2, 4);
    // The cast goes through a signed 16-bit value because turning a negative double straight into
    // an unsigned type is undefined; this way -1 becomes 0xffff. The peak of 8000 stays well
    // inside the 16-bit range.
    for (std::uint32_t i = 0; i < samples; ++i)
        putLittleEndian(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.125))), 2);
}

class AudioTest : public HeadlessPlatformTest {
protected:
    AudioTest() : HeadlessPlatformTest("crossroads-audio") {}

    // The base goes first because the tones are written under its `dir`. The log is emptied so
    // that a test counts its own events only, and a failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        writeTone(dir / "audio/Instrumental.wav", 5);
        writeTone(dir / "audio/click.wav", 5);
        engine::audio::clearLog();
        ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the dummy audio device is open";
    }

    void TearDown() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        engine::audio::reserveChannels(0);
        HeadlessPlatformTest::TearDown();
    }
};

TEST_F(AudioTest, MusicOnTheReservedChannelAndClicksBesideIt) {
    using engine::audio::Event;
    engine::audio::reserveChannels(1);
    auto music = engine::audio::loadStream("audio/Instrumental.wav");
    auto click = engine::audio::loadStream("audio/click.wav");
    ASSERT_GE(music, 0);
    ASSERT_GE(click, 0);

    engine::audio::play(music, 1, -1);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "the music streams from its file";
    EXPECT_EQ(Mix_Playing(-1), 0) << "and holds no mixer channel";
    engine::audio::play(click);
    engine::audio::play(click);
    EXPECT_EQ(Mix_Playing(0), 0) << "the reserved channel stays the music's";
    EXPECT_EQ(Mix_Playing(1), 1) << "a click takes the first free channel above the reserved one";
    EXPECT_EQ(Mix_Playing(2), 1);

    engine::audio::stop(1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(-1), 2) << "stopping the music leaves the clicks alone";

    engine::audio::play(music, 1, -1);
    engine::audio::stop(0);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "channel 0 stops the music too";
    EXPECT_EQ(Mix_Playing(-1), 0) << "and every click";

    const std::vector<Event> expected{
        {"play", "audio/Instrumental.wav", 1, -1},
        {"play", "audio/click.wav", 0, 0},
        {"play", "audio/click.wav", 0, 0},
        {"stop", "", 1, 0},
        {"play", "audio/Instrumental.wav", 1, -1},
        {"stop", "", 0, 0},
    };
    EXPECT_EQ(engine::audio::log(), expected);
}

// Both files hold the same tone, byte for byte, so the differing handles show that sounds are told
// apart by path and not by content.
TEST_F(AudioTest, SoundLoadedTwiceIsOneSound) {
    auto first = engine::audio::loadStream("audio/click.wav");
    EXPECT_EQ(engine::audio::loadStream("audio/click.wav"), first);
    EXPECT_NE(engine::audio::loadStream("audio/Instrumental.wav"), first);
}

TEST_F(AudioTest, MissingSoundIsToldOnceAndPlaysNothing) {
    auto missing = engine::audio::loadStream("audio/none.wav");
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(engine::audio::loadStream("audio/none.wav"), -1);
    const std::string told = "missing sound: audio/none.wav (looked in " + dir.string() + ")";
    EXPECT_EQ(std::count(console.begin(), console.end(), told), 1) << "console: " << ::testing::PrintToString(console);

    engine::audio::play(missing, 0, 0);
    engine::audio::play(missing, 1, -1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Fatal on a wrong size, because the next line indexes the second entry.
    ASSERT_EQ(engine::audio::log().size(), 2u) << "asked for, so logged";
    EXPECT_EQ(engine::audio::log()[1].channel, 1);
}

} // namespace

namespace {

// No audio device at all: the platform is started on an audio driver that does not
// exist. The game asks for its music and clicks as ever and hears nothing, and the
// console says so once.
TEST(AudioWithoutDevice, TheGameRunsSilentAfterOneWarning) {
    // The driver hints are read when SDL's subsystems start, so the platform has to be down before
    // they change. Override priority makes them win over the SDL environment variables.
    engine::stopPlatform();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-device", SDL_HINT_OVERRIDE);
    const fs::path dir = fs::temp_directory_path() / ("crossroads-silent-" + std::to_string(::getpid()));
    writeTone(dir / "audio/Instrumental.wav", 1);
    writeTone(dir / "audio/click.wav", 1);
    std::vector<std::string> console;
    // Set before the platform starts, so that lines written during the start are collected too.
    engine::console::setSink([&console](const std::string& line) { console.push_back(line); });
    engine::PlatformOptions options;
    options.assetsDir = dir;
    options.windowWidth = 72, options.windowHeight = 128; // a window on the offscreen video driver
    ASSERT_TRUE(engine::startPlatform(options));
    engine::audio::clearLog();

    engine::audio::reserveChannels(1);
    auto music = engine::audio::loadStream("audio/Instrumental.wav");
    auto click = engine::audio::loadStream("audio/click.wav");
    EXPECT_GE(music, 0) << "a sound whose file is there is a sound, silent or not";
    EXPECT_GE(click, 0);
    // Three rounds of two plays and a stop give nine events; repeating them shows that the warning
    // doesn't come back with each call.
    for (int i = 0; i < 3; ++i) {
        engine::audio::play(music, 1, -1);
        engine::audio::play(click);
        engine::audio::stop(1);
    }
    EXPECT_EQ(engine::audio::log().size(), 9u) << "what the game asked for is still logged";
    ASSERT_EQ(console.size(), 1u) << ::testing::PrintToString(console);
    // `rfind` with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(console[0].rfind("audio: no device (", 0), 0u) << console[0];
    EXPECT_NE(console[0].find("running silent"), std::string::npos) << console[0];

    engine::stopPlatform();
    engine::audio::reserveChannels(0);
    engine::console::setSink({});
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // With an error code `remove_all` reports a failure instead of throwing, so a leftover
    // directory doesn't fail the test.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

} // namespace
