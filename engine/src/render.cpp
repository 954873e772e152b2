// The stage pass: what of the stage can be seen, drawing it back to front into the
// letterbox, presenting a frame only when what it shows has changed, handing the
// pictures that will soon be seen to the decoders, and the screenshot of the
// design space.
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>
#include <numbers>
#include <string>
#include <string_view>
#include <thread>

#include "core_internal.h"
#include "engine/console.h"
#include "sdl_platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

FrameCounts g_counts;
SDL_Texture* g_screenshotTarget = nullptr;

// About 2 MB of pixels a frame: a 1x paper sheet reaches its texture in ten frames,
// well inside the slide that brings it on, and a slice costs a fraction of a frame.
constexpr std::size_t kUploadBytesPerFrame = 2u << 20;

// ---- What can be seen ------------------------------------------------------------------

// The size a sprite is drawn at: its own, or its frame at 1x when it was given none.
void spriteSize(const Sprite& sprite, float& width, float& height) {
    if (width == 0 && height == 0 && sprite.sheet) {
        width = static_cast<float>(sprite.sheet->frameWidth) * sprite.xScale;
        height = static_cast<float>(sprite.sheet->frameHeight) * sprite.yScale;
    }
}

// The picture a drawn image or sprite shows, when its box can be seen; null otherwise.
const std::string* seenPicture(const DrawnObject& drawn) {
    float width = drawn.width, height = drawn.height;
    const std::string* path = nullptr;
    if (drawn.object->kind == Kind::Image) {
        path = &static_cast<const Image&>(*drawn.object).path;
    } else if (drawn.object->kind == Kind::Sprite) {
        const auto& sprite = static_cast<const Sprite&>(*drawn.object);
        if (!sprite.sheet) return nullptr;
        spriteSize(sprite, width, height);
        path = &sprite.sheet->path;
    }
    if (!path || !sdl::inDesignSpace(drawn.x, drawn.y, width, height, drawn.rotation)) return nullptr;
    return path;
}

// ---- Drawing -------------------------------------------------------------------------

using sdl::alphaByte;

// A drawn box (centre and size in design units) in output pixels.
SDL_FRect outputRect(const Letterbox& box, float x, float y, float width, float height) {
    return {box.left + (x - width / 2) * box.scale, box.top + (y - height / 2) * box.scale, width * box.scale,
            height * box.scale};
}

// The whole output pixels the renderer takes for a target, cutting off the fraction.
SDL_Rect wholePixels(const SDL_FRect& target) {
    return {static_cast<int>(target.x), static_cast<int>(target.y), static_cast<int>(target.w),
            static_cast<int>(target.h)};
}

SDL_Rect common(const SDL_Rect& a, const SDL_Rect& b);
bool isEmpty(const SDL_Rect& r);

// ---- Blending on the software renderer's surface ---------------------------------------------

// The software renderer blends a picture drawn with an alpha below 1 through a
// generic loop, pixel by pixel, several times slower than its blend of an unfaded
// picture, and a scene change fades whole screens of pictures, every frame of it.
// A scaled picture it first stretches into a new picture of the drawn size, which it
// allocates, fills and frees every time it is drawn (the paper, at display scale 2,
// is 11 MB of it). So a picture blended onto the surface the software renderer draws
// into (the headless output, or a window's own surface), whose pixels can be read, is
// blended here, as the renderer would: a scaled one is stretched by the
// renderer's own stretch into a scratch picture kept between frames, and blended
// from there; a faded one is blended by the loop below, with the renderer's own
// integer arithmetic, every division by 255 rounding down: the fade `f` and the
// picture's alpha give a = alpha * f / 255; each colour c of the picture becomes
// c * a / 255 and lands as c + (255 - a) * out / 255, the alpha as
// a + (255 - a) * out / 255. An unfaded one is blended with the renderer's own blend
// of a picture with alpha onto a picture with alpha, whose arithmetic is another: for
// a between 0 and 255 each colour c lands as c * a / 256 + out * (255 - a) / 256, the
// alpha as 255 * a / 256 + out * (255 - a) / 256, each division rounding down; a = 0
// leaves the output as it is and a = 255 puts the picture's pixel there.

// x / 255 rounded down, for x up to 255 * 255.
constexpr unsigned byteDivide(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// Each blended pixel is and-ed with `kept`: onto a window's 0x00RRGGBB the renderer
// writes the colours alone, the top byte 0.
void blendFadedRow(const Uint32* from, Uint32* into, int count, unsigned fade, Uint32 kept) {
    int at = 0;
#if defined(__SSE2__)
    // Two pixels at a time as eight 16-bit channels: blue, green, red, alpha, twice.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i fade16 = _mm_set1_epi16(static_cast<short>(fade));
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const auto divide = [one](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    const auto blendTwo = [&](__m128i picture, __m128i output) {
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(picture, 0xff), 0xff); // each pixel's alpha, 4 times
        alpha = divide(_mm_mullo_epi16(alpha, fade16));
        // The alpha lanes are taken as 255, so that they come out as a itself.
        const __m128i colour = divide(_mm_mullo_epi16(_mm_or_si128(picture, alphaLanes), alpha));
        const __m128i behind = divide(_mm_mullo_epi16(output, _mm_sub_epi16(full, alpha)));
        return _mm_add_epi16(colour, behind);
    };
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i keptBits = _mm_set1_epi32(static_cast<int>(kept));
    for (; at + 4 <= count; at += 4) {
        const __m128i picture = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        // Four clear pixels leave the output as it is (a = 0): most of a frame or a panel.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(picture, alphaBytes), zero)) == 0xffff) continue;
        const __m128i output = _mm_loadu_si128(reinterpret_cast<const __m128i*>(into + at));
        const __m128i low = blendTwo(_mm_unpacklo_epi8(picture, zero), _mm_unpacklo_epi8(output, zero));
        const __m128i high = blendTwo(_mm_unpackhi_epi8(picture, zero), _mm_unpackhi_epi8(output, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at), _mm_and_si128(_mm_packus_epi16(low, high), keptBits));
    }
#endif
    for (; at < count; ++at) {
        const Uint32 picture = from[at], output = into[at];
        const unsigned alpha = byteDivide((picture >> 24) * fade), keep = 255 - alpha;
        Uint32 blended = (alpha + byteDivide(keep * (output >> 24))) << 24;
        for (unsigned shift = 0; shift < 24; shift += 8) {
            const unsigned colour = byteDivide(((picture >> shift) & 0xffu) * alpha);
            blended |= (colour + byteDivide(keep * ((output >> shift) & 0xffu))) << shift;
        }
        into[at] = blended & kept;
    }
}

void blendRow(const Uint32* from, Uint32* into, int count) {
    int at = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const auto blendTwo = [&](__m128i picture, __m128i output) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(picture, 0xff), 0xff); // each pixel's, 4 times
        // The alpha lanes are taken as 255: they come out as the alpha's own share.
        const __m128i colour = _mm_srli_epi16(_mm_mullo_epi16(_mm_or_si128(picture, alphaLanes), alpha), 8);
        const __m128i behind = _mm_srli_epi16(_mm_mullo_epi16(output, _mm_sub_epi16(full, alpha)), 8);
        return _mm_add_epi16(colour, behind);
    };
    for (; at + 4 <= count; at += 4) {
        const __m128i picture = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i alphas = _mm_and_si128(picture, alphaBytes);
        const __m128i clear = _mm_cmpeq_epi32(alphas, zero), whole = _mm_cmpeq_epi32(alphas, alphaBytes);
        if (_mm_movemask_epi8(clear) == 0xffff) continue; // four clear pixels: most of a paper's frame
        if (_mm_movemask_epi8(whole) == 0xffff) { // four opaque ones: the paper itself
            _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at), picture);
            continue;
        }
        const __m128i output = _mm_loadu_si128(reinterpret_cast<const __m128i*>(into + at));
        const __m128i low = blendTwo(_mm_unpacklo_epi8(picture, zero), _mm_unpacklo_epi8(output, zero));
        const __m128i high = blendTwo(_mm_unpackhi_epi8(picture, zero), _mm_unpackhi_epi8(output, zero));
        __m128i blended = _mm_packus_epi16(low, high);
        blended = _mm_or_si128(_mm_andnot_si128(whole, blended), _mm_and_si128(whole, picture));
        blended = _mm_or_si128(_mm_andnot_si128(clear, blended), _mm_and_si128(clear, output));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at), blended);
    }
#endif
    for (; at < count; ++at) {
        const Uint32 picture = from[at], output = into[at];
        const unsigned alpha = picture >> 24, keep = 255 - alpha;
        if (alpha == 0) continue;
        if (alpha == 255) {
            into[at] = picture;
            continue;
        }
        Uint32 blended = (((255 * alpha) >> 8) + ((keep * (output >> 24)) >> 8)) << 24;
        for (unsigned shift = 0; shift < 24; shift += 8)
            blended |= (((((picture >> shift) & 0xffu) * alpha) >> 8) + ((keep * ((output >> shift) & 0xffu)) >> 8))
                       << shift;
        into[at] = blended;
    }
}

// The outputs whose pixels are written here as the renderer writes them: the headless
// output's 0xAARRGGBB and a window's 0x00RRGGBB. Onto the window's the renderer's
// unfaded blend is the very same as onto the other, the top byte included; its faded
// blend and its copy write the same colours and leave the top byte 0.
bool ownPixels(const SDL_Surface& output) {
    return output.format->format == SDL_PIXELFORMAT_ARGB8888 || output.format->format == SDL_PIXELFORMAT_RGB888;
}

// What of a pixel the renderer's faded blend and its copy keep on `output`.
Uint32 keptBits(const SDL_Surface& output) {
    return output.format->format == SDL_PIXELFORMAT_ARGB8888 ? 0xFFFFFFFFu : 0x00FFFFFFu;
}

