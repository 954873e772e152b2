// story-bench: the game's own figures, each on the real game and its placeholder
// pictures, for what a benchmark inside one process cannot show: a cold start in
// a fresh process with its peak memory, the first frames of a node not seen
// before, the cost of a line, and the CPU of a still screen in the real window loop.
//
//   story-bench first         launch, menu, chapter one, line 1 of node 1 drawn, exit
//   story-bench all           the same, then every line of node 1 (one frame drawn
//                             after each, as the window loop draws it) and its two
//                             buttons, exit
//   story-bench node6 SCALE [window]  node 6 entered from the menu at display scale
//                             SCALE: every frame of the change and of its first line;
//                             with "window", in a window SCALE times 720 x 1280 (needs
//                             a display; SDL's software renderer unless
//                             SDL_RENDER_DRIVER names another), presents included
//   story-bench shell SCALE [window]  launch, intro, title, menu, options and back to
//                             the menu at display scale SCALE, every frame drawn: the
//                             worst frame of each screen's coming; "window" as above
//   story-bench lines         every line of node 1: tap to line drawn, per line
//   story-bench idle SECONDS  the window loop at line 1 of node 1 (needs a display):
//                             the CPU of the SECONDS after the line has stood 50 ms,
//                             as the peers' idle script takes it, and of the start
//   story-bench prints SCALE [NODE [LINE]]  the shell as for shell, then the node (1)
//                             resumed at the line (1) until it stands: a print of
//                             every frame presented, to tell that a change to the
//                             drawing left every pixel as it was
//   story-bench play SCALE    launch, intro, title, menu and every line of node 1 at
//                             display scale SCALE, every frame drawn: the peak memory
//                             of real play, both paper sheets shown, and its worst frame
//   story-bench yardstick     engine_bench's heavy 300-object stage drawn whole a
//                             few times: the median draw, the same work on any build
//   story-bench report [N]    all of the above but idle, fresh processes N times
//                             (default 15), as median and p99, with the yardstick
//                             and the load average at the start and at the end, so
//                             that figures from a busy host are told from a quiet one's;
//                             where there is a display ($DISPLAY), node6 and shell at
//                             scale 2 in a window too
//
// Each run plays from its own fresh documents folder, the record at node 1, line 1
// (node 6 for node6). The virtual clock drives the game up to the screen measured;
// the timings are real time taken here, never by the game or the engine.
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "heavy_stage.h"
#include "loadSettings.h"
#include "main.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const Clock::time_point g_started = Clock::now();

double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// ---- The game, driven ------------------------------------------------------------------

// The taps of the shell's screens and of node 1, in design units.
constexpr float kStampX = 360, kStampY = 620;      // the title screen's stamp
constexpr float kPlayX = 360, kPlayY = 250;        // the menu's chapter-one button
constexpr float kStoryX = 360, kStoryY = 300;      // node 1's story area
constexpr double kToMenuMs = 17000, kMenuSettlesMs = 3000, kToLineMs = 3500;

struct Game {
    fs::path documents;

    Game(int node, bool headless, float scale, int line = 1) {
        char folder[] = "/tmp/story-bench-XXXXXX";
        documents = mkdtemp(folder) ? fs::path(folder) : fs::temp_directory_path() / "story-bench";
        engine::files::writeWholeAtomic(documents / game::kRecordFile,
                                        "[{\"langRu\":0},{\"music\":1},{\"sound\":1},{\"langEn\":1},{\"count\":" +
                                            std::to_string(line) + "},{\"part\":" + std::to_string(node) + "}]");
        engine::files::setDocumentsDir(documents);
        engine::console::setSink([](const std::string&) {});
        engine::PlatformOptions platform;
        platform.headless = headless;
        platform.headlessScale = scale;
        // A window shows the design space at the display scale asked for.
        platform.windowWidth = static_cast<int>(720 * scale), platform.windowHeight = static_cast<int>(1280 * scale);
        if (!headless) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software"); // SDL_RENDER_DRIVER still chooses
        platform.assetsDir = CROSSROADS_ASSETS_DIR;
        platform.content = game::config::content();
        if (!engine::startPlatform(platform)) {
            std::fprintf(stderr, "story-bench: no platform\n");
            std::exit(1);
        }
        game::registerAll();
        game::startUp();
    }
    ~Game() {
        engine::stopPlatform();
        std::error_code ignored;
        fs::remove_all(documents, ignored);
    }

