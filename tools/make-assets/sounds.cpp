// The two sounds: audio/Instrumental.wav, the music loop synthesised from the
// score in assets/audio/music.json, and audio/click.wav, a soft wooden tap.
// Both are 44.1 kHz 16-bit PCM.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>

#include "make-assets.h"

namespace assets {

namespace {

// Synthesises both sounds sample by sample in floating point and turns them into 16-bit values
// only at the end. For the music, makeMusic walks the bars of the score and lets pad, bass and
// pluck add their notes into one Loop, then scales the sum to the wanted peak and writes it in
// stereo. The click is computed straight into a mono buffer. The jobs share no audio state, only
// the context with its folders and tally.
constexpr double kTau = 6.28318530717958647692;

// Equal temperament from MIDI note 69 at 440 Hz: twelve steps up double the pitch, so 81 is 880 Hz
// and 57 is 220 Hz.
double hertz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A stereo buffer that wraps: a note that rings past the end goes on from the
// start, which is what makes the music loop without a seam.
struct Loop {
    // Both channels have the same length, which must not be zero because add takes the position
    // modulo frames().
    std::vector<double> left, right;
    explicit Loop(size_t frames) : left(frames), right(frames) {}
    size_t frames() const { return left.size(); }
    // Pan runs from -1 (left) to 1 (right) and is turned into an angle between 0 and 90 degrees.
    // Cosine and sine keep the summed power constant, so a note is as loud at the side as in the
    // middle, where both channels get about 0.71 of it.
    void add(size_t at, double value, double pan) {
        size_t i = at % frames();
        left[i] += value * std::cos((pan + 1) * kTau / 8);
        right[i] += value * std::sin((pan + 1) * kTau / 8);
    }
};

// A plucked string: a few harmonics, the higher ones dying sooner.
void pluck(Loop& loop, size_t start, double midi, double level, double pan, int rate) {
    const double f = hertz(midi);
    const size_t length = static_cast<size_t>(1.6 * rate);
    const double weights[] = {1.0, 0.45, 0.2, 0.08};
    for (size_t n = 0; n < length; ++n) {
        double t = static_cast<double>(n) / rate;
        // A 4 ms rise from zero, so that the string does not start with a click.
        double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (int k = 0; k < 4; ++k)
            v += weights[k] * std::exp(-t * (2.6 + 1.8 * k)) * std::sin(kTau * f * (k + 1) * t);
        // The very end fades to nothing so that the tail stops without a tick.
        double tail = t > 1.4 ? 0.5 + 0.5 * std::cos((t - 1.4) / 0.2 * kTau / 2) : 1.0;
        loop.add(start + n, level * attack * tail * v, pan);
    }
}

// A pad voice: two slightly detuned soft tones that swell in and fade out.
void pad(Loop& loop, size_t start, size_t held, double midi, double level, double pan, int rate) {
    const double f = hertz(midi);
    const size_t attack = static_cast<size_t>(0.9 * rate), release = static_cast<size_t>(1.6 * rate);
    // The release comes after the held time, so a pad held for one bar fades out under the swell
    // of the next and the chords overlap without a gap.
    const size_t length = held + release;
    for (size_t n = 0; n < length; ++n) {
        double t = static_cast<double>(n) / rate;
        double env = 1.0;
        if (n < attack) env = 0.5 - 0.5 * std::cos(static_cast<double>(n) / static_cast<double>(attack) * kTau / 2);
        // Multiplied into the swell, not put in its place, so a note held for less than the attack
        // has no jump where its release begins.
        if (n >= held)
            env *= 0.5 + 0.5 * std::cos(static_cast<double>(n - held) / static_cast<double>(release) * kTau / 2);
        double v = 0;
        // The pair lies about 0.46% apart and so beats slowly: at 220 Hz roughly once a second.
        // The factor 0.5 below averages the two tones.
        for (double detune : {0.9977, 1.0023}) {
            double fd = f * detune;
            v += std::sin(kTau * fd * t) + 0.25 * std::sin(kTau * 2 * fd * t) + 0.06 * std::sin(kTau * 3 * fd * t);
        }
        loop.add(start + n, level * env * 0.5 * v, pan);
    }
}

void bass(Loop& loop, size_t start, double midi, double level, int rate) {
    const double f = hertz(midi);
    const size_t length = static_cast<size_t>(1.2 * rate);
    for (size_t n = 0; n < length; ++n) {
        double t = static_cast<double>(n) / rate;
        // Three factors: a 12 ms rise, an exponential decay, and over the last 0.2 s a half cosine
        // down to zero. At 1.0 s the decay has only reached about 0.09, so cutting the note there
        // would be heard.
        double env = std::min(1.0, t / 0.012) * std::exp(-t * 2.4) * (t > 1.0 ? 0.5 + 0.5 * std::cos((t - 1.0) / 0.2 * kTau / 2) : 1.0);
        loop.add(start + n, level * env * (std::sin(kTau * f * t) + 0.15 * std::sin(kTau * 2 * f * t)), 0);
    }
}

// Samples are interleaved by channel, left then right for stereo. Header and samples are written
// in the machine's own byte order, and since WAV is little-endian this relies on a little-endian
// host.
void writeWav(const fs::path& file, const std::vector<int16_t>& samples, int channels, int rate) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz in 16-bit stereo gives 176400 and 4.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
    // A failed open leaves the stream in an error state that later writes do not clear, so this
    // check catches it too.
    if (!out) throw AssetError("cannot write " + file.string());
}

// Clamping comes first because a value beyond 16 bits would not survive the cast. The scale is
// symmetric: 1.0 gives 32767 and -1.0 gives -32767.
int16_t pcm(double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

void makeMusic(const Context& ctx) {
    const json score = readJson(ctx.folders.sources / "audio/music.json");
    const int rate = score.at("sampleRate");
    const double beat = 60.0 / score.at("bpm").get<double>();
    const int beatsPerBar = score.at("beatsPerBar");
    const json& bars = score.at("bars");
    const json& levels = score.at("levels");
    const double echoBeats = score.at("echoBeats");
    auto sampleAt = [&](double seconds) { return static_cast<size_t>(std::lround(seconds * rate)); };

    const double barSeconds = beat * beatsPerBar;
    // The length is rounded once for the whole piece, and note starts are likewise computed from
    // absolute time, so rounding errors do not add up from bar to bar.
    Loop loop(sampleAt(barSeconds * static_cast<double>(bars.size())));
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const json& chord = score.at("chords").at(bars[bar].get<std::string>());
        const double barStart = barSeconds * static_cast<double>(bar);
        const size_t held = sampleAt(barSeconds);
        // The pad notes are spread from left to right in steps of 0.33: a chord of four sits at
        // -0.5, -0.17, 0.16 and 0.49.
        double pan = -0.5;
        for (const auto& note : chord.at("pad")) {
            pad(loop, sampleAt(barStart), held, note.get<double>(), levels.at("pad"), pan, rate);
            pan += 0.33;
        }
        bass(loop, sampleAt(barStart), chord.at("bass"), levels.at("bass"), rate);
        bass(loop, sampleAt(barStart + 2 * beat), chord.at("bass"), levels.at("bass").get<double>() * 0.7, rate);
        // A pattern holds for four bars before the next takes over, and the list starts again at
        // its end. With two patterns, bars 0 to 3 use the first, 4 to 7 the second and 8 to 11 the
        // first again.
        const json& pattern = score.at("patterns").at((bar / 4) % score.at("patterns").size());
        const json& arp = chord.at("arp");
        for (size_t step = 0; step < pattern.size(); ++step) {
            double at = barStart + static_cast<double>(step) * beat / 2;
            // The pattern holds indexes into the chord's arp list, not pitches, so one pattern
            // fits different chords. Steps are half a beat apart: at 120 bpm step 3 falls 0.75 s
            // into the bar.
            double note = arp.at(pattern[step].get<size_t>());
            // Strong and weak eighths, and the notes spread a little left and right.
            double level = levels.at("pluck").get<double>() * (step % 2 == 0 ? 1.0 : 0.78);
            double side = step % 2 == 0 ? -0.35 : 0.35;
            pluck(loop, sampleAt(at), note, level, side, rate);
            // The echo is a second, scaled pluck on the opposite side. Near the end of the piece
            // it wraps round to the first bar.
            pluck(loop, sampleAt(at + echoBeats * beat), note, level * levels.at("echo").get<double>(), -side, rate);
        }
    }

    // One peak for both channels keeps the stereo balance. The tiny starting value avoids a
    // division by zero when the score is silent.
    double peak = 1e-9;
    for (size_t i = 0; i < loop.frames(); ++i) peak = std::max({peak, std::abs(loop.left[i]), std::abs(loop.right[i])});
    const double gain = levels.at("peak").get<double>() / peak;
    std::vector<int16_t> samples;
    samples.reserve(loop.frames() * 2);
    for (size_t i = 0; i < loop.frames(); ++i) {
        samples.push_back(pcm(loop.left[i] * gain));
        samples.push_back(pcm(loop.right[i] * gain));
    }
    writeWav(ctx.folders.out / "audio/Instrumental.wav", samples, 2, rate);
}

// A soft tap on wood: two damped tones and a breath of noise, 40 ms.
void makeClick(const Context& ctx) {
    const int rate = 44100;
    const size_t length = static_cast<size_t>(0.040 * rate);
    // The fixed seed gives the same noise on each run, so the click does not change between builds
    // of the assets.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<int16_t> samples;
    double low = 0;
    for (size_t n = 0; n < length; ++n) {
        double t = static_cast<double>(n) / rate;
        // A low-pass step: low moves a quarter of the way towards the new noise value, so it has
        // to keep its value from one frame to the next.
        low += 0.25 * (noise(random) - low); // the noise, softened
        double attack = std::min(1.0, t / 0.0006);
        double fade = 0.5 + 0.5 * std::cos(t / 0.040 * kTau / 2);
        double v = 0.55 * std::exp(-t / 0.006) * std::sin(kTau * 1850 * t) +
                   0.35 * std::exp(-t / 0.011) * std::sin(kTau * 760 * t) + 0.25 * std::exp(-t / 0.002) * low;
        // The three weights sum to 1.15, so after the factor 0.6 the signal stays below 0.7 and
        // pcm does not clip it.
        samples.push_back(pcm(0.6 * attack * fade * v));
    }
    writeWav(ctx.folders.out / "audio/click.wav", samples, 1, rate);
}

} // namespace

// Only queues the work, with the music weighted far above the click. The tally is raised after the
// writer returns, so a sound that throws is not counted.
void addSoundJobs(Context& ctx, std::vector<Job>& jobs) {
    jobs.push_back({"audio/Instrumental.wav", 4e8, [&ctx] {
                        makeMusic(ctx);
                        ++ctx.tally.sounds;
                        ++ctx.tally.files;
                    }});
    jobs.push_back({"audio/click.wav", 1, [&ctx] {
                        makeClick(ctx);
                        ++ctx.tally.sounds;
                        ++ctx.tally.files;
                    }});
}

} // namespace assets