// Blends `from` (its pixels for `drawn`, which lies inside `into`) onto `into`, as the
// renderer would: the loops above onto an output of ours, the renderer's own blend onto
// any other, unfaded (it is not asked to blend a faded one there).
void blendOnto(SDL_Surface& from, SDL_Rect drawn, SDL_Surface& into, SDL_Rect at, Uint8 fade) {
    if (!ownPixels(into)) {
        SDL_SetSurfaceBlendMode(&from, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(&from, 255);
        SDL_LowerBlit(&from, &drawn, &into, &at);
        return;
    }
    const Uint32 kept = keptBits(into);
    for (int y = 0; y < drawn.h; ++y) {
        const auto* row = static_cast<const Uint8*>(from.pixels) + static_cast<std::ptrdiff_t>(drawn.y + y) * from.pitch +
                          static_cast<std::ptrdiff_t>(drawn.x) * 4;
        auto* onto = static_cast<Uint8*>(into.pixels) + static_cast<std::ptrdiff_t>(at.y + y) * into.pitch +
                     static_cast<std::ptrdiff_t>(at.x) * 4;
        if (fade == 255)
            blendRow(reinterpret_cast<const Uint32*>(row), reinterpret_cast<Uint32*>(onto), drawn.w);
        else
            blendFadedRow(reinterpret_cast<const Uint32*>(row), reinterpret_cast<Uint32*>(onto), drawn.w, fade, kept);
    }
}

// ---- Clearing and copying on the software renderer's surface ----------------------------------

// The software renderer fills and copies a row of pixels at full speed only where the
// row starts on a whole 16 or 64 bytes: a region or a picture that starts anywhere
// else (most regions a frame draws again, as a paper or a stamp grows) it fills at
// less than half that speed and copies at a third of it. So the region's clear and
// an opaque picture's plain copy onto its surface are done here, as fast wherever
// they start: pixel by pixel up to a whole cache line, then whole lines by streaming
// stores, which write a line without reading it first. The pixels are the
// renderer's own: the fill is its mapping of the colour, and a copy onto a surface
// without alpha (a window's 0x00RRGGBB) leaves the top byte 0, as its copy does.

void fillRow(Uint32* row, int count, Uint32 value) {
    int at = 0;
#if defined(__SSE2__)
    for (; at < count && (reinterpret_cast<std::uintptr_t>(row + at) & 63) != 0; ++at) row[at] = value;
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (; at + 16 <= count; at += 16) {
        auto* line = reinterpret_cast<__m128i*>(row + at);
        _mm_stream_si128(line, four);
        _mm_stream_si128(line + 1, four);
        _mm_stream_si128(line + 2, four);
        _mm_stream_si128(line + 3, four);
    }
#endif
    for (; at < count; ++at) row[at] = value;
}

// `count` pixels from `from` to `into`, each and-ed with `kept`.
void copyRow(const Uint32* from, Uint32* into, int count, Uint32 kept) {
    int at = 0;
#if defined(__SSE2__)
    for (; at < count && (reinterpret_cast<std::uintptr_t>(into + at) & 63) != 0; ++at) into[at] = from[at] & kept;
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kept));
    for (; at + 16 <= count; at += 16) {
        const auto* source = reinterpret_cast<const __m128i*>(from + at);
        auto* line = reinterpret_cast<__m128i*>(into + at);
        const __m128i a = _mm_loadu_si128(source), b = _mm_loadu_si128(source + 1);
        const __m128i c = _mm_loadu_si128(source + 2), d = _mm_loadu_si128(source + 3);
        _mm_stream_si128(line, _mm_and_si128(a, mask));
        _mm_stream_si128(line + 1, _mm_and_si128(b, mask));
        _mm_stream_si128(line + 2, _mm_and_si128(c, mask));
        _mm_stream_si128(line + 3, _mm_and_si128(d, mask));
    }
#endif
    for (; at < count; ++at) into[at] = from[at] & kept;
}

// The streaming stores reach memory before anything reads the output again.
void streamed() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// The surface the software renderer draws into, when it is drawing there and its
// pixels are 32-bit ones that can be read and written here; null otherwise.
SDL_Surface* outputHere() {
    SDL_Renderer* renderer = sdl::renderer();
    SDL_Surface* output = sdl::drawnSurface();
    if (!output || output->format->BytesPerPixel != 4 || SDL_GetRenderTarget(renderer) || !sdl::softwareRenderer())
        return nullptr;
    return output;
}

// The renderer's clip on the output, or the whole of it when none is set.
SDL_Rect outputClip(const SDL_Surface& output) {
    SDL_Rect clip{0, 0, output.w, output.h};
    if (SDL_RenderIsClipEnabled(sdl::renderer())) SDL_RenderGetClipRect(sdl::renderer(), &clip);
    return clip;
}

// A texture whose pixels can be read here (0xAARRGGBB, streaming), with its size; false for any other.
bool readableTexture(SDL_Texture* texture, int& width, int& height) {
    Uint32 format = 0;
    int access = 0;
    return SDL_QueryTexture(texture, &format, &access, &width, &height) == 0 && format == SDL_PIXELFORMAT_ARGB8888 &&
           access == SDL_TEXTUREACCESS_STREAMING;
}

Uint32* outputRow(const SDL_Surface& output, int y, int x) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(output.pixels) + static_cast<std::ptrdiff_t>(y) * output.pitch) +
           x;
}

// The output's `region` filled with opaque black, as the renderer fills it; false
// when the renderer is to fill it.
bool clearHere(const SDL_Rect& region) {
    SDL_Surface* output = outputHere();
    if (!output) return false;
    const SDL_Rect drawn = common(region, {0, 0, output->w, output->h});
    SDL_RenderFlush(sdl::renderer());
    const Uint32 black = SDL_MapRGBA(output->format, 0, 0, 0, 255);
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y) fillRow(outputRow(*output, y, drawn.x), drawn.w, black);
    streamed();
    return true;
}

// An opaque picture copied pixel for pixel onto the output, inside the renderer's
// clip, as the renderer copies it; false when the renderer is to copy it (scaled, or
// its pixels or the output's not the kind this copies).
bool copyHere(SDL_Texture* texture, const SDL_FRect& target) {
    SDL_Surface* output = outputHere();
    if (!output) return false;
    if (!ownPixels(*output)) return false;
    int width = 0, height = 0;
    if (!readableTexture(texture, width, height)) return false;
    const SDL_Rect landing = wholePixels(target);
    if (landing.w != width || landing.h != height) return false;
    const SDL_Rect drawn = common(common(landing, {0, 0, output->w, output->h}), outputClip(*output));
    if (isEmpty(drawn)) {
        ++g_counts.copiedHere;
        return true;
    }
    void* pixels = nullptr;
    int pitch = 0;
    SDL_RenderFlush(sdl::renderer());
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    const Uint32 kept = keptBits(*output);
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                           static_cast<std::ptrdiff_t>(y - landing.y) * pitch) +
                           (drawn.x - landing.x);
        copyRow(from, outputRow(*output, y, drawn.x), drawn.w, kept);
    }
    streamed();
    SDL_UnlockTexture(texture);
    ++g_counts.copiedHere;
    return true;
}

// Which of the scratch pictures kept between frames (the stretched picture, the
// whole sheet frame, the turned frame) the frame being drawn has used: what a drawn
// frame did not use is let go after it (see present), as the title's turning paper
// needs several MB of them that no other screen does.
struct ScratchUsed {
    bool stretched = false, whole = false, turned = false;
};
ScratchUsed g_scratchUsed;

SDL_Texture* newScratchTexture(int access, int width, int height);
void touchSideBySide(const sdl::WarmBlock& block, std::size_t from, std::size_t to);

// A scratch picture kept between frames, in a mapping of its own: mapped at once with
// room for as many pixels as asked (the output's, for a picture stretched onto it) and
// touched only as far as the picture reaches, so that one grown by a few rows at a
// time (the title as it rises, the stamp as it comes) touches only the pages it
// gains, and those side by side with the helpers: fresh pages cost this host 0.7 ms
// a MB on one thread. Grown, never shrunk, so that the frames of a picture a few
// pixels larger or smaller each find it made.
struct Scratch {
    SDL_Surface* surface = nullptr; // over the block's pixels, or SDL's where none could be mapped
    sdl::WarmBlock block;
    std::size_t touched = 0; // the bytes of the block touched so far
};

void releaseScratch(Scratch& scratch) {
    if (scratch.surface) SDL_FreeSurface(scratch.surface);
    sdl::dropBlockLater(scratch.block);
    scratch = Scratch{};
}

// The output's pixels: the room a picture stretched onto it takes at most.
long outputPixels() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl::renderer(), &width, &height);
    return static_cast<long>(width) * height;
}

// `scratch` made at least `width` x `height`, with room for `room` pixels; null when it
// cannot be made.
SDL_Surface* grownScratch(Scratch& scratch, int width, int height, long room) {
    SDL_Surface* had = scratch.surface;
    if (had && had->w >= width && had->h >= height) return had;
    const int w = std::max(width, had ? had->w : 0), h = std::max(height, had ? had->h : 0);
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (had) SDL_FreeSurface(had);
    scratch.surface = nullptr;
    if (scratch.block.bytes < bytes) {
        sdl::dropBlockLater(scratch.block);
        scratch.block = sdl::mapBlock(w, static_cast<int>(std::max(static_cast<long>(h), room / std::max(w, 1))));
        scratch.touched = 0;
    }
    if (!scratch.block.at) { // too small for a mapping of its own, or none to be had
        scratch.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        return scratch.surface;
    }
    if (scratch.touched < bytes) touchSideBySide(scratch.block, scratch.touched, bytes);
    scratch.touched = std::max(scratch.touched, bytes);
    scratch.surface = SDL_CreateRGBSurfaceWithFormatFrom(scratch.block.at, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    return scratch.surface;
}

// The scratch picture a scaled one is stretched into, kept and grown as needed.
Scratch g_stretched;

void releaseStretched() { releaseScratch(g_stretched); }

SDL_Surface* stretchedOf(int width, int height) {
    g_scratchUsed.stretched = true;
    return grownScratch(g_stretched, width, height, outputPixels());
}

// A picture drawn at exactly twice its size is stretched here (twiceRow, below), each
// row of the stretch on its own, so a band of rows gives the very rows the whole
// stretch gives there. The paper at display scale 2 is such a picture, 2.8 million
// pixels every frame it folds or unfolds: it is stretched and blended in bands side
// by side (see the helpers below), each band onto its own rows of the output.
// Eight bands for three helpers and the frame thread: a helper the machine holds up
// in the middle of a band holds up an eighth of the work, not a quarter.
constexpr int kBands = 8, kHelpers = 3;
constexpr int kLeastBandRows = 8; // of the picture; fewer are not worth sharing
// A band stretches this many rows of the picture at a time, so that its scratch
// picture holds 2 * 16 rows however tall the picture is: all eight bands' scratch is
// 0.7 MB at display scale 1 and 1.5 MB at 2, where whole bands would be the whole
// stretched picture (3.8 and 15 MB).
constexpr int kStretchRows = 16;
Scratch g_bands[kBands];

void releaseBands() {
    for (Scratch& band : g_bands) releaseScratch(band);
}

// Another surface over the same pixels: a blit changes the surfaces it is given (their
// blit maps), so each band blits through views of its own.
SDL_Surface* viewOf(const SDL_Surface& surface) {
    return SDL_CreateRGBSurfaceWithFormatFrom(surface.pixels, surface.w, surface.h, 32, surface.pitch,
                                              surface.format->format);
}

void helpDraw();

// Three helpers, started with the drawing and kept until it stops, take bands
// alongside the frame thread. The frame thread takes bands too, and waits only for
// those a helper has taken: on a busy machine, where a helper may not run for a
// while, it draws the bands itself rather than wait for one to start.
struct Helpers {
    std::mutex lock;
    std::condition_variable posted, finished;
    const std::function<void(int)>* job = nullptr;
    int next = 0; // the next band of the job to take
    std::atomic<int> done{0}; // the bands of the job drawn, counted under the lock
    bool stopping = false;
    std::vector<std::thread> threads;

    void start() {
        std::lock_guard<std::mutex> hold(lock);
        if (threads.empty())
            for (int helper = 0; helper < kHelpers; ++helper) threads.emplace_back(helpDraw);
    }
    void stop() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        posted.notify_all();
        for (std::thread& thread : threads) thread.join();
        threads.clear();
        stopping = false;
    }
    ~Helpers() { stop(); } // a process that ends without stopping the drawing
};
Helpers g_helpers;