    // Launch to the menu, its chapter-one button, and on until the node's line 1 stands.
    void reachMenu() {
        engine::advance(kToMenuMs);
        engine::tapAt(kStampX, kStampY);
        engine::advance(kMenuSettlesMs);
    }
    void reachLineOne() {
        reachMenu();
        engine::tapAt(kPlayX, kPlayY);
        engine::advance(kToLineMs);
    }
};

// One frame as the window loop runs it; answers the milliseconds it took. The
// virtual clock runs ahead of real time, except while pictures or texts are on
// their way: the decoders and the layout thread work in real time, so then a frame
// lasts a frame, as in the window loop (the rest of it spent asleep, not counted).
double frame() {
    const auto start = Clock::now();
    engine::advance(engine::kFrameMs);
    engine::prepareFrame();
    engine::drawFrameIfChanged();
    const double ms = msSince(start);
    if (engine::preparing())
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>(engine::kFrameMs * 1000)));
    return ms;
}

// A tap and the frame drawn at once after it, as the window loop handles a tap;
// answers the milliseconds of both. No tap for a negative place: the frame alone.
double tapFrame(float x, float y) {
    const auto start = Clock::now();
    if (x >= 0) engine::tapAt(x, y);
    engine::prepareFrame();
    engine::drawFrameIfChanged();
    return msSince(start);
}

// The shell's screens from launch, each a tap and what follows it: the intro and
// the title, the stamp's tap to the menu, the options button at the menu's top left,
// and the options screen's "next" back to the menu.
struct Stretch {
    const char* name;
    float tapX, tapY; // no tap: launch
    double ms;
};
constexpr Stretch kShell[] = {
    {"intro", -1, -1, kToMenuMs},
    {"menu", kStampX, kStampY, kMenuSettlesMs},
    {"options", 160, 80, kMenuSettlesMs},
    {"back", 360, 990, kMenuSettlesMs},
};

// Node 1's 39 lines, then the two buttons: the taps after line 1.
constexpr int kNodeOneTaps = 39;
constexpr double kLineSettlesMs = 900; // a line's fade and the script's steps after a tap

// The screen as it stands drawn whole, 15 times: the median draw, which a scene
// change's worst frame is weighed against.
double stillRedraw() {
    std::vector<double> draws;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        engine::drawFrame();
        draws.push_back(msSince(start));
    }
    std::sort(draws.begin(), draws.end());
    return draws[draws.size() / 2];
}

// ---- Modes -------------------------------------------------------------------------------

int first(bool all) {
    Game game(1, true, 1);
    game.reachLineOne();
    engine::drawFrame();
    const double firstMs = msSince(g_started);
    if (all) {
        for (int tap = 0; tap < kNodeOneTaps; ++tap) {
            engine::tapAt(kStoryX, kStoryY);
            engine::advance(kLineSettlesMs);
            engine::prepareFrame();
            engine::drawFrameIfChanged();
        }
    }
    std::printf("first_ms %.2f\nall_ms %.2f\npeak_kb %ld\n", firstMs, msSince(g_started), peakKilobytes());
    return 0;
}

