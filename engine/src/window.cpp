// The window and the frame loop: starting and stopping SDL, the offscreen output
// for tests, the letterbox and the display scale, taps from the mouse or a finger,
// the content configuration the game gave, and the real-time loop at its frame rate.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/clock.h"
#include "engine/console.h"
#include "sdl_platform.h"

namespace engine {

namespace {

struct Platform {
    bool started = false;
    bool stopRegistered = false;
    SDL_Window* window = nullptr;     // none when headless
    SDL_Surface* offscreen = nullptr; // the headless output, one design space at scale 1
    SDL_Renderer* renderer = nullptr;
    std::filesystem::path assetsDir;
    ContentConfig content;
    float displayScale = 1;
    int outputWidth = 0, outputHeight = 0; // the output the display scale was measured on
};

// At namespace scope, so that it is still there when the stop registered with
// atexit runs (an exit from inside a tap handler ends the process mid-frame).
Platform g_platform;

void print(const std::string& line) { console::print(line); }

// "720", "0.5": a design length as a line of the console shows it.
std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// What the game asked for, with every value the platform cannot use told and
// replaced by the engine's own, so that a slip in the game's configuration shows
// on the console instead of as a blank or frozen screen.
ContentConfig usableContent(const ContentConfig& asked) {
    const ContentConfig defaults;
    ContentConfig content = asked;
    if (content.scaleMode != "letterbox") {
        print("platform: unknown scale mode \"" + content.scaleMode + "\", using \"" + defaults.scaleMode + "\"");
        content.scaleMode = defaults.scaleMode;
    }
    if (!(content.width > 0 && content.height > 0)) {
        print("platform: design size " + number(content.width) + " x " + number(content.height) +
              " is not positive, using " + number(defaults.width) + " x " + number(defaults.height));
        content.width = defaults.width;
        content.height = defaults.height;
    }
    if (content.fps <= 0) {
        print("platform: frame rate " + std::to_string(content.fps) + " is not positive, using " +
              std::to_string(defaults.fps));
        content.fps = defaults.fps;
    }
    std::vector<PictureSuffix> usable;
    for (const PictureSuffix& suffix : content.suffixes) {
        if (suffix.suffix.empty() || suffix.factor < 2)
            print("platform: picture suffix \"" + suffix.suffix + "\" with factor " + std::to_string(suffix.factor) +
                  " left out");
        else
            usable.push_back(suffix);
    }
    // In the order of their scales, so that the one a scale asks for is the last
    // it reaches and the fallback walks down from there.
    std::stable_sort(usable.begin(), usable.end(),
                     [](const PictureSuffix& a, const PictureSuffix& b) { return a.fromScale < b.fromScale; });
    content.suffixes = std::move(usable);
    return content;
}

bool makeWindow(const PlatformOptions& options) {
    g_platform.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         std::max(1, options.windowWidth), std::max(1, options.windowHeight),
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!g_platform.window) {
        print(std::string("platform: no window (") + SDL_GetError() + ")");
        return false;
    }
    // The software renderer draws into the window's own pixels; left to itself, SDL
    // would show those through an OpenGL texture of their own, which costs more
    // memory than the whole game (Mesa's compiler alone). A hint at normal priority,
    // so that SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    g_platform.renderer =
        SDL_CreateRenderer(g_platform.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!g_platform.renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        g_platform.renderer =
            SDL_CreateRenderer(g_platform.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    return g_platform.renderer != nullptr;
}

// Headless output: a software renderer on a plain surface, which needs neither a
// display nor a GPU; the design space at the given scale.
bool makeOffscreen(float scale) {
    sdl::PixelSize design = sdl::designPixels();
    if (!(scale > 0)) scale = 1;
    g_platform.offscreen = SDL_CreateRGBSurfaceWithFormat(
        0, std::max(1, static_cast<int>(std::lround(static_cast<float>(design.width) * scale))),
        std::max(1, static_cast<int>(std::lround(static_cast<float>(design.height) * scale))), 32,
        SDL_PIXELFORMAT_ARGB8888);
    if (!g_platform.offscreen) return false;
    g_platform.renderer = SDL_CreateSoftwareRenderer(g_platform.offscreen);
    return g_platform.renderer != nullptr;
}

void releaseOutput() {
    if (g_platform.renderer) SDL_DestroyRenderer(g_platform.renderer);
    if (g_platform.offscreen) SDL_FreeSurface(g_platform.offscreen);
    if (g_platform.window) SDL_DestroyWindow(g_platform.window);
    g_platform.renderer = nullptr;
    g_platform.offscreen = nullptr;
    g_platform.window = nullptr;
}

// A tap at a window pixel: window points become output pixels (HiDPI), output
// pixels become design units; a tap in the bands reaches nothing.
void tapAtWindow(float windowX, float windowY) {
    if (!g_platform.window) return;
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(g_platform.window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(g_platform.renderer, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return;
    float outputX = windowX * static_cast<float>(outputWidth) / static_cast<float>(windowWidth);
    float outputY = windowY * static_cast<float>(outputHeight) / static_cast<float>(windowHeight);
    if (auto point = designPointAt(letterboxFor(outputWidth, outputHeight), outputX, outputY))
        tapAt(point->x, point->y);
}

// Answers false when the window was closed; sets `redraw` when the window must be
// drawn whether or not the stage changed.
bool handleEvent(const SDL_Event& event, bool& redraw) {
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
        // A finger also arrives as a made-up mouse press; it is taken as a finger.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            tapAtWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        break;
    case SDL_FINGERDOWN: {
        int windowWidth = 0, windowHeight = 0;
        if (g_platform.window) SDL_GetWindowSize(g_platform.window, &windowWidth, &windowHeight);
        tapAtWindow(event.tfinger.x * static_cast<float>(windowWidth),
                    event.tfinger.y * static_cast<float>(windowHeight));
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sdl::outputLetterbox();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
            redraw = true;
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        redraw = true;
        break;
    default:
        break;
    }
    return true;
}

} // namespace

// ---- Start and stop -------------------------------------------------------------

bool startPlatform(const PlatformOptions& options) {
    if (g_platform.started) return true;
    sdl::startMemory();
    g_platform.assetsDir = options.assetsDir;
    // Before the output is made: the offscreen output has the design size.
    g_platform.content = usableContent(options.content);
    if (options.headless) {
        // Overrides, not defaults: a developer's own SDL_VIDEODRIVER must not open
        // a window in the middle of a test run.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        print(std::string("platform: SDL did not start (") + SDL_GetError() + ")");
        g_platform.content = ContentConfig{};
        return false;
    }
    if (!(options.headless ? makeOffscreen(options.headlessScale) : makeWindow(options))) {
        print(std::string("platform: no renderer (") + SDL_GetError() + ")");
        releaseOutput();
        SDL_Quit();
        g_platform.content = ContentConfig{};
        return false;
    }
    int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(wanted) & wanted) != wanted)
        print(std::string("platform: picture formats missing (") + IMG_GetError() + ")");
    g_platform.started = true;
    g_platform.outputWidth = g_platform.outputHeight = 0;
    sdl::outputLetterbox();
    sdl::startDrawing();
    sdl::startText();
    sdl::startAudio(!options.headless);
    if (!g_platform.stopRegistered) {
        g_platform.stopRegistered = true;
        std::atexit(stopPlatform);
    }
    return true;
}

void stopPlatform() {
    if (!g_platform.started) return;
    g_platform.started = false;
    sdl::stopAudio();
    sdl::stopText();
    sdl::stopDrawing();
    releaseOutput();
    IMG_Quit();
    SDL_Quit();
    // The next start, or a letterbox asked for in between, begins from the engine's own.
    g_platform.content = ContentConfig{};
}

const ContentConfig& contentConfig() { return g_platform.content; }

const std::filesystem::path& assetsDir() { return g_platform.assetsDir; }

void setAssetsDir(const std::filesystem::path& dir) {
    g_platform.assetsDir = dir;
    sdl::forgetPictureFiles();
    sdl::forgetPresented();
    sdl::forgetSounds();
}

// ---- Scale and letterbox ------------------------------------------------------------

void setDisplayScale(float scale) { g_platform.displayScale = scale; }
float displayScale() { return g_platform.displayScale; }

Letterbox letterboxFor(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    const ContentConfig& content = g_platform.content;
    Letterbox box;
    box.scale = std::min(static_cast<float>(outputWidth) / content.width,
                         static_cast<float>(outputHeight) / content.height);
    box.left = (static_cast<float>(outputWidth) - content.width * box.scale) / 2;
    box.top = (static_cast<float>(outputHeight) - content.height * box.scale) / 2;
    return box;
}

std::optional<DesignPoint> designPointAt(const Letterbox& box, float outputX, float outputY) {
    if (box.scale <= 0) return std::nullopt;
    DesignPoint point{(outputX - box.left) / box.scale, (outputY - box.top) / box.scale};
    const ContentConfig& content = g_platform.content;
    if (point.x < 0 || point.y < 0 || point.x >= content.width || point.y >= content.height)
        return std::nullopt;
    return point;
}

namespace sdl {

SDL_Renderer* renderer() { return g_platform.renderer; }
bool hasWindow() { return g_platform.window != nullptr; }
bool softwareRenderer() {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(g_platform.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_Surface* drawnSurface() {
    if (!g_platform.window) return g_platform.offscreen;
    if (!softwareRenderer() || SDL_GetRenderTarget(g_platform.renderer)) return nullptr;
    // The software renderer draws into the window's surface, made anew after a resize.
    return SDL_GetWindowSurface(g_platform.window);
}

PixelSize designPixels() {
    const ContentConfig& content = g_platform.content;
    return {std::max(1, static_cast<int>(std::lround(content.width))),
            std::max(1, static_cast<int>(std::lround(content.height)))};
}

Letterbox outputLetterbox() {
    int width = 0, height = 0;
    if (g_platform.renderer) SDL_GetRendererOutputSize(g_platform.renderer, &width, &height);
    Letterbox box = letterboxFor(width, height);
    // Measured anew only when the output changed, so that a scale set by hand
    // holds until the window is resized.
    if (width != g_platform.outputWidth || height != g_platform.outputHeight) {
        g_platform.outputWidth = width;
        g_platform.outputHeight = height;
        g_platform.displayScale = box.scale;
    }
    return box;
}

} // namespace sdl

// ---- The loop --------------------------------------------------------------------

void runWindowLoop() {
    if (!g_platform.started) return;
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const Uint64 ticksPerFrame = ticksPerSecond / static_cast<Uint64>(g_platform.content.fps);
    const double msPerTick = 1000.0 / static_cast<double>(ticksPerSecond);
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 due = last + ticksPerFrame;
    bool redraw = true; // the first frame, and after a resize or an expose
    while (g_platform.started) {
        // Pictures on their way to the screen need frames too, to be uploaded.
        const bool moving = isMoving() || sdl::picturesPending();
        SDL_Event event;
        bool woken = false;
        if (!moving && !redraw) {
            // Nothing moves: sleep until the player does something or a timer is due.
            const double wait = untilNextTimer();
            const int timeout = std::isinf(wait) ? -1 : static_cast<int>(std::ceil(std::min(wait, 3.6e6)));
            woken = SDL_WaitEventTimeout(&event, timeout) == 1;
            due = SDL_GetPerformanceCounter() + ticksPerFrame;
        }

        // The clock first, so that a tap is handled at the time it came. A long
        // stall while things move (a dragged window, a debugger) counts as a short
        // one, so that no tween jumps to its end behind the player's back; a sleep
        // is no stall, and the timers due in it fire at their times.
        Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) * msPerTick;
        advance(moving ? std::min(elapsed, 100.0) : elapsed);
        last = now;
        if (!g_platform.started) break;

        bool open = !woken || handleEvent(event, redraw);
        while (open && SDL_PollEvent(&event)) open = handleEvent(event, redraw);
        if (!open || !g_platform.started) break;

        prepareFrame();
        if (redraw) drawFrame();
        else drawFrameIfChanged();
        redraw = false;

        // Our own limiter: vsync may be off or missing (software renderer).
        if (!isMoving() && !sdl::picturesPending()) continue;
        now = SDL_GetPerformanceCounter();
        if (now < due) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / ticksPerSecond));
        due = std::max(due + ticksPerFrame, SDL_GetPerformanceCounter());
    }
}

} // namespace engine