void helpDraw() {
    Helpers& helpers = g_helpers;
    std::unique_lock<std::mutex> hold(helpers.lock);
    for (;;) {
        helpers.posted.wait(hold, [&] { return helpers.stopping || (helpers.job && helpers.next < kBands); });
        if (helpers.stopping) return;
        const std::function<void(int)>& job = *helpers.job;
        const int index = helpers.next++;
        hold.unlock();
        job(index);
        hold.lock();
        if (helpers.done.fetch_add(1, std::memory_order_release) + 1 == kBands) helpers.finished.notify_all();
    }
}

// A moment's pause in a loop that waits for another thread.
inline void pauseHere() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// How long the frame thread waits awake for the bands the helpers are still drawing,
// about two bands' time at twice the size. Put to sleep, it may wake to find its core
// taken by another thread (a decoder, while the next screen's pictures decode) and
// get it back only when that thread's time slice ends: 1 - 2 ms more in some first
// frames of a scene change. Past this the helpers are not running, and it sleeps.
constexpr double kAwakeWaitSeconds = 0.002;

void waitAwakeForBands(const Helpers& helpers) {
    const Uint64 until = SDL_GetPerformanceCounter() +
                         static_cast<Uint64>(kAwakeWaitSeconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    while (helpers.done.load(std::memory_order_acquire) != kBands && SDL_GetPerformanceCounter() < until)
        for (int spin = 0; spin < 64; ++spin) pauseHere();
}

// Runs `band` for every band index of `rows` rows, side by side with the helpers; one
// after another here when they are too few to share (or when no helper runs: the
// frame thread takes every band itself).
void sideBySide(int rows, const std::function<void(int)>& band) {
    if (rows < kBands * kLeastBandRows) {
        for (int index = 0; index < kBands; ++index) band(index);
        return;
    }
    Helpers& helpers = g_helpers;
    std::unique_lock<std::mutex> hold(helpers.lock);
    helpers.job = &band, helpers.next = 0;
    helpers.done.store(0, std::memory_order_relaxed);
    helpers.posted.notify_all();
    while (helpers.next < kBands) {
        const int index = helpers.next++;
        hold.unlock();
        band(index);
        hold.lock();
        helpers.done.fetch_add(1, std::memory_order_relaxed);
    }
    hold.unlock();
    waitAwakeForBands(helpers);
    hold.lock();
    helpers.finished.wait(hold, [&] { return helpers.done.load(std::memory_order_relaxed) == kBands; });
    helpers.job = nullptr;
}

// A scratch picture (or texture, on the software renderer) made in pages that the
// frame thread and its helpers have touched side by side first: fresh pages would
// cost the frame that makes a scratch picture of 2 MB a millisecond and a half of
// page faults on this thread alone.
void touchSideBySide(const sdl::WarmBlock& block, std::size_t from, std::size_t to) {
    sideBySide(kBands * kLeastBandRows, [&](int index) { sdl::touchPages(block, from, to, index, kBands); });
}

SDL_Texture* newScratchTexture(int access, int width, int height) {
    if (!sdl::softwareRenderer())
        return SDL_CreateTexture(sdl::renderer(), SDL_PIXELFORMAT_ARGB8888, access, width, height);
    sdl::WarmBlock block = sdl::mapBlock(width, height);
    if (block.at) touchSideBySide(block, 0, block.bytes);
    return sdl::makeTextureIn(block, access, width, height);
}

// The rows [first, end) of `height` that band `index` takes.
std::pair<int, int> bandRows(int height, int index) {
    return {height * index / kBands, height * (index + 1) / kBands};
}

bool twiceInBands(const SDL_Rect& part, const SDL_Rect& landing) {
    return landing.w == 2 * part.w && landing.h == 2 * part.h && part.h >= kBands * kLeastBandRows;
}

// ---- Stretching to exactly twice the size ----------------------------------------------------

// The renderer's linear stretch to exactly twice the size samples each output pixel a
// quarter of a picture pixel from the nearest one's centre, towards the next nearest
// across and down: it is (9 p + 3 q + 3 r + s) / 16 of those four, rounding down,
// every channel alike, the edge pixels taken again past the picture's edges (the
// first and the last row and column are the picture's own). The renderer's own does
// this at a fifth of this speed, one whole picture at a time; here a row of the
// stretch is made on its own, and bands of rows side by side.
//
// A row of the stretch comes from two rows of the picture, weighted 1 and 3 (an even
// row: the one above and its own; an odd one: its own and the one below): their sum,
// four 16-bit channels a pixel, with the edge pixels again at both ends, is then
// weighted across the same way. `sums` holds part.w + 2 pixels of them.
void twiceRow(const Uint8* pixels, int pitch, const SDL_Rect& part, int row, Uint32* into, Uint16* sums) {
    const int k = row / 2, width = part.w;
    const bool even = row % 2 == 0;
    const int upper = even ? std::max(k - 1, 0) : k, lower = even ? k : std::min(k + 1, part.h - 1);
    const auto rowAt = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(part.y + y) * pitch + part.x * 4; };
    const Uint8* heavy = rowAt(even ? lower : upper); // weighted 3
    const Uint8* light = rowAt(even ? upper : lower); // weighted 1
    Uint16* sum = sums + 4;
    int at = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; at + 4 <= width; at += 4) {
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heavy + at * 4));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(light + at * 4));
        const auto weighed = [](__m128i heavyHalf, __m128i lightHalf) {
            return _mm_add_epi16(_mm_add_epi16(heavyHalf, _mm_slli_epi16(heavyHalf, 1)), lightHalf);
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sum + at * 4),
                         weighed(_mm_unpacklo_epi8(h, zero), _mm_unpacklo_epi8(l, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sum + at * 4 + 8),
                         weighed(_mm_unpackhi_epi8(h, zero), _mm_unpackhi_epi8(l, zero)));
    }
#endif
    for (int channel = at * 4; channel < width * 4; ++channel)
        sum[channel] = static_cast<Uint16>(3 * heavy[channel] + light[channel]);
    std::memcpy(sums, sum, 8);                              // the first pixel again, before it
    std::memcpy(sum + width * 4, sum + (width - 1) * 4, 8); // the last, after it
    // Output pixel 2j is (sums of j - 1) + 3 (sums of j), 2j + 1 is 3 (sums of j) + (sums of j + 1), over 16.
    int j = 0;
#if defined(__SSE2__)
    for (; j + 2 <= width; j += 2) {
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + j * 4));
        const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + j * 4 + 4));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + j * 4 + 8));
        const __m128i thrice = _mm_add_epi16(own, _mm_slli_epi16(own, 1));
        const __m128i evens = _mm_srli_epi16(_mm_add_epi16(before, thrice), 4); // pixels 2j and 2j + 2
        const __m128i odds = _mm_srli_epi16(_mm_add_epi16(thrice, after), 4);   // 2j + 1 and 2j + 3
        const __m128i four = _mm_shuffle_epi32(_mm_packus_epi16(evens, odds), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + 2 * j), four);
    }
#endif
    for (; j < width; ++j) {
        Uint32 left = 0, right = 0;
        for (int channel = 0; channel < 4; ++channel) {
            const unsigned own = 3u * sums[j * 4 + 4 + channel];
            left |= ((sums[j * 4 + channel] + own) >> 4) << (8 * channel);
            right |= ((own + sums[j * 4 + 8 + channel]) >> 4) << (8 * channel);
        }
        into[2 * j] = left, into[2 * j + 1] = right;
    }
}

// The rows [first, end) of the picture's `part` (its pixels from `pixels`, `pitch`
// bytes a row) stretched to exactly twice its size, into the rows from `into` on,
// `intoPitch` bytes apart.
void stretchTwice(const Uint8* pixels, int pitch, const SDL_Rect& part, int first, int end, Uint8* into,
                  int intoPitch) {
    thread_local std::vector<Uint16> sums; // grown, never shrunk: a frame of the same paper allocates nothing
    sums.resize(std::max(sums.size(), static_cast<std::size_t>(part.w + 2) * 4));
    for (int row = first; row < end; ++row)
        twiceRow(pixels, pitch, part, row,
                 reinterpret_cast<Uint32*>(into + static_cast<std::ptrdiff_t>(row - first) * intoPitch), sums.data());
}

// Runs `rows` for each stretch of at most kStretchRows rows of band `index` of a
// picture `height` rows tall, first to last; false as soon as one answers false.
template <typename Rows>
bool inStretches(int height, int index, Rows&& rows) {
    const auto [first, end] = bandRows(height, index);
    for (int from = first; from < end; from += kStretchRows)
        if (!rows(from, std::min(end, from + kStretchRows))) return false;
    return true;
}

// Band `index` of the picture's `part`, stretched and blended onto its rows of `drawn`.
bool drawBand(int index, const Uint8* pixels, int pitch, const SDL_Rect& part, const SDL_Rect& landing,
              const SDL_Rect& drawn, SDL_Surface& output, Uint8 fade) {
    SDL_Surface* onto = viewOf(output);
    const bool done = onto && inStretches(part.h, index, [&](int first, int end) {
        const int top = std::max(drawn.y, landing.y + 2 * first);
        const int bottom = std::min(drawn.y + drawn.h, landing.y + 2 * end);
        if (top >= bottom) return true;
        SDL_Surface& band = *g_bands[index].surface;
        stretchTwice(pixels, pitch, part, top - landing.y, bottom - landing.y, static_cast<Uint8*>(band.pixels),
                     band.pitch);
        blendOnto(band, {drawn.x - landing.x, 0, drawn.w, bottom - top}, *onto, {drawn.x, top, drawn.w, bottom - top},
                  fade);
        return true;
    });
    if (onto) SDL_FreeSurface(onto);
    return done;
}

// A scratch picture for every band, made before any band is drawn: false when one
// cannot be. Made at once as wide as the widest picture `room` holds (the output, for
// a picture drawn onto it), so that the frames of a folding paper, a few pixels
// larger or smaller each, find them made.
bool bandsFor(const SDL_Rect& landing, SDL_Point room) {
    const int width = std::max(landing.w, room.x), rows = 2 * kStretchRows; // the most a stretch makes
    for (Scratch& band : g_bands)
        if (!grownScratch(band, width, rows, 0)) return false;
    return true;
}

bool drawInBands(const Uint8* pixels, int pitch, const SDL_Rect& part, const SDL_Rect& landing, const SDL_Rect& drawn,
                 SDL_Surface& output, Uint8 fade) {
    bool done[kBands] = {};
    sideBySide(part.h, [&](int index) { done[index] = drawBand(index, pixels, pitch, part, landing, drawn, output, fade); });
    return std::all_of(std::begin(done), std::end(done), [](bool band) { return band; });
}