int nodeSix(float scale, bool window) {
    Game game(6, !window, scale);
    game.reachMenu();
    engine::drawFrame(); // the menu as the player sees it before the tap
    // The tap builds node 6; every frame after it, through the change and until its
    // first line stands, is one frame of the window loop.
    std::vector<double> frames;
    const long waitedBefore = engine::frameCounts().waited;
    frames.push_back(tapFrame(kPlayX, kPlayY));
    for (double t = 0; t < kToLineMs; t += engine::kFrameMs) frames.push_back(frame());
    const long waited = engine::frameCounts().waited - waitedBefore;
    std::printf("worst_frame_ms %.2f\nrepeat_frame_ms %.2f\nwaited %ld\nscene %s\n",
                *std::max_element(frames.begin(), frames.end()), stillRedraw(), waited,
                engine::currentSceneName().c_str());
    return 0;
}

// The title's paper slides and turns in over the intro's last two seconds.
constexpr double kTitleTurnsFromMs = 15000;

// The shell's screens as the window loop shows them, every frame drawn from launch
// on: the worst frame of each stretch (and of the title's paper turning in, the
// intro's end), the still screen's whole redraw after it, and what the frames had
// to wait for.
int shell(float scale, bool window) {
    Game game(1, !window, scale);
    const long waitedBefore = engine::frameCounts().waited;
    for (const Stretch& stretch : kShell) {
        double worst = tapFrame(stretch.tapX, stretch.tapY), turning = 0;
        for (double t = 0; t < stretch.ms; t += engine::kFrameMs) {
            const double ms = frame();
            worst = std::max(worst, ms);
            if (stretch.tapX < 0 && t >= kTitleTurnsFromMs) turning = std::max(turning, ms);
        }
        std::printf("shell_%s_worst_ms %.2f\n", stretch.name, worst);
        if (stretch.tapX < 0) std::printf("shell_title_worst_ms %.2f\n", turning);
        std::printf("shell_%s_still_ms %.2f\n", stretch.name, stillRedraw());
    }
    std::printf("shell_waited %ld\nscene %s\n", engine::frameCounts().waited - waitedBefore,
                engine::currentSceneName().c_str());
    return 0;
}

// FNV-1a over the pixels the frame presented last left in the output.
std::uint64_t outputPrint() {
    const engine::Pixels pixels = engine::presentedPixels();
    std::uint64_t print = 14695981039346656037ull;
    for (std::uint32_t pixel : pixels.argb) print = (print ^ pixel) * 1099511628211ull;
    return print;
}

