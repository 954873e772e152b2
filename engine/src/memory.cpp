// Memory: freed memory handed back to the system, the pixels of a large texture
// mapped and touched off the frame thread, and large frees done off it too.
//
// SDL clears a software texture's pixels as it makes it. On fresh memory that is a
// page fault for every 4 KiB: 4 ms on the frame thread for a picture of 6 MB, where
// clearing pages already touched costs a tenth of that. So a decoder that knows the
// size of a texture to come maps its pixels and touches them (`warmBlock`), and the
// frame thread hands that block to SDL as it makes the texture (`makeTextureIn`):
// SDL's memory functions are ours, and the one allocation that asks for about the
// block's size while a block is offered on that thread takes it. Every other
// allocation goes to the C library as before.
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "sdl_platform.h"

namespace engine::sdl {

namespace {

// A texture below this is made from fresh memory: its faults cost next to nothing.
constexpr std::size_t kWarmFromBytes = 64u << 10;
// Room beyond the pixels for SDL's alignment of them and its own bookkeeping.
constexpr std::size_t kAlignmentRoom = 256;
constexpr std::size_t kPage = 4096;

// ThreadSanitizer leaves the memory SDL's own calls into the C library touch
// unchecked (tests/tsan.supp: SDL is not built with it). SDL's allocations pass
// through the functions below, so the same is asked for them here.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CROSSROADS_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(CROSSROADS_TSAN)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
struct AsSdls {
    AsSdls() { __tsan_ignore_thread_begin(); }
    ~AsSdls() { __tsan_ignore_thread_end(); }
    AsSdls(const AsSdls&) = delete;
    AsSdls& operator=(const AsSdls&) = delete;
};
#else
struct AsSdls {
    AsSdls() {} // user-provided, so that a guard that does nothing is not an unused variable
};
#endif

// The block offered to SDL's next large allocation on this thread.
thread_local WarmBlock* t_offered = nullptr;

// The blocks SDL holds, so that freeing one unmaps it. [g_low, g_high) spans them
// all: a pointer outside it is the C library's, told without the lock.
std::mutex g_takenLock;
std::vector<WarmBlock> g_taken;
std::atomic<std::uintptr_t> g_low{UINTPTR_MAX}, g_high{0};

void spanTaken() {
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    for (const WarmBlock& block : g_taken) {
        const auto at = reinterpret_cast<std::uintptr_t>(block.at);
        low = std::min(low, at), high = std::max(high, at + block.bytes);
    }
    g_low = low, g_high = high;
}

void markTaken(const WarmBlock& block) {
    std::lock_guard<std::mutex> hold(g_takenLock);
    g_taken.push_back(block);
    spanTaken();
}

// The taken block that starts at `at`, taken off the list; an empty block for memory of the C library's.
WarmBlock untake(void* at) {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    if (address < g_low || address >= g_high) return {};
    std::lock_guard<std::mutex> hold(g_takenLock);
    auto found = std::find_if(g_taken.begin(), g_taken.end(), [at](const WarmBlock& block) { return block.at == at; });
    if (found == g_taken.end()) return {};
    const WarmBlock block = *found;
    g_taken.erase(found);
    spanTaken();
    return block;
}

void* allocate(std::size_t bytes) {
    const AsSdls unchecked;
    WarmBlock* offered = t_offered;
    if (offered && offered->at && bytes <= offered->bytes && bytes > offered->bytes / 2) {
        markTaken(*offered);
        return std::exchange(*offered, WarmBlock{}).at;
    }
    return std::malloc(bytes);
}

void* allocateCleared(std::size_t count, std::size_t size) {
    const AsSdls unchecked;
    return std::calloc(count, size);
}

void* reallocate(void* at, std::size_t bytes) {
    const AsSdls unchecked;
    WarmBlock block = untake(at);
    if (!block.at) return std::realloc(at, bytes);
    void* moved = std::malloc(bytes);
    if (moved) {
        std::memcpy(moved, block.at, std::min(bytes, block.bytes));
        dropBlock(block);
    } else { // the block stays SDL's
        markTaken(block);
    }
    return moved;
}

// ---- Letting go off the frame thread ---------------------------------------------------

// Unmapping pixels costs the thread that does it half a millisecond for a few MB (the
// other threads' address caches are flushed), so the pixels of a texture or a cut
// frame let go on the frame thread are freed by a thread of their own. It is never
// stopped, and its queue never destroyed: SDL may free memory while the process exits.
constexpr std::size_t kFreeLaterFromBytes = 256u << 10;

struct Freeing {
    std::mutex lock;
    std::condition_variable work;
    std::vector<void*> pointers;   // the C library's
    std::vector<WarmBlock> blocks; // ours
};

void freeLater(Freeing* queue) {
    std::vector<void*> pointers;
    std::vector<WarmBlock> blocks;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(queue->lock);
            queue->work.wait(hold, [queue] { return !queue->pointers.empty() || !queue->blocks.empty(); });
            std::swap(pointers, queue->pointers);
            std::swap(blocks, queue->blocks);
        }
        const AsSdls unchecked;
        for (void* at : pointers) std::free(at);
        for (WarmBlock& block : blocks) dropBlock(block);
        pointers.clear();
        blocks.clear();
    }
}