// An unscaled picture this large is blended in bands side by side, each band onto its
// own rows of the output through surfaces of its own, so that no blit map is shared
// between threads: a blend of one pixel depends on that pixel alone, so the bands
// give what one blend of the whole gives. Smaller ones are not worth the helpers.
constexpr long kLeastBandedPixels = 1L << 17;

bool blendsInBands(const SDL_Rect& drawn) {
    return static_cast<long>(drawn.w) * drawn.h >= kLeastBandedPixels && drawn.h >= kBands * kLeastBandRows;
}

// The `drawn` part of the output blended from `picture` (`from` the pixel of it that
// lands at the part's top-left corner), band by band.
bool blendInBands(const SDL_Surface& picture, SDL_Point from, const SDL_Rect& drawn, SDL_Surface& output, Uint8 fade) {
    bool done[kBands] = {};
    sideBySide(drawn.h, [&](int index) {
        const auto [first, end] = bandRows(drawn.h, index);
        SDL_Surface* own = viewOf(picture);
        SDL_Surface* onto = own ? viewOf(output) : nullptr;
        if (onto)
            blendOnto(*own, {from.x, from.y + first, drawn.w, end - first}, *onto,
                      {drawn.x, drawn.y + first, drawn.w, end - first}, fade);
        done[index] = onto != nullptr;
        if (own) SDL_FreeSurface(own);
        if (onto) SDL_FreeSurface(onto);
    });
    return std::all_of(std::begin(done), std::end(done), [](bool band) { return band; });
}

// Blends the `source` part of a picture (all of it when null) onto the software
// renderer's surface as the renderer would, if its pixels can be read and this can be done with
// the very same result; false when the renderer is to draw it.
bool blendHere(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target, Uint8 fade) {
    SDL_Renderer* renderer = sdl::renderer();
    SDL_Surface* output = outputHere();
    if (!output) return false;
    // Onto any other output only the renderer's own blend is used, unfaded.
    if (!ownPixels(*output) && fade != 255) return false;
    int width = 0, height = 0;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    if (!readableTexture(texture, width, height) || SDL_GetTextureScaleMode(texture, &scaleMode) != 0) return false;
    const SDL_Rect part = source ? *source : SDL_Rect{0, 0, width, height};
    const SDL_Rect landing = wholePixels(target);
    if (landing.w <= 0 || landing.h <= 0 || part.w <= 0 || part.h <= 0) return false;
    const bool scaled = landing.w != part.w || landing.h != part.h;
    // What the renderer draws of it: the part inside the output and its clip. A
    // scaled picture that lies inside the output and is cut by the clip, the
    // renderer scales cut, sampled otherwise: that one it draws itself.
    SDL_Rect drawn = common(landing, {0, 0, output->w, output->h});
    const SDL_Rect clipped = common(drawn, outputClip(*output));
    if (scaled && drawn.w == landing.w && drawn.h == landing.h && (clipped.w != drawn.w || clipped.h != drawn.h))
        return false;
    drawn = clipped;
    // Unfaded and unscaled, the renderer's own blend is all there is to it, unless
    // what it draws of the picture is large enough to be blended in bands.
    if (!scaled && fade == 255 && !blendsInBands(drawn)) return false;
    if (scaled && scaleMode != SDL_ScaleModeLinear) return false;
    if (isEmpty(drawn)) {
        ++g_counts.blendedHere;
        return true;
    }
    const bool inBands = scaled && twiceInBands(part, landing) && bandsFor(landing, {output->w, output->h});
    SDL_Surface* stretched = scaled && !inBands ? stretchedOf(landing.w, landing.h) : nullptr;
    if (scaled && !inBands && !stretched) return false;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_RenderFlush(renderer); // what the renderer holds back of the frame goes under it
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    if (inBands) {
        const bool done = drawInBands(static_cast<const Uint8*>(pixels), pitch, part, landing, drawn, *output, fade);
        SDL_UnlockTexture(texture);
        if (done) ++g_counts.blendedHere;
        return done;
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    bool done = picture != nullptr;
    SDL_Rect from{part.x + drawn.x - landing.x, part.y + drawn.y - landing.y, drawn.w, drawn.h};
    if (done && scaled) {
        SDL_Rect into{0, 0, landing.w, landing.h};
        done = SDL_SoftStretchLinear(picture, &part, stretched, &into) == 0;
        from.x = drawn.x - landing.x, from.y = drawn.y - landing.y;
    }
    if (done) {
        SDL_Surface& blended = scaled ? *stretched : *picture;
        if (blendsInBands(drawn))
            done = blendInBands(blended, {from.x, from.y}, drawn, *output, fade);
        else
            blendOnto(blended, from, *output, drawn, fade);
    }
    if (picture) SDL_FreeSurface(picture);
    SDL_UnlockTexture(texture);
    if (done) ++g_counts.blendedHere;
    return done;
}

// A picture, or the `source` part of it, blended unturned onto the output.
void blendTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target, Uint8 alphaMod) {
    if (blendHere(texture, source, target, alphaMod)) return;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alphaMod);
    SDL_RenderCopyF(sdl::renderer(), texture, source, &target);
}

// A negative size (a scale of -1) mirrors the picture about its centre.
void copyTexture(SDL_Texture* texture, bool opaque, SDL_FRect target, float alpha, float rotation) {
    int flip = SDL_FLIP_NONE;
    if (target.w < 0) target.x += target.w, target.w = -target.w, flip |= SDL_FLIP_HORIZONTAL;
    if (target.h < 0) target.y += target.h, target.h = -target.h, flip |= SDL_FLIP_VERTICAL;
    Uint8 alphaMod = alphaByte(alpha);
    // An opaque picture, unfaded and unturned, covers what lies behind it: a plain
    // copy, many times faster than blending on the software renderer. A turned
    // one has see-through corners.
    bool cover = opaque && alphaMod == 255 && rotation == 0;
    ++(cover ? g_counts.copied : g_counts.blended);
    if (!cover && rotation == 0 && flip == SDL_FLIP_NONE) {
        blendTexture(texture, nullptr, target, alphaMod);
        return;
    }
    if (cover && rotation == 0 && flip == SDL_FLIP_NONE && copyHere(texture, target)) return;
    SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alphaMod);
    if (rotation == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl::renderer(), texture, nullptr, &target);
    else
        SDL_RenderCopyExF(sdl::renderer(), texture, nullptr, &target, rotation, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
}

// ---- Sheet frames, cut down to what they show ---------------------------------------------

// The size of what the renderer draws into now.
SDL_Point targetSize() {
    SDL_Point size{0, 0};
    if (SDL_Texture* target = SDL_GetRenderTarget(sdl::renderer()))
        SDL_QueryTexture(target, nullptr, nullptr, &size.x, &size.y);
    else
        SDL_GetRendererOutputSize(sdl::renderer(), &size.x, &size.y);
    return size;
}

// The software renderer scales a picture whole, unless the clip cuts it while it lies
// inside the output: then it scales only the part left, sampled differently.
bool scaledWhole(const SDL_Rect& rect) {
    const SDL_Point size = targetSize();
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.w > size.x || rect.y + rect.h > size.y) return true;
    if (!SDL_RenderIsClipEnabled(sdl::renderer())) return true;
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl::renderer(), &clip);
    return rect.x >= clip.x && rect.y >= clip.y && rect.x + rect.w <= clip.x + clip.w &&
           rect.y + rect.h <= clip.y + clip.h;
}

// Along one side: `cells` pixels of the frame drawn over `drawn` output pixels, of
// which the kept part starts at `at` and is `size` long. The software renderer steps
// through the source in 16.16 fixed point from a start that depends on the step
// alone, so the kept part, drawn where it lands at the same step, samples exactly
// the pixels the whole frame samples there, as long as it starts and ends on
// whole output pixels.
bool sameSampling(int cells, int drawn, int at, int size, int& drawnAt, int& drawnSize) {
    if (cells <= 0 || drawn <= 0 || size <= 0) return false;
    const long long step = (static_cast<long long>(cells) << 16) / drawn;
    const long long from = static_cast<long long>(at) << 16, length = static_cast<long long>(size) << 16;
    if (step <= 0 || from % step != 0 || length % step != 0) return false;
    drawnAt = static_cast<int>(from / step), drawnSize = static_cast<int>(length / step);
    return true;
}

// Where the kept part lies in the frame drawn over `whole`, relative to its top-left
// corner, sampled as the whole frame samples it; false when it cannot be.
bool keptPartIn(const sdl::SheetFrame& frame, const SDL_Rect& whole, SDL_Rect& part) {
    return sameSampling(frame.width, whole.w, frame.place.x, frame.place.w, part.x, part.w) &&
           sameSampling(frame.height, whole.h, frame.place.y, frame.place.h, part.y, part.h);
}

// Where the kept part of an unturned, unmirrored frame lands so that every output
// pixel is what the whole frame would draw there; false when no such place exists.
bool keptPartTarget(const sdl::SheetFrame& frame, const SDL_FRect& target, SDL_FRect& kept) {
    const SDL_Rect whole = wholePixels(target);
    SDL_Rect part{};
    if (!keptPartIn(frame, whole, part)) return false;
    part.x += whole.x, part.y += whole.y;
    const bool scaled = whole.w != frame.width || whole.h != frame.height;
    if (scaled && !(scaledWhole(whole) && scaledWhole(part))) return false;
    kept = {static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.w),
            static_cast<float>(part.h)};
    return true;
}

// One frame at its whole size, what was cut away put back as clear pixels: for
// drawing it turned, mirrored, or where its kept part alone would be sampled
// differently. It holds the frame drawn last, which a still or sliding sprite
// draws again and again.
struct WholeFrame {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    const sdl::SheetFrame* holds = nullptr;
    SDL_Texture* from = nullptr;
};
WholeFrame g_wholeFrame;

void releaseWholeFrame() {
    if (g_wholeFrame.texture) SDL_DestroyTexture(g_wholeFrame.texture);
    g_wholeFrame = WholeFrame{};
}

// The kept part copied into `into` (a streaming texture of the frame's size) where it
// lies in the frame, clear pixels all around it: what a plain copy of it there draws.
bool copyIntoWhole(const sdl::SheetFrame& frame, SDL_Texture* into) {
    void *kept = nullptr, *whole = nullptr;
    int keptPitch = 0, wholePitch = 0;
    if (SDL_LockTexture(frame.texture, nullptr, &kept, &keptPitch) != 0) return false;
    if (SDL_LockTexture(into, nullptr, &whole, &wholePitch) != 0) {
        SDL_UnlockTexture(frame.texture);
        return false;
    }
    const SDL_Rect& place = frame.place;
    for (int y = 0; y < frame.height; ++y) {
        auto* row = static_cast<Uint8*>(whole) + static_cast<std::ptrdiff_t>(y) * wholePitch;
        std::memset(row, 0, static_cast<std::size_t>(frame.width) * 4);
        if (y >= place.y && y < place.y + place.h)
            std::memcpy(row + static_cast<std::ptrdiff_t>(place.x) * 4,
                        static_cast<const Uint8*>(kept) + static_cast<std::ptrdiff_t>(y - place.y) * keptPitch,
                        static_cast<std::size_t>(place.w) * 4);
    }
    SDL_UnlockTexture(into);
    SDL_UnlockTexture(frame.texture);
    return true;
}