// Each stretch's frames as the window loop runs them; `presented` sees each frame
// that was presented, with the virtual time it was drawn at and the milliseconds
// of the frame's own work.
template <class Presented>
void playStretches(const std::vector<Stretch>& stretches, Presented presented) {
    double clock = 0;
    for (const Stretch& stretch : stretches) {
        if (stretch.tapX >= 0) engine::tapAt(stretch.tapX, stretch.tapY);
        for (double t = 0; t < stretch.ms; t += engine::kFrameMs, clock += engine::kFrameMs) {
            const auto start = Clock::now();
            engine::advance(engine::kFrameMs);
            engine::prepareFrame();
            const bool drawn = engine::drawFrameIfChanged();
            const double ms = msSince(start);
            if (drawn) presented(clock, ms);
            if (engine::preparing()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
}

// Launch, intro, title, menu, options, back to the menu and into the node until its
// line 1 stands, every frame drawn as the window loop draws it; `presented` sees each
// frame that was presented, with the virtual time it was drawn at.
template <class Presented>
void playThrough(Presented presented) {
    // The shell's stretches, then the menu's chapter-one button.
    std::vector<Stretch> stretches(std::begin(kShell), std::end(kShell));
    stretches.push_back({"line", kPlayX, kPlayY, kToLineMs});
    playStretches(stretches, [&presented](double clock, double) { presented(clock); });
}

int prints(float scale, int node, int line) {
    Game game(node, true, scale, line);
    playThrough([](double clock) {
        std::printf("frame %.0f %016llx\n", clock, static_cast<unsigned long long>(outputPrint()));
    });
    std::printf("scene %s\n", engine::currentSceneName().c_str());
    return 0;
}

// The peak memory of a player's real run: launch, the intro, the title and its
// stamp, the menu unfolding, chapter one and every line of node 1 to its buttons,
// every frame drawn; with the worst frame of it, and what the frames waited for.
int play(float scale) {
    Game game(1, true, scale);
    std::vector<Stretch> node{{"line", kPlayX, kPlayY, kToLineMs}};
    for (int tap = 0; tap < kNodeOneTaps; ++tap) node.push_back({"tap", kStoryX, kStoryY, kLineSettlesMs});
    double worst = 0, worstAt = 0, shellMs = 0;
    const auto seen = [&worst, &worstAt, &shellMs](double clock, double ms) {
        if (ms > worst) worst = ms, worstAt = shellMs + clock;
    };
    playStretches({kShell[0], kShell[1]}, seen);
    const long shellPeak = peakKilobytes();
    shellMs = kShell[0].ms + kShell[1].ms;
    playStretches(node, seen);
    // What the sheets' frames hold, cut down to what they show, 4 bytes a pixel.
    const engine::FrameCounts& counts = engine::frameCounts();
    std::printf("play_shell_peak_kb %ld\n", shellPeak);
    std::printf("play_peak_kb %ld\nplay_sheet_kb %ld\nplay_worst_ms %.2f\nplay_worst_at_ms %.0f\nplay_waited %ld\n"
                "play_decoded %ld\nplay_let_go %ld\nscene %s\n",
                peakKilobytes(), counts.sheetPixels * 4 / 1024, worst, worstAt, counts.waited, counts.decoded,
                counts.letGo, engine::currentSceneName().c_str());
    return 0;
}

int lines() {
    Game game(1, true, 1);
    game.reachLineOne();
    engine::drawFrame();
    for (int tap = 0; tap < kNodeOneTaps - 1; ++tap) { // the last line's tap ends the node
        // Tap to the first frame that shows the new line: the record is written,
        // flushed and renamed inside the tap.
        auto start = Clock::now();
        engine::tapAt(kStoryX, kStoryY);
        const double tapMs = msSince(start) + frame();
        // The rest of the line's change, undrawn, and one frame of it drawn: the line's whole cost.
        start = Clock::now();
        engine::advance(kLineSettlesMs);
        engine::prepareFrame();
        engine::drawFrameIfChanged();
        std::printf("tap_ms %.3f\nline_ms %.3f\n", tapMs, tapMs + msSince(start));
    }
    return 0;
}

// The still screen's cost as the peers' idle script takes it: the CPU from the
// moment line 1 has stood for 50 ms to SECONDS later, so that the loop's first
// whole draw and the uploads of what was asked ahead count once, in the start.
struct StillStretch {
    std::atomic<double> cpuMs{0};
    std::atomic<std::int64_t> fromNs{0};
};

int idle(double seconds) {
    constexpr Uint32 kLineStoodMs = 50;
    Game game(1, false, 1);
    game.reachLineOne();
    engine::drawFrame();
    static StillStretch still;
    const double cpuBefore = cpuMs();
    const auto start = Clock::now();
    SDL_AddTimer(
        kLineStoodMs,
        [](Uint32, void*) -> Uint32 {
            still.cpuMs = cpuMs();
            still.fromNs = Clock::now().time_since_epoch().count();
            return 0;
        },
        nullptr);
    SDL_AddTimer(
        kLineStoodMs + static_cast<Uint32>(seconds * 1000),
        [](Uint32, void*) -> Uint32 {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 0;
        },
        nullptr);
    const long presentedBefore = engine::frameCounts().presented;
    engine::runWindowLoop();
    const double cpuEnd = cpuMs();
    const Clock::time_point from{Clock::duration{still.fromNs.load()}};
    const double stillMs = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    std::printf("idle_cpu_percent %.2f\nidle_start_cpu_ms %.1f\nidle_frames %ld\nidle_seconds %.2f\n",
                100 * (cpuEnd - still.cpuMs) / stillMs, still.cpuMs - cpuBefore,
                engine::frameCounts().presented - presentedBefore, msSince(start) / 1000);
    return 0;
}

// The heavy stage's whole draw, as engine_bench's "draw alone (whole)" times it: the
// median of a few, so that one slow draw does not move the yardstick.
int yardstick() {
    heavy_stage::build();
    constexpr int kDraws = 9;
    std::vector<double> draws;
    for (int i = 0; i < kDraws; ++i) {
        const auto start = Clock::now();
        engine::drawFrame();
        draws.push_back(msSince(start));
    }
    std::sort(draws.begin(), draws.end());
    std::printf("yardstick_draw_ms %.2f\n", draws[draws.size() / 2]);
    return 0;
}

// ---- The report ----------------------------------------------------------------------------

using Samples = std::map<std::string, std::vector<double>>;

// Runs this tool again with `args` and gathers every "name value" line it prints.
void gather(const std::string& args, Samples& samples) {
    std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' " + args;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return;
    char name[64];
    double value = 0;
    char line[256];
    while (std::fgets(line, sizeof line, out))
        if (std::sscanf(line, "%63s %lf", name, &value) == 2) samples[name].push_back(value);
    pclose(out);
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void row(const char* what, const std::vector<double>& values, const char* unit) {
    std::printf("%-80s %9.2f %9.2f  %s  (%zu samples)\n", what, quantile(values, 0.5), quantile(values, 0.99), unit,
                values.size());
}

// The host's load average over 1, 5 and 15 minutes, as /proc/loadavg gives it.
std::string loadAverage() {
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    return one.empty() ? std::string("unknown") : one + " " + five + " " + fifteen;
}

int report(int rounds) {
    const std::string loadAtStart = loadAverage();
    Samples cold, scaleOne, scaleTwo, shellOne, shellTwo, taps, playOne, playTwo, yard, nodeWindow, shellWindow;
    const char* display = std::getenv("DISPLAY");
    const bool windows = display && *display;
    for (int i = 0; i < rounds; ++i) {
        gather("yardstick", yard);
        gather("first", cold);
        gather("play 1", playOne);
        gather("play 2", playTwo);
        gather("node6 1", scaleOne);
        gather("node6 2", scaleTwo);
        gather("shell 1", shellOne);
        gather("shell 2", shellTwo);
        gather("lines", taps);
        if (windows) {
            gather("node6 2 window", nodeWindow);
            gather("shell 2 window", shellWindow);
        }
    }
    std::printf("%-80s %9s %9s\n", "figure", "median", "p99");
    row("cold start to line 1 drawn (headless, fresh process)", cold["first_ms"], "ms");
    const auto megabytes = [](const std::vector<double>& kilobytes) {
        std::vector<double> mb;
        for (double kb : kilobytes) mb.push_back(kb / 1024);
        return mb;
    };
    row("peak memory of that start", megabytes(cold["peak_kb"]), "MB");
    row("peak memory of real play through node 1, every frame drawn, scale 1", megabytes(playOne["play_peak_kb"]), "MB");
    row("peak memory of real play through node 1, every frame drawn, scale 2", megabytes(playTwo["play_peak_kb"]), "MB");
    row("real play, worst frame, scale 1", playOne["play_worst_ms"], "ms");
    row("real play, worst frame, scale 2", playTwo["play_worst_ms"], "ms");
    row("node 6 first seen, worst frame, display scale 1", scaleOne["worst_frame_ms"], "ms");
    row("node 6 repeated frame, display scale 1", scaleOne["repeat_frame_ms"], "ms");
    row("node 6 first seen, worst frame, display scale 2", scaleTwo["worst_frame_ms"], "ms");
    row("node 6 repeated frame, display scale 2", scaleTwo["repeat_frame_ms"], "ms");
    if (windows) {
        row("node 6 first seen, worst frame, display scale 2, in a window", nodeWindow["worst_frame_ms"], "ms");
        row("node 6 repeated frame, display scale 2, in a window", nodeWindow["repeat_frame_ms"], "ms");
    }
    row("node 6 first seen, pictures and texts a frame waited for, scale 1", scaleOne["waited"], "");
    row("node 6 first seen, pictures and texts a frame waited for, scale 2", scaleTwo["waited"], "");
    for (const char* scale : {"1", "2"}) {
        Samples& shell = scale[0] == '1' ? shellOne : shellTwo;
        for (const char* stretch : {"intro", "title", "menu", "options", "back"}) {
            const std::string what = std::string("shell, worst frame of the ") + stretch + ", display scale " + scale;
            row(what.c_str(), shell[std::string("shell_") + stretch + "_worst_ms"], "ms");
        }
        row((std::string("shell, pictures and texts a frame waited for, scale ") + scale).c_str(), shell["shell_waited"],
            "");
    }
    // Each scene change's worst frame against the whole redraw of the still scene it
    // changes to, run by run: the figure that moves least with the host's load.
    const auto ratios = [](const std::vector<double>& worst, const std::vector<double>& still) {
        std::vector<double> each;
        for (std::size_t i = 0; i < worst.size() && i < still.size(); ++i)
            if (still[i] > 0) each.push_back(worst[i] / still[i]);
        return each;
    };
    struct Run {
        std::string at;
        Samples &shell, &node;
    };
    std::vector<Run> runs{{", scale 1", shellOne, scaleOne}, {", scale 2", shellTwo, scaleTwo}};
    if (windows) runs.push_back({", scale 2, in a window", shellWindow, nodeWindow});
    for (const Run& run : runs) {
        Samples &shell = run.shell, &node = run.node;
        const std::string& at = run.at;
        row(("worst frame / still redraw: node 6 first seen" + at).c_str(), ratios(node["worst_frame_ms"], node["repeat_frame_ms"]), "x");
        row(("worst frame / still redraw: the title's paper turning in" + at).c_str(),
            ratios(shell["shell_title_worst_ms"], shell["shell_intro_still_ms"]), "x");
        for (const char* stretch : {"menu", "options", "back"}) {
            const std::string name = std::string("shell_") + stretch;
            row(("worst frame / still redraw: the change to the " + std::string(stretch) + at).c_str(),
                ratios(shell[name + "_worst_ms"], shell[name + "_still_ms"]), "x");
        }
    }
    row("tap to line drawn, record durable (1x headless)", taps["tap_ms"], "ms");
    row("per line over node 1 (tap, line, one frame)", taps["line_ms"], "ms");
    row("yardstick: engine_bench's heavy stage drawn whole (median of 9)", yard["yardstick_draw_ms"], "ms");
    std::printf("load average (1, 5, 15 min): %s at the start, %s at the end\n", loadAtStart.c_str(),
                loadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "report";
    if (mode == "first") return first(false);
    if (mode == "all") return first(true);
    const bool window = argc > 3 && std::string(argv[3]) == "window";
    if (mode == "node6") return nodeSix(argc > 2 ? std::strtof(argv[2], nullptr) : 1, window);
    if (mode == "shell") return shell(argc > 2 ? std::strtof(argv[2], nullptr) : 1, window);
    if (mode == "lines") return lines();
    if (mode == "play") return play(argc > 2 ? std::strtof(argv[2], nullptr) : 1);
    if (mode == "prints")
        return prints(argc > 2 ? std::strtof(argv[2], nullptr) : 1, argc > 3 ? std::atoi(argv[3]) : 1,
                      argc > 4 ? std::atoi(argv[4]) : 1);
    if (mode == "idle") return idle(argc > 2 ? std::strtod(argv[2], nullptr) : 10);
    if (mode == "yardstick") return yardstick();
    if (mode == "report") return report(argc > 2 ? std::max(1, std::atoi(argv[2])) : 15);
    std::fprintf(stderr, "usage: story-bench [first | all | node6 SCALE [window] | shell SCALE [window] | prints SCALE [NODE [LINE]] | play SCALE | lines | idle SECONDS | yardstick | report [N]]\n");
    return 2;
}
