// The two sounds load as SDL reads WAV files; the music loops without a click
// at the seam, and the click is short and soft.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "pictures.h"

namespace {

using namespace asset_tests;

// Samples of all channels alternate, so a frame is one sample from each: 88200 stereo samples at
// 44100 Hz are 44100 frames, or 1 s. The counts divide by the format's channels and rate, which
// stay zero until a file loads, so the tests assert that samples are present before asking.
struct Wav {
    SDL_AudioSpec format{};
    std::vector<int16_t> samples; // interleaved
    int channels() const { return format.channels; }
    size_t frames() const { return samples.size() / format.channels; }
    double seconds() const { return static_cast<double>(frames()) / format.freq; }
    // Scales to -1.0 up to just under 1.0, since -32768 / 32768 is -1; the caller keeps frame and
    // channel in range.
    double at(size_t frame, int channel) const { return samples[frame * format.channels + channel] / 32768.0; }
};

Wav loadWav(const std::string& name) {
    Wav wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    const std::string file = (assetsDir() / name).string();
    // A failed load is recorded without ending the test here; the empty samples that come back
    // stop the caller at its own assertion.
    if (!SDL_LoadWAV(file.c_str(), &wav.format, &buffer, &length)) {
        ADD_FAILURE() << name << ": " << SDL_GetError();
        return wav;
    }
    EXPECT_EQ(wav.format.format, AUDIO_S16LSB) << name << " is not 16-bit";
    EXPECT_EQ(wav.format.freq, 44100) << name;
    // The length is in bytes, two to a sample. The copy lets SDL's buffer be freed before
    // returning.
    wav.samples.resize(length / 2);
    std::memcpy(wav.samples.data(), buffer, wav.samples.size() * 2);
    SDL_FreeWAV(buffer);
    return wav;
}

TEST(Music, IsALoopOfSixteenToTwentyFourSecondsWithoutASeam) {
    Wav music = loadWav("audio/Instrumental.wav");
    ASSERT_FALSE(music.samples.empty());
    EXPECT_GE(music.seconds(), 16.0);
    EXPECT_LE(music.seconds(), 24.0);
    for (int c = 0; c < music.channels(); ++c) {
        // The last sample runs into the first as any two neighbours do.
        double seam = std::abs(music.at(music.frames() - 1, c) - music.at(0, c));
        // The biggest jump between neighbouring frames of this channel is the yardstick for the
        // jump from the last frame back to the first.
        double largestStep = 0;
        for (size_t i = 1; i < music.frames(); ++i)
            largestStep = std::max(largestStep, std::abs(music.at(i, c) - music.at(i - 1, c)));
        EXPECT_LT(seam, 0.02) << "channel " << c;
        EXPECT_LE(seam, largestStep) << "channel " << c << ": the seam jumps more than the music ever does";
    }
}

TEST(Music, IsAudibleAndNeverClips) {
    Wav music = loadWav("audio/Instrumental.wav");
    ASSERT_FALSE(music.samples.empty());
    double squares = 0, peak = 0;
    for (int16_t s : music.samples) {
        double v = s / 32768.0;
        squares += v * v;
        peak = std::max(peak, std::abs(v));
    }
    // Root mean square over all channels, so a few loud peaks cannot make up for faint music.
    EXPECT_GT(std::sqrt(squares / static_cast<double>(music.samples.size())), 0.05);
    EXPECT_LT(peak, 0.95);
    // Soft throughout: no second of it is silent.
    for (size_t start = 0; start + music.format.freq <= music.frames(); start += music.format.freq) {
        // Peak of the first channel in this one-second window; a remainder shorter than a second
        // is not measured.
        double loud = 0;
        for (size_t i = start; i < start + music.format.freq; ++i) loud = std::max(loud, std::abs(music.at(i, 0)));
        EXPECT_GT(loud, 0.05) << "silent at " << start / music.format.freq << " s";
    }
}

TEST(Click, IsAShortSoftTap) {
    Wav click = loadWav("audio/click.wav");
    ASSERT_FALSE(click.samples.empty());
    // At 44100 Hz these limits are 882 and 3528 frames.
    EXPECT_GE(click.seconds(), 0.02);
    EXPECT_LE(click.seconds(), 0.08);
    double peak = 0;
    for (int16_t s : click.samples) peak = std::max(peak, std::abs(s / 32768.0));
    EXPECT_GT(peak, 0.1);
    EXPECT_LT(peak, 0.9);
    // It starts and ends in silence, so it never pops.
    for (int c = 0; c < click.channels(); ++c) {
        // 0.02 allows a raw sample of up to 655 either side of zero.
        EXPECT_LT(std::abs(click.at(0, c)), 0.02);
        EXPECT_LT(std::abs(click.at(click.frames() - 1, c)), 0.02);
    }
}

} // namespace