SDL_Texture* wholeFrame(const sdl::SheetFrame& frame) {
    g_scratchUsed.whole = true;
    WholeFrame& whole = g_wholeFrame;
    if (whole.holds == &frame && whole.from == frame.texture) return whole.texture;
    SDL_Renderer* output = sdl::renderer();
    if (!whole.texture || whole.width != frame.width || whole.height != frame.height) {
        releaseWholeFrame();
        // Streaming on the software renderer, put together by hand, so that it can be read back.
        whole.texture = newScratchTexture(sdl::softwareRenderer() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET,
                                          frame.width, frame.height);
        if (!whole.texture) return nullptr;
        whole.width = frame.width, whole.height = frame.height;
    }
    int access = SDL_TEXTUREACCESS_TARGET;
    SDL_QueryTexture(whole.texture, nullptr, &access, nullptr, nullptr);
    if (access == SDL_TEXTUREACCESS_STREAMING) {
        if (!copyIntoWhole(frame, whole.texture)) return nullptr;
        whole.holds = &frame, whole.from = frame.texture;
        return whole.texture;
    }
    SDL_Texture* drawingInto = SDL_GetRenderTarget(output);
    const bool clipped = SDL_RenderIsClipEnabled(output);
    SDL_Rect clip;
    SDL_RenderGetClipRect(output, &clip);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(output, &blend);
    Uint8 red = 0, green = 0, blue = 0, alpha = 0;
    SDL_GetRenderDrawColor(output, &red, &green, &blue, &alpha);
    SDL_SetRenderTarget(output, whole.texture);
    SDL_RenderSetClipRect(output, nullptr);
    SDL_SetRenderDrawBlendMode(output, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(output, 0, 0, 0, 0);
    SDL_RenderClear(output);
    SDL_SetTextureBlendMode(frame.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(frame.texture, 255);
    SDL_RenderCopy(output, frame.texture, nullptr, &frame.place);
    SDL_SetRenderTarget(output, drawingInto);
    SDL_RenderSetClipRect(output, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(output, blend);
    SDL_SetRenderDrawColor(output, red, green, blue, alpha);
    whole.holds = &frame, whole.from = frame.texture;
    return whole.texture;
}

// ---- Turned frames ------------------------------------------------------------------------

// The software renderer turns a picture in three steps: it scales the picture whole
// to the drawn size, turns that about its centre into a new picture with bilinear
// sampling in 16.16 fixed point, and blends the result onto the output. A frame is
// mostly clear, and everywhere its clear pixels reach, each step gives clear pixels.
// So the same three steps are taken here on the kept part alone, with the whole
// frame's geometry and the renderer's own arithmetic, and only the turned pixels
// the kept part reaches are blended: the output is what the whole frame gives.

// The turned box of a scaled frame, as the renderer sizes it.
struct TurnedBox {
    SDL_Rect rect{}; // relative to the scaled frame's top-left corner
    double cosine = 0, sine = 0;
};

TurnedBox turnedBox(int width, int height, double angle, SDL_FPoint centre) {
    const double turn = angle * (std::numbers::pi / 180.0), sine = std::sin(turn), cosine = std::cos(turn);
    auto turned = [&](double x, double y, double& toX, double& toY) {
        x -= centre.x, y -= centre.y;
        toX = cosine * x - sine * y + centre.x;
        toY = sine * x + cosine * y + centre.y;
    };
    double xs[4], ys[4];
    turned(0.5, 0.5, xs[0], ys[0]);
    turned(width - 0.5, 0.5, xs[1], ys[1]);
    turned(0.5, height - 0.5, xs[2], ys[2]);
    turned(width - 0.5, height - 0.5, xs[3], ys[3]);
    const int minX = static_cast<int>(std::floor(std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]))));
    const int maxX = static_cast<int>(std::ceil(std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]))));
    const int minY = static_cast<int>(std::floor(std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]))));
    const int maxY = static_cast<int>(std::ceil(std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]))));
    // The renderer turns the other way round: clockwise on screen.
    return {{minX, minY, maxX - minX, maxY - minY}, cosine, -sine};
}

// What the last turned frame left: drawn again as it is while nothing about it changed.
struct TurnedFrame {
    SDL_Texture* texture = nullptr; // streaming, at least as large as the turned part
    int capacityWidth = 0, capacityHeight = 0;
    SDL_Rect part{};                // the turned part: its place relative to the output, and size
    const sdl::SheetFrame* frame = nullptr;
    SDL_Texture* from = nullptr;
    SDL_Rect whole{};
    SDL_FPoint centre{};
    double angle = 0;
};
TurnedFrame g_turned;

void releaseTurnedFrame() {
    if (g_turned.texture) SDL_DestroyTexture(g_turned.texture);
    g_turned = TurnedFrame{};
}

// The kept part scaled to the size it is drawn at, in the scratch picture a scaled
// one is stretched into (its pixels from the top-left corner); null when it cannot
// be read back. Exactly twice its size, it is stretched in bands side by side, whose
// scratch pictures need be no larger than it: a paper turns as one frame, and the
// first frame it turns in need not make them for the whole output.
// The kept part of the frame turned last, stretched to the size it was turned at: a
// paper turning in keeps its frame and its size while its angle changes, so that a
// frame of the turning stretches nothing. Let go with the turned frame.
struct KeptStretch {
    Scratch pixels; // grown as needed
    const sdl::SheetFrame* frame = nullptr;
    SDL_Texture* from = nullptr;
    int width = 0, height = 0;
};
KeptStretch g_keptStretch;

void releaseKeptStretch() {
    releaseScratch(g_keptStretch.pixels);
    g_keptStretch = KeptStretch{};
}

SDL_Surface* scaledKeptPart(const sdl::SheetFrame& frame, int width, int height) {
    KeptStretch& last = g_keptStretch;
    if (last.pixels.surface && last.frame == &frame && last.from == frame.texture && last.width == width &&
        last.height == height)
        return last.pixels.surface;
    last.frame = nullptr;
    SDL_Surface* scaled = grownScratch(last.pixels, width, height, outputPixels());
    void* pixels = nullptr;
    int pitch = 0;
    if (!scaled || SDL_LockTexture(frame.texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    const SDL_Rect part{0, 0, frame.place.w, frame.place.h};
    const auto* kept = static_cast<const Uint8*>(pixels);
    bool done = true;
    if (width == part.w && height == part.h) {
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<Uint8*>(scaled->pixels) + static_cast<std::ptrdiff_t>(y) * scaled->pitch,
                        kept + static_cast<std::ptrdiff_t>(y) * pitch, static_cast<std::size_t>(width) * 4);
    } else if (twiceInBands(part, {0, 0, width, height})) {
        sideBySide(part.h, [&](int index) {
            const auto [first, end] = bandRows(part.h, index);
            stretchTwice(kept, pitch, part, 2 * first, 2 * end,
                         static_cast<Uint8*>(scaled->pixels) + static_cast<std::ptrdiff_t>(2 * first) * scaled->pitch,
                         scaled->pitch);
        });
    } else {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pixels, part.w, part.h, 32, pitch,
                                                                  SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect into{0, 0, width, height};
        done = picture && SDL_SoftStretchLinear(picture, nullptr, scaled, &into) == 0;
        if (picture) SDL_FreeSurface(picture);
    }
    SDL_UnlockTexture(frame.texture);
    if (!done) return nullptr;
    last.frame = &frame, last.from = frame.texture, last.width = width, last.height = height;
    return scaled;
}

// One turned pixel sampled from the four pixels `c00` `c01` (a row) over `c10` `c11`,
// `ex` and `ey` 65536ths of the way from the first: the renderer's own bilinear
// arithmetic, each 16.16 step rounding down.
inline void sampleTurned(const Uint8* c00, const Uint8* c01, const Uint8* c10, const Uint8* c11, int ex, int ey,
                         Uint8* out) {
    for (int c = 0; c < 4; ++c) {
        const int t1 = ((((c01[c] - c00[c]) * ex) >> 16) + c00[c]) & 0xff;
        const int t2 = ((((c11[c] - c10[c]) * ex) >> 16) + c10[c]) & 0xff;
        out[c] = static_cast<Uint8>((((t2 - t1) * ey) >> 16) + t1);
    }
}

#if defined(__SSE2__)
// The same from the two pixels side by side at `top` over the two at `bottom`, the
// four channels of both rows at once as 16-bit lanes. d * e >> 16 with e up to 65535
// is the signed high half of d * e taken as signed, plus d where e's top bit is set.
inline void sampleTurned(const Uint8* top, const Uint8* bottom, int ex, int ey, Uint8* out) {
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xff);
    const __m128i rows = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)));
    const __m128i upper = _mm_unpacklo_epi8(rows, zero), lower = _mm_unpackhi_epi8(rows, zero);
    const __m128i left = _mm_unpacklo_epi64(upper, lower), right = _mm_unpackhi_epi64(upper, lower);
    const auto lerp = [](__m128i from, __m128i to, int e) {
        const __m128i d = _mm_sub_epi16(to, from);
        __m128i step = _mm_mulhi_epi16(d, _mm_set1_epi16(static_cast<short>(e)));
        if (e & 0x8000) step = _mm_add_epi16(step, d);
        return _mm_add_epi16(step, from);
    };
    const __m128i across = _mm_and_si128(lerp(left, right, ex), low); // t1 in the low lanes, t2 in the high
    const __m128i down = lerp(across, _mm_unpackhi_epi64(across, across), ey);
    const int pixel = _mm_cvtsi128_si32(_mm_packus_epi16(down, down));
    std::memcpy(out, &pixel, 4);
}
#endif