Freeing* freeing() {
    static Freeing* queue = [] {
        auto* made = new Freeing;
        std::thread(freeLater, made).detach();
        return made;
    }();
    return queue;
}

// A block of ours, or else memory of the C library's at `at`, freed by that thread.
void freeThere(const WarmBlock& block, void* at) {
    Freeing* queue = freeing();
    {
        std::lock_guard<std::mutex> hold(queue->lock);
        if (block.at) queue->blocks.push_back(block);
        else queue->pointers.push_back(at);
    }
    queue->work.notify_one();
}

void release(void* at) {
    const AsSdls unchecked;
    const WarmBlock block = untake(at);
    if (block.at || (at && malloc_usable_size(at) >= kFreeLaterFromBytes))
        freeThere(block, at);
    else
        std::free(at);
}

} // namespace

// Memory the pictures free goes back to the system. One arena for every thread, so
// that what a decoder frees is not kept for that thread alone, and whatever lies
// free at the top of it beyond 128 KiB is handed back as it is freed. A picture's
// pixels, larger than that, are mapped on their own and unmapped when freed.
// Asked for once, before any thread of ours or SDL's starts and before SDL
// allocates anything.
void startMemory() {
    static const bool asked = [] {
#ifdef __GLIBC__
        mallopt(M_ARENA_MAX, 1);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
#endif
        SDL_SetMemoryFunctions(allocate, allocateCleared, reallocate, release);
        freeing(); // its thread started now, not in the middle of a scene change
        return true;
    }();
    (void)asked;
}

WarmBlock mapBlock(int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4;
    if (pixels < kWarmFromBytes) return {};
    const std::size_t bytes = (pixels + kAlignmentRoom + kPage - 1) / kPage * kPage;
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return {}; // the texture is made from fresh memory, as it would be anyway
    return {at, bytes};
}

// Touched a page at a time rather than mapped populated: populating holds the
// process's map lock for the whole block, and every other thread's mapping (a
// large allocation anywhere, the frame thread's too) waits behind it.
void touchPages(const WarmBlock& block, std::size_t from, std::size_t to, int part, int parts) {
    const std::size_t first = from / kPage, pages = (std::min(to, block.bytes) + kPage - 1) / kPage;
    if (pages <= first) return;
    const auto share = [&](int p) { return first + (pages - first) * static_cast<std::size_t>(p) / static_cast<std::size_t>(parts); };
    auto* page = static_cast<volatile unsigned char*>(block.at);
    for (std::size_t at = share(part), end = share(part + 1); at < end; ++at) page[at * kPage] = 0;
}

WarmBlock warmBlock(int width, int height) {
    WarmBlock block = mapBlock(width, height);
    if (block.at) touchPages(block, 0, block.bytes, 0, 1);
    return block;
}

void dropBlock(WarmBlock& block) {
    if (block.at) munmap(block.at, block.bytes);
    block = WarmBlock{};
}

void dropBlockLater(WarmBlock& block) {
    if (block.at) freeThere(block, nullptr);
    block = WarmBlock{};
}

SDL_Texture* makeTextureIn(WarmBlock& block, int access, int width, int height) {
    t_offered = &block;
    SDL_Texture* texture = SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_ARGB8888, access, width, height);
    t_offered = nullptr;
    dropBlock(block); // not taken (on a renderer that keeps no pixels of ours, or on failure)
    return texture;
}

} // namespace engine::sdl