// Turns the scaled kept part (its pixels from `kept`, `keptPitch` bytes a row, lying
// at `at` in the scaled whole frame of `size`) as the renderer turns the whole frame,
// into `into` (its pixels for the turned box's pixels from `part.x`, `part.y` on), by
// the renderer's own arithmetic. Where all four pixels a turned pixel is sampled from
// are clear, it stays clear, as `into` already is.
void turnKeptPart(const Uint8* kept, int keptPitch, const SDL_Rect& at, SDL_Point size, const TurnedBox& box,
                  SDL_FPoint centre, const SDL_Rect& part, Uint8* into, int intoPitch) {
    const int sine = static_cast<int>(box.sine * 65536.0), cosine = static_cast<int>(box.cosine * 65536.0);
    const int centreX = static_cast<int>(centre.x * 65536.0), centreY = static_cast<int>(centre.y * 65536.0);
    constexpr int kHalf = 1 << 15;
    auto pixel = [kept, keptPitch, &at](int x, int y) -> const Uint8* {
        static constexpr Uint8 kClear[4] = {0, 0, 0, 0};
        x -= at.x, y -= at.y;
        if (x < 0 || y < 0 || x >= at.w || y >= at.h) return kClear;
        return kept + static_cast<std::ptrdiff_t>(y) * keptPitch + x * 4;
    };
    for (int y = part.y; y < part.y + part.h; ++y) {
        const double fromX = box.rect.x + 0.5 - centre.x, fromY = box.rect.y + y + 0.5 - centre.y;
        int sx = static_cast<int>((cosine * fromX - sine * fromY) + centreX - kHalf);
        int sy = static_cast<int>((sine * fromX + cosine * fromY) + centreY - kHalf);
        sx += part.x * cosine, sy += part.x * sine;
        // The pixels of the row whose samples may reach the kept part, a pixel to spare each side.
        double first = 0, last = part.w - 1;
        const auto within = [&first, &last](double from, double step, double least, double most) {
            if (step == 0) {
                if (from < least || from > most) first = 1, last = 0;
                return;
            }
            const double a = (least - from) / step, b = (most - from) / step;
            first = std::max(first, std::floor(std::min(a, b)) - 1), last = std::min(last, std::ceil(std::max(a, b)) + 1);
        };
        within(sx, cosine, static_cast<double>(at.x - 1) * 65536, static_cast<double>(at.x + at.w) * 65536);
        within(sy, sine, static_cast<double>(at.y - 1) * 65536, static_cast<double>(at.y + at.h) * 65536);
        if (first > last) continue;
        const int from = static_cast<int>(first), to = static_cast<int>(last) + 1;
        sx += from * cosine, sy += from * sine;
        Uint8* out = into + static_cast<std::ptrdiff_t>(y - part.y) * intoPitch + static_cast<std::ptrdiff_t>(from) * 4;
        for (int x = from; x < to; ++x, out += 4, sx += cosine, sy += sine) {
            const int dx = sx >> 16, dy = sy >> 16, ex = sx & 0xffff, ey = sy & 0xffff;
#if defined(__SSE2__)
            // All four inside the kept part, which lies inside the frame: most of the turned pixels.
            if (static_cast<unsigned>(dx - at.x) < static_cast<unsigned>(at.w - 1) &&
                static_cast<unsigned>(dy - at.y) < static_cast<unsigned>(at.h - 1)) {
                const Uint8* top = kept + static_cast<std::ptrdiff_t>(dy - at.y) * keptPitch + (dx - at.x) * 4;
                sampleTurned(top, top + keptPitch, ex, ey, out);
                continue;
            }
#endif
            if (!(dx > -1 && dy > -1 && dx < size.x - 1 && dy < size.y - 1)) continue;
            if (dx + 1 < at.x || dy + 1 < at.y || dx >= at.x + at.w || dy >= at.y + at.h) continue; // all clear
            sampleTurned(pixel(dx, dy), pixel(dx + 1, dy), pixel(dx, dy + 1), pixel(dx + 1, dy + 1), ex, ey, out);
        }
    }
}

// False when the frame cannot be turned this way (it is then turned whole).
bool drawTurnedFrame(const sdl::SheetFrame& frame, const SDL_FRect& target, float alpha, float rotation) {
    const double angle = rotation;
    if (!sdl::softwareRenderer() || static_cast<int>(angle / 90) == angle / 90) return false; // square turns go another way
    const SDL_Rect whole = wholePixels(target);
    SDL_Rect kept{};
    if (whole.w <= 0 || whole.h <= 0 || !keptPartIn(frame, whole, kept)) return false;
    TurnedFrame& turned = g_turned;
    g_scratchUsed.turned = true;
    const SDL_FPoint centre{target.w / 2.0f, target.h / 2.0f};
    const bool same = turned.texture && turned.frame == &frame && turned.from == frame.texture &&
                      turned.angle == angle && turned.whole.w == whole.w && turned.whole.h == whole.h &&
                      turned.centre.x == centre.x && turned.centre.y == centre.y;
    const TurnedBox box = turnedBox(whole.w, whole.h, angle, centre);
    if (!same) {
        // The turned pixels the kept part can reach: its corners, one pixel out, turned the way the renderer turns.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (int corner = 0; corner < 4; ++corner) {
            const double x = (corner % 2 ? kept.x + kept.w + 1 : kept.x - 1) - static_cast<double>(centre.x);
            const double y = (corner / 2 ? kept.y + kept.h + 1 : kept.y - 1) - static_cast<double>(centre.y);
            const double turnedX = box.cosine * x + box.sine * y + centre.x - box.rect.x;
            const double turnedY = -box.sine * x + box.cosine * y + centre.y - box.rect.y;
            left = std::min(left, turnedX), right = std::max(right, turnedX);
            top = std::min(top, turnedY), bottom = std::max(bottom, turnedY);
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 2);
        const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 2);
        const int x1 = std::min(box.rect.w, static_cast<int>(std::ceil(right)) + 2);
        const int y1 = std::min(box.rect.h, static_cast<int>(std::ceil(bottom)) + 2);
        if (x1 <= x0 || y1 <= y0) return true; // nothing of it lands in the turned box
        const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
        if (!turned.texture || turned.capacityWidth < part.w || turned.capacityHeight < part.h) {
            // Made at once for the kept part turned any way, so that the frames of a turning
            // paper, each reaching a few pixels further or less, find it made.
            const int most = static_cast<int>(std::ceil(std::hypot(kept.w + 2, kept.h + 2))) + 6;
            const int width = std::max({part.w, turned.capacityWidth, std::min(most, box.rect.w)});
            const int height = std::max({part.h, turned.capacityHeight, std::min(most, box.rect.h)});
            releaseTurnedFrame();
            turned.texture = newScratchTexture(SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!turned.texture) return false;
            turned.capacityWidth = width, turned.capacityHeight = height;
        }
        const SDL_Surface* scaled = scaledKeptPart(frame, kept.w, kept.h);
        if (!scaled) return false;
        void* pixels = nullptr;
        int pitch = 0;
        const SDL_Rect lockedPart{0, 0, part.w, part.h};
        if (SDL_LockTexture(turned.texture, &lockedPart, &pixels, &pitch) != 0) return false;
        // Each turned row is worked out from its own place alone: the rows are turned in bands side by side.
        sideBySide(part.h, [&](int index) {
            const auto [first, end] = bandRows(part.h, index);
            auto* rows = static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(first) * pitch;
            for (int y = 0; y < end - first; ++y)
                std::memset(rows + static_cast<std::ptrdiff_t>(y) * pitch, 0, static_cast<std::size_t>(part.w) * 4);
            turnKeptPart(static_cast<const Uint8*>(scaled->pixels), scaled->pitch, kept, {whole.w, whole.h}, box,
                         centre, {part.x, part.y + first, part.w, end - first}, rows, pitch);
        });
        SDL_UnlockTexture(turned.texture);
        turned.frame = &frame, turned.from = frame.texture, turned.angle = angle, turned.whole = whole;
        turned.centre = centre;
        turned.part = part;
    }
    const SDL_Rect source{0, 0, turned.part.w, turned.part.h};
    const SDL_FRect to{static_cast<float>(whole.x + box.rect.x + turned.part.x),
                       static_cast<float>(whole.y + box.rect.y + turned.part.y), static_cast<float>(turned.part.w),
                       static_cast<float>(turned.part.h)};
    ++g_counts.blended;
    blendTexture(turned.texture, &source, to, alphaByte(alpha));
    return true;
}

void drawSheetFrame(const sdl::SheetFrame& frame, const SDL_FRect& target, float alpha, float rotation) {
    SDL_FRect kept;
    if (rotation == 0 && target.w > 0 && target.h > 0 && keptPartTarget(frame, target, kept)) {
        copyTexture(frame.texture, frame.opaque, kept, alpha, 0);
        return;
    }
    if (rotation != 0 && target.w > 0 && target.h > 0 && drawTurnedFrame(frame, target, alpha, rotation)) return;
    if (SDL_Texture* whole = wholeFrame(frame)) {
        copyTexture(whole, frame.opaque, target, alpha, rotation);
        return;
    }
    // Without a texture to draw into, the kept part where it lies in the frame.
    const float scaleX = target.w / static_cast<float>(frame.width), scaleY = target.h / static_cast<float>(frame.height);
    const SDL_FRect part{target.x + static_cast<float>(frame.place.x) * scaleX,
                         target.y + static_cast<float>(frame.place.y) * scaleY,
                         static_cast<float>(frame.place.w) * scaleX, static_cast<float>(frame.place.h) * scaleY};
    copyTexture(frame.texture, frame.opaque, part, alpha, rotation);
}

// ---- Placing pictures --------------------------------------------------------------------

// Where a shown picture or sprite frame comes from and where it lands.
struct PicturePlace {
    const sdl::PictureTexture* picture = nullptr; // an image's
    const sdl::SheetFrame* frame = nullptr;       // a sprite's
    SDL_Rect source{};                            // the part drawn, in the picture's or the frame's own pixels
    SDL_FRect target{};
};

// False when there is nothing to draw (missing, bad, or without a visible pixel).
bool placePicture(const DrawnObject& drawn, const std::string& path, const Letterbox& box, PicturePlace& place) {
    if (drawn.object->kind == Kind::Image) {
        const sdl::PictureTexture& shown = sdl::pictureNow(path);
        if (!shown.texture) return false;
        place.picture = &shown;
        place.source = {0, 0, shown.width, shown.height};
        place.target = outputRect(box, drawn.x, drawn.y, drawn.width, drawn.height);
        return true;
    }
    const auto& sprite = static_cast<const Sprite&>(*drawn.object);
    const sdl::SheetFrame& frame = sdl::sheetFrameNow(*sprite.sheet, sprite.frame);
    if (!frame.texture) return false;
    place.frame = &frame;
    place.source = {0, 0, frame.width, frame.height};
    float width = drawn.width, height = drawn.height;
    spriteSize(sprite, width, height);
    place.target = outputRect(box, drawn.x, drawn.y, width, height);
    return true;
}

// Unscaled and unturned: every output pixel is one pixel of the picture, whatever
// clip cuts it. (The software renderer takes whole pixels of the target's size.)
bool pixelForPixel(const PicturePlace& place, float rotation) {
    return rotation == 0 && place.target.w > 0 && place.target.h > 0 &&
           static_cast<int>(place.target.w) == place.source.w && static_cast<int>(place.target.h) == place.source.h;
}

void drawPicture(const DrawnObject& drawn, const std::string& path, const Letterbox& box) {
    PicturePlace place;
    if (!placePicture(drawn, path, box, place)) return;
    if (place.frame)
        drawSheetFrame(*place.frame, place.target, drawn.alpha, drawn.rotation);
    else
        copyTexture(place.picture->texture, place.picture->opaque, place.target, drawn.alpha, drawn.rotation);
}

void drawObject(const DrawnObject& drawn, const Letterbox& box) {
    if (drawn.object->kind == Kind::Text) {
        sdl::drawText(drawn, static_cast<const Text&>(*drawn.object), box);
        return;
    }
    if (const std::string* path = seenPicture(drawn)) drawPicture(drawn, *path, box);
}

// ---- What the frame shows, object by object ------------------------------------------------

// FNV-1a over the bytes of everything an object's pixels are drawn from: an object
// with the same print in the same place among the others draws the same pixels.
struct Print {
    std::uint64_t value = 14695981039346656037ull;
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& plain) {
        add(&plain, sizeof plain);
    }
    void add(std::string_view words) {
        add(words.size());
        add(words.data(), words.size());
    }
};

std::uint64_t objectPrint(const DrawnObject& drawn) {
    const DisplayObject& object = *drawn.object;
    Print print;
    print.add(drawn.x), print.add(drawn.y), print.add(drawn.width), print.add(drawn.height);
    print.add(drawn.alpha), print.add(drawn.rotation), print.add(object.xScale), print.add(object.yScale);
    switch (object.kind) {
    case Kind::Image:
        print.add(std::string_view(static_cast<const Image&>(object).path));
        break;
    case Kind::Sprite: {
        const auto& sprite = static_cast<const Sprite&>(object);
        const ImageSheet& sheet = *sprite.sheet;
        print.add(std::string_view(sheet.path)), print.add(sheet.frameWidth), print.add(sheet.frameHeight);
        print.add(sheet.frameCount), print.add(sprite.frame);
        break;
    }
    case Kind::Text: {
        const auto& text = static_cast<const Text&>(object);
        const TextStyle& style = text.style;
        print.add(std::string_view(text.words));
        print.add(style.bold), print.add(style.size), print.add(style.boxWidth), print.add(style.boxHeight);
        print.add(style.align), print.add(style.color.r), print.add(style.color.g), print.add(style.color.b);
        break;
    }
    case Kind::Group:
        break;
    }
    return print.value;
}

// ---- Output rectangles -------------------------------------------------------------------

bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

bool meet(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool holds(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

SDL_Rect common(const SDL_Rect& a, const SDL_Rect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    return {left, top, std::max(0, std::min(a.x + a.w, b.x + b.w) - left),
            std::max(0, std::min(a.y + a.h, b.y + b.h) - top)};
}

// The whole output pixels a drawn rectangle may touch, turned about `pivot` (output
// pixels from its top-left corner), with two pixels to spare for the renderer's rounding.
SDL_Rect touched(SDL_FRect target, float rotation, SDL_FPoint pivot) {
    if (target.w < 0) target.x += target.w, target.w = -target.w;
    if (target.h < 0) target.y += target.h, target.h = -target.h;
    float left = target.x, top = target.y, right = target.x + target.w, bottom = target.y + target.h;
    if (rotation != 0) {
        const double turn = static_cast<double>(rotation) * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
        const float cx = target.x + pivot.x, cy = target.y + pivot.y;
        left = top = std::numeric_limits<float>::max();
        right = bottom = std::numeric_limits<float>::lowest();
        for (const auto& [px, py] : {std::pair{target.x, target.y}, std::pair{target.x + target.w, target.y},
                                     std::pair{target.x, target.y + target.h},
                                     std::pair{target.x + target.w, target.y + target.h}}) {
            const float x = cx + (px - cx) * c - (py - cy) * s, y = cy + (px - cx) * s + (py - cy) * c;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    constexpr int kSpare = 2;
    const int x0 = static_cast<int>(std::floor(left)) - kSpare, y0 = static_cast<int>(std::floor(top)) - kSpare;
    const int x1 = static_cast<int>(std::ceil(right)) + kSpare, y1 = static_cast<int>(std::ceil(bottom)) + kSpare;
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- What was presented, and what changed since -------------------------------------------

// One object as a frame shows it. `object` is only ever compared, never followed:
// in the frame presented last it may be gone by now.
struct Shown {
    DrawnObject drawn;
    std::uint64_t print = 0;
    SDL_Rect bounds{}; // the output pixels it may touch, inside the design space
    bool exact = false; // drawn pixel for pixel, so that a clip cuts it without changing a pixel
};

struct Stock {
    std::vector<Shown> shown; // back to front
    Letterbox box;
    float displayScale = 0;
    SDL_Rect designSpace{};
};

Stock g_presented, g_next;
bool g_presentedAny = false;

// The part of the output that the design space covers.
SDL_Rect designSpaceOf(const Letterbox& box) {
    const ContentConfig& content = contentConfig();
    return {static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
            static_cast<int>(std::lround(content.width * box.scale)),
            static_cast<int>(std::lround(content.height * box.scale))};
}

// Everything the frame would draw, with where it lands; what lands nowhere is left out.
void takeStock(const Letterbox& box, Stock& stock) {
    stock.shown.clear();
    stock.box = box;
    stock.displayScale = displayScale();
    stock.designSpace = designSpaceOf(box);
    // One reference captured: the visitor fits in std::function without a heap block.
    forEachDrawn([&stock](const DrawnObject& drawn) {
        Shown shown{drawn, 0, {}, false};
        if (drawn.object->kind == Kind::Text) {
            sdl::TextPlacement placed;
            if (!sdl::placeText(drawn, static_cast<const Text&>(*drawn.object), stock.box, placed)) return;
            shown.bounds = touched(placed.target, drawn.rotation, placed.pivot);
            shown.exact = placed.exact;
        } else {
            // A picture with nothing to draw (missing, bad, no visible pixel) changes no pixel.
            const std::string* path = seenPicture(drawn);
            PicturePlace place;
            if (!path || !placePicture(drawn, *path, stock.box, place)) return;
            const SDL_FRect& target = place.target;
            shown.bounds = touched(target, drawn.rotation, {std::fabs(target.w) / 2, std::fabs(target.h) / 2});
            shown.exact = pixelForPixel(place, drawn.rotation);
        }
        shown.bounds = common(shown.bounds, stock.designSpace);
        if (isEmpty(shown.bounds)) return;
        shown.print = objectPrint(drawn);
        stock.shown.push_back(shown);
    });
}

bool sameOutput(const Stock& a, const Stock& b) {
    return a.box.scale == b.box.scale && a.box.left == b.box.left && a.box.top == b.box.top &&
           a.displayScale == b.displayScale;
}

bool sameFrame(const Stock& a, const Stock& b) {
    if (!sameOutput(a, b) || a.shown.size() != b.shown.size()) return false;
    for (std::size_t i = 0; i < a.shown.size(); ++i)
        if (a.shown[i].drawn.object != b.shown[i].drawn.object || a.shown[i].print != b.shown[i].print) return false;
    return true;
}

// The parts of the output to draw again, each cleared and drawn whole from the
// stage: a handful of rectangles, those that meet merged into one.
constexpr std::size_t kMostRegions = 8;
std::vector<SDL_Rect> g_regions;

void addRegion(SDL_Rect rect) {
    if (isEmpty(rect)) return;
    for (std::size_t i = 0; i < g_regions.size();) {
        if (meet(g_regions[i], rect)) {
            rect = joined(rect, g_regions[i]);
            g_regions.erase(g_regions.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    if (g_regions.size() == kMostRegions) {
        for (const SDL_Rect& region : g_regions) rect = joined(rect, region);
        g_regions.clear();
    }
    g_regions.push_back(rect);
}

// Where `next` differs from `before`: the old and the new place of every object
// that was added, removed, changed, or moved among the others. Objects that stay
// keep their order, so everywhere else both frames show the same pixels.
void changedRegions(const Stock& before, const Stock& next) {
    g_regions.clear();
    static std::vector<char> kept; // by the index in `before`; kept between frames
    kept.assign(before.shown.size(), 0);
    std::size_t from = 0; // the next old object that may still match, in order
    for (const Shown& shown : next.shown) {
        std::size_t at = from;
        while (at < before.shown.size() && before.shown[at].drawn.object != shown.drawn.object) ++at;
        if (at < before.shown.size() && before.shown[at].print == shown.print) {
            kept[at] = 1;
            from = at + 1;
        } else {
            addRegion(shown.bounds);
        }
    }
    for (std::size_t i = 0; i < before.shown.size(); ++i)
        if (!kept[i]) addRegion(before.shown[i].bounds);
}

// A scaled or turned picture keeps its pixels only when no region cuts it: a
// region that reaches one grows to hold all of it.
void wholeWhereScaled(const std::vector<Shown>& shown) {
    for (bool grew = true; grew;) {
        grew = false;
        for (const Shown& object : shown) {
            bool cut = false;
            for (const SDL_Rect& region : g_regions)
                cut = cut || (meet(region, object.bounds) && !holds(region, object.bounds));
            if (cut && !object.exact) {
                addRegion(object.bounds);
                grew = true;
            }
        }
    }
}

long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

// ---- The frame's own target ----------------------------------------------------------------

// What a window shows between two presents is not kept by SDL, so a window's frames
// are drawn into a texture of our own and copied out whole; the headless output is a
// surface of our own and keeps its pixels as it is. The software renderer draws a
// window into the window's own surface, which keeps its pixels between presents as
// long as the window keeps its size: a texture of our own would hold every frame twice.
SDL_Texture* g_frameTarget = nullptr;
int g_targetWidth = 0, g_targetHeight = 0;
bool g_targetFailed = false;

void releaseFrameTarget() {
    if (g_frameTarget) SDL_DestroyTexture(g_frameTarget);
    g_frameTarget = nullptr;
    g_targetWidth = g_targetHeight = 0;
    g_targetFailed = false;
}

// Points the renderer at what the frame is drawn into; false when the pixels of the
// frame presented last are not there (a new or lost target): the frame is drawn whole.
bool aimAtFrame() {
    SDL_Renderer* output = sdl::renderer();
    SDL_SetRenderTarget(output, nullptr);
    if (!sdl::hasWindow() || g_targetFailed) return !g_targetFailed;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(output, &width, &height);
    if (sdl::softwareRenderer()) {
        const bool sameSize = width == g_targetWidth && height == g_targetHeight;
        g_targetWidth = width, g_targetHeight = height;
        return sameSize;
    }
    bool kept = g_frameTarget && width == g_targetWidth && height == g_targetHeight;
    if (!kept) {
        releaseFrameTarget();
        g_frameTarget = SDL_CreateTexture(output, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          std::max(1, width), std::max(1, height));
        // Without a target of its own every frame of the window is drawn whole.
        if (!g_frameTarget) {
            g_targetFailed = true;
            return false;
        }
        g_targetWidth = width, g_targetHeight = height;
    }
    SDL_SetRenderTarget(output, g_frameTarget);
    return kept;
}

void present() {
    SDL_Renderer* output = sdl::renderer();
    if (g_frameTarget && SDL_GetRenderTarget(output) == g_frameTarget) {
        SDL_SetRenderTarget(output, nullptr);
        SDL_SetTextureBlendMode(g_frameTarget, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(output, g_frameTarget, nullptr, nullptr);
    }
    SDL_RenderPresent(output);
    ++g_counts.presented;
    if (!g_scratchUsed.stretched) releaseStretched();
    if (!g_scratchUsed.whole) releaseWholeFrame();
    if (!g_scratchUsed.turned) releaseTurnedFrame(), releaseKeptStretch();
    g_scratchUsed = ScratchUsed{};
}

// Clears the region and draws into it every shown object that reaches it, back to front.
void drawRegion(const SDL_Rect& region, const Stock& stock) {
    SDL_Renderer* output = sdl::renderer();
    SDL_RenderSetClipRect(output, &region);
    if (!clearHere(region)) {
        SDL_SetRenderDrawBlendMode(output, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(output, 0, 0, 0, 255);
        SDL_RenderFillRect(output, &region);
    }
    for (const Shown& shown : stock.shown)
        if (meet(shown.bounds, region)) drawObject(shown.drawn, stock.box);
    g_counts.redrawnPixels += area(region);
}

// ---- Looking ahead -----------------------------------------------------------------------

// Walks the stage as it may look soon: every object also where its running tweens
// will leave it, and the scene being changed to as if its fade had ended. The
// pictures found inside the design space go to the decoders, the texts to the
// layout thread.
void foreseeGroup(const Group& group, float originX, float originY, float scale) {
    const Group* coming = detail::comingView();
    for (std::size_t i = 0; i < group.children.size(); ++i) {
        const DisplayObject& object = *group.children[i];
        const TweenTo end = detail::tweenEnd(object);
        const bool comesIn = &object == coming;
        if (!(object.alpha > 0) && !(end.alpha.value_or(0) > 0) && !comesIn) continue;
        const float x = originX + object.x, y = originY + object.y;
        if (object.kind == Kind::Group) {
            foreseeGroup(static_cast<const Group&>(object), x, y, scale);
            continue;
        }
        if (object.kind == Kind::Text) {
            sdl::prefetchText(static_cast<const Text&>(object), scale);
            continue;
        }
        const std::string* path = nullptr;
        const ImageSheet* sheet = nullptr;
        float width = object.width * object.xScale, height = object.height * object.yScale;
        if (object.kind == Kind::Image) {
            path = &static_cast<const Image&>(object).path;
        } else if (object.kind == Kind::Sprite) {
            const auto& sprite = static_cast<const Sprite&>(object);
            if (!sprite.sheet) continue;
            spriteSize(sprite, width, height);
            sheet = sprite.sheet.get();
        }
        if (!path && !sheet) continue;
        const bool now = sdl::inDesignSpace(x, y, width, height, object.rotation);
        const bool later = sdl::inDesignSpace(originX + end.x.value_or(object.x), originY + end.y.value_or(object.y),
                                         end.width.value_or(object.width) * object.xScale,
                                         end.height.value_or(object.height) * object.yScale,
                                         end.rotation.value_or(object.rotation));
        if (!now && !later) continue;
        if (sheet) sdl::foreseeSheet(*sheet);
        else sdl::foreseePicture(*path);
    }
}

void foreseeStage() {
    const Group& root = stage();
    if (root.alpha > 0) foreseeGroup(root, root.x, root.y, sdl::outputLetterbox().scale);
}

} // namespace

const FrameCounts& frameCounts() { return g_counts; }

void prepareFrame() {
    if (!sdl::renderer()) return;
    foreseeStage();
    sdl::letGoUnseen();
    sdl::letGoUnseenTexts();
    sdl::uploadDecoded(kUploadBytesPerFrame);
}

void prefetch(const DisplayObject& object) {
    if (!sdl::renderer()) return;
    switch (object.kind) {
    case Kind::Group:
        for (const auto& child : static_cast<const Group&>(object).children) prefetch(*child);
        break;
    case Kind::Image:
        sdl::askPictureAhead(static_cast<const Image&>(object).path);
        break;
    case Kind::Sprite:
        if (const auto& sheet = static_cast<const Sprite&>(object).sheet) prefetch(*sheet);
        break;
    case Kind::Text:
        sdl::askTextAhead(static_cast<const Text&>(object), sdl::outputLetterbox().scale);
        break;
    }
}

void prefetch(const ImageSheet& sheet) {
    if (sdl::renderer()) sdl::askSheetAhead(sheet);
}

bool preparing() { return sdl::renderer() && (sdl::picturesPending() || sdl::textsPending()); }

bool isForeseen(const DisplayObject& object) {
    if (!sdl::renderer()) return false;
    switch (object.kind) {
    case Kind::Group: {
        const auto& children = static_cast<const Group&>(object).children;
        return std::all_of(children.begin(), children.end(), [](const auto& child) { return isForeseen(*child); });
    }
    case Kind::Image:
        return sdl::pictureForeseen(static_cast<const Image&>(object).path);
    case Kind::Sprite: {
        const auto& sheet = static_cast<const Sprite&>(object).sheet;
        return sheet && sdl::sheetForeseen(*sheet);
    }
    case Kind::Text:
        return sdl::textForeseen(static_cast<const Text&>(object), sdl::outputLetterbox().scale);
    }
    return false;
}

namespace sdl {

Uint8 alphaByte(float alpha) { return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)); }

void blendUnturned(SDL_Texture* texture, const SDL_FRect& target, Uint8 alphaMod) {
    blendTexture(texture, nullptr, target, alphaMod);
}

bool inDesignSpace(float x, float y, float width, float height, float rotation) {
    float halfWidth = std::fabs(width) / 2, halfHeight = std::fabs(height) / 2;
    if (rotation != 0) { // the turned box's own bounding box
        const double turn = static_cast<double>(rotation) * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::fabs(std::cos(turn))), s = static_cast<float>(std::fabs(std::sin(turn)));
        const float w = halfWidth * c + halfHeight * s, h = halfWidth * s + halfHeight * c;
        halfWidth = w, halfHeight = h;
    }
    const ContentConfig& content = contentConfig();
    return x + halfWidth > 0 && x - halfWidth < content.width && y + halfHeight > 0 && y - halfHeight < content.height;
}

FrameCounts& counts() { return g_counts; }

void drawStage(const Letterbox& box) {
    SDL_Renderer* output = renderer();
    SDL_RenderSetClipRect(output, nullptr);
    SDL_SetRenderDrawColor(output, 0, 0, 0, 255);
    SDL_RenderClear(output);
    // Objects parked outside the design space must not show in the bands.
    const SDL_Rect designSpace = designSpaceOf(box);
    SDL_RenderSetClipRect(output, &designSpace);
    forEachDrawn([&box](const DrawnObject& drawn) { drawObject(drawn, box); });
    SDL_RenderSetClipRect(output, nullptr);
    endTextFrame();
}

void forgetPresented() { g_presentedAny = false; }

void startDrawing() {
    g_helpers.start();
    startPictures();
}

void stopDrawing() {
    g_helpers.stop();
    releaseStretched();
    releaseBands();
    releaseWholeFrame();
    releaseTurnedFrame();
    releaseKeptStretch();
    stopPictures();
    if (g_screenshotTarget) SDL_DestroyTexture(g_screenshotTarget);
    g_screenshotTarget = nullptr;
    releaseFrameTarget();
    g_presentedAny = false;
    g_presented.shown.clear(), g_next.shown.clear();
}

} // namespace sdl

namespace {

// The stage taken stock of in g_next, drawn whole.
void drawWhole() {
    aimAtFrame(); // a whole frame needs nothing of the one before
    sdl::drawStage(g_next.box);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl::renderer(), &width, &height);
    g_counts.redrawnPixels += static_cast<long>(width) * height;
    ++g_counts.whole;
    present();
    std::swap(g_presented, g_next);
    g_presentedAny = true;
}

} // namespace

void drawFrame() {
    if (!sdl::renderer()) return;
    foreseeStage();
    takeStock(sdl::outputLetterbox(), g_next);
    drawWhole();
    sdl::fillSizedTextures();
}

namespace {

bool drawChangedFrame() {
    if (!sdl::renderer()) return false;
    // What the frame may show goes to the decoders first, so that its pictures decode
    // side by side while the first of them is awaited.
    foreseeStage();
    takeStock(sdl::outputLetterbox(), g_next);
    if (g_presentedAny && sameFrame(g_presented, g_next)) return false;
    if (!g_presentedAny || !sameOutput(g_presented, g_next) || !aimAtFrame()) {
        drawWhole();
        return true;
    }
    changedRegions(g_presented, g_next);
    wholeWhereScaled(g_next.shown);
    // Regions that stand outside the design space have nothing to draw.
    long covered = 0;
    for (SDL_Rect& region : g_regions) {
        region = common(region, g_next.designSpace);
        covered += area(region);
    }
    if (covered >= area(g_next.designSpace)) {
        drawWhole();
        return true;
    }
    for (const SDL_Rect& region : g_regions)
        if (!isEmpty(region)) drawRegion(region, g_next);
    SDL_RenderSetClipRect(sdl::renderer(), nullptr);
    sdl::endTextFrame();
    ++g_counts.partial;
    present();
    std::swap(g_presented, g_next);
    return true;
}

} // namespace

bool drawFrameIfChanged() {
    const bool drawn = drawChangedFrame();
    // The pictures foreseen as the frame began are sized by now: their decoding runs
    // while the frame thread waits for the next frame.
    if (sdl::renderer()) sdl::fillSizedTextures();
    return drawn;
}

Pixels presentedPixels() {
    Pixels pixels;
    SDL_Renderer* output = sdl::renderer();
    if (!output || !g_presentedAny) return pixels;
    const bool own = g_frameTarget && sdl::hasWindow();
    if (own) {
        pixels.width = g_targetWidth, pixels.height = g_targetHeight;
    } else {
        SDL_SetRenderTarget(output, nullptr);
        SDL_GetRendererOutputSize(output, &pixels.width, &pixels.height);
    }
    pixels.argb.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    SDL_SetRenderTarget(output, own ? g_frameTarget : nullptr);
    if (SDL_RenderReadPixels(output, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.argb.data(), pixels.width * 4) != 0)
        pixels = Pixels{};
    SDL_SetRenderTarget(output, nullptr);
    return pixels;
}

bool screenshot(const std::filesystem::path& png) {
    SDL_Renderer* output = sdl::renderer();
    if (!output) return false;
    sdl::PixelSize design = sdl::designPixels();
    if (!g_screenshotTarget)
        g_screenshotTarget = SDL_CreateTexture(output, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                               design.width, design.height);
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, design.width, design.height, 32, SDL_PIXELFORMAT_ARGB8888);
    bool done = g_screenshotTarget && shot && SDL_SetRenderTarget(output, g_screenshotTarget) == 0;
    if (done) {
        // Everything the shot shows goes to the decoders first, so that its pictures
        // decode side by side while the first of them is awaited.
        foreseeStage();
        sdl::drawStage(Letterbox{});
        done = SDL_RenderReadPixels(output, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
        SDL_SetRenderTarget(output, nullptr);
    }
    std::string reason = SDL_GetError();
    if (done) {
        done = IMG_SavePNG(shot, png.string().c_str()) == 0;
        reason = IMG_GetError();
    }
    if (shot) SDL_FreeSurface(shot);
    if (!done) console::print("screenshot: could not write " + png.string() + " (" + reason + ")");
    return done;
}

} // namespace engine
