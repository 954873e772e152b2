// Picture files: the variant for the display scale, one texture per file shared by
// every picture and sprite that shows it, decoded on decoder threads and uploaded
// on the frame thread in slices.
//
// A file is decoded once the stage pass finds that it may be seen (on screen now,
// or on its way there) and never before. The decoders only turn files into pixels;
// everything the game can see (textures, the console, the counts) happens on the
// frame thread. A frame that needs a picture now waits for its decoder or decodes
// it itself, so what is drawn never depends on how fast the decoders were.
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/console.h"
#include "sdl_platform.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// ---- Picture variants -------------------------------------------------------------

// The variant a display scale asks for: 0 for the base file, else one more than
// the index of the last suffix (in the order of their scales) that the scale reaches.
int variantFor(float scale) {
    const auto& suffixes = contentConfig().suffixes;
    int variant = 0;
    for (std::size_t i = 0; i < suffixes.size(); ++i)
        if (scale >= suffixes[i].fromScale) variant = static_cast<int>(i) + 1;
    return variant;
}

// "img/title.png" -> "img/title@2x.png"
std::string variantName(const std::string& path, const std::string& suffix) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

bool isFile(const fs::path& file) {
    std::error_code ignored;
    return fs::is_regular_file(file, ignored);
}

struct Chosen {
    std::string path; // relative to the assets folder
    int factor = 1;
};

// The largest variant up to the one the scale asks for that exists, else the base.
Chosen choosePicture(const fs::path& dir, const std::string& path, float scale) {
    const auto& suffixes = contentConfig().suffixes;
    for (int variant = variantFor(scale); variant > 0; --variant) {
        const PictureSuffix& suffix = suffixes[static_cast<std::size_t>(variant - 1)];
        std::string name = variantName(path, suffix.suffix);
        if (isFile(dir / name)) return {name, suffix.factor};
    }
    return {path, 1};
}

// ---- Files and their decoding -------------------------------------------------------

enum class Step {
    Unasked,   // nobody has asked for its pixels yet
    Queued,    // waiting for a decoder
    Decoding,  // a decoder is at it
    Decoded,   // pixels ready, not yet (all) uploaded
    Ready,     // the texture is whole, or there is nothing to draw
};

struct File {
    std::string name; // the full path
    // The decoder that takes a file writes what follows `step` and then sets it to
    // Decoded; the frame thread reads them only once it has seen Decoded.
    std::atomic<Step> step = Step::Unasked;
    SDL_Surface* pixels = nullptr; // as decoded, from Decoded until the upload ends
    std::string error;             // why it would not load
    bool opaque = false, empty = false;
    // The frame thread's alone.
    int uploadedRows = 0;
    sdl::PictureTexture shown;
};

struct Decoders {
    std::mutex lock;
    std::condition_variable work, done;
    std::deque<File*> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
};
Decoders g_decoders;

std::unordered_map<std::string, std::unique_ptr<File>> g_files; // by the full path

// Every pixel's alpha: opaque when none lets anything through, empty when all do.
// A format without alpha is opaque.
void scanAlpha(const SDL_Surface& pixels, bool& opaque, bool& empty) {
    const Uint32 mask = pixels.format->Amask;
    opaque = true, empty = false;
    if (mask == 0 || pixels.format->BytesPerPixel != 4) return;
    empty = true;
    for (int y = 0; y < pixels.h && (opaque || empty); ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) + y * pixels.pitch);
        for (int x = 0; x < pixels.w; ++x) {
            const Uint32 alpha = row[x] & mask;
            opaque = opaque && alpha == mask;
            empty = empty && alpha == 0;
        }
    }
}

// Plain 24- and 32-bit pixels go to the texture as they were decoded, converted a
// slice at a time on the way, so that a picture is never held twice over in full.
// A palette or a colour key is left to SDL's own conversion here.
bool convertsOnUpload(const SDL_Surface& pixels) {
    return !pixels.format->palette && !SDL_HasColorKey(const_cast<SDL_Surface*>(&pixels)) &&
           (pixels.format->BytesPerPixel == 3 || pixels.format->BytesPerPixel == 4);
}

// On a decoder thread or the frame thread; touches no SDL state but the file's own
// surfaces (SDL keeps its error text per thread).
void decode(File& file) {
    SDL_Surface* pixels = IMG_Load(file.name.c_str());
    std::string error = pixels ? "" : IMG_GetError();
    if (pixels && !convertsOnUpload(*pixels)) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(pixels);
        pixels = converted;
        if (!pixels) error = SDL_GetError();
    }
    bool opaque = false, empty = false;
    if (pixels) scanAlpha(*pixels, opaque, empty);
    // A picture without one visible pixel is never drawn: its pixels can go now.
    if (pixels && empty) SDL_FreeSurface(pixels), pixels = nullptr;
    std::lock_guard<std::mutex> hold(g_decoders.lock);
    file.pixels = pixels;
    file.error = std::move(error);
    file.opaque = opaque;
    file.empty = empty;
    file.step = Step::Decoded;
    g_decoders.done.notify_all();
}

void decoderThread() {
    std::unique_lock<std::mutex> hold(g_decoders.lock);
    for (;;) {
        g_decoders.work.wait(hold, [] { return g_decoders.stopping || !g_decoders.queue.empty(); });
        if (g_decoders.stopping) return;
        File* file = g_decoders.queue.front();
        g_decoders.queue.pop_front();
        file->step = Step::Decoding;
        hold.unlock();
        decode(*file);
        hold.lock();
    }
}

// Two: a screen's pictures decode side by side, and the frame thread keeps a core.
void startDecoders() {
    if (!g_decoders.threads.empty()) return;
    g_decoders.stopping = false;
    for (int i = 0; i < 2; ++i) g_decoders.threads.emplace_back(decoderThread);
}

void stopDecoders() {
    {
        std::lock_guard<std::mutex> hold(g_decoders.lock);
        g_decoders.stopping = true;
        g_decoders.queue.clear();
    }
    g_decoders.work.notify_all();
    for (std::thread& thread : g_decoders.threads) thread.join();
    g_decoders.threads.clear();
}

void ask(File& file) {
    if (file.step != Step::Unasked) return;
    ++sdl::counts().decoded;
    startDecoders();
    {
        std::lock_guard<std::mutex> hold(g_decoders.lock);
        file.step = Step::Queued;
        g_decoders.queue.push_back(&file);
    }
    g_decoders.work.notify_one();
}

// Waits for the file's pixels; one still in the queue is taken out and decoded here.
void awaitDecoded(File& file) {
    std::unique_lock<std::mutex> hold(g_decoders.lock);
    if (file.step == Step::Queued) {
        auto& queue = g_decoders.queue;
        queue.erase(std::remove(queue.begin(), queue.end(), &file), queue.end());
        file.step = Step::Decoding;
        hold.unlock();
        decode(file);
        return;
    }
    g_decoders.done.wait(hold, [&file] { return file.step != Step::Decoding; });
}

void finish(File& file) {
    if (file.pixels) SDL_FreeSurface(file.pixels);
    file.pixels = nullptr;
    file.step = Step::Ready;
}

// Rows go up a slice at a time; a slice that needs converting passes through a
// buffer of this size, kept between slices.
constexpr std::size_t kSliceBytes = 256u << 10;

// Uploads rows of a decoded file, at least one and at most about `bytes` worth;
// answers the bytes uploaded.
std::size_t uploadSlice(File& file, std::size_t bytes) {
    if (!file.pixels) { // nothing to draw: it would not load, or it has no visible pixel
        file.shown.empty = file.empty;
        finish(file);
        return 0;
    }
    SDL_Surface& pixels = *file.pixels;
    if (!file.shown.texture) {
        file.shown.texture = SDL_CreateTexture(sdl::renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                               pixels.w, pixels.h);
        if (!file.shown.texture) {
            file.error = SDL_GetError();
            finish(file);
            return 0;
        }
        file.shown.opaque = file.opaque;
        file.shown.width = pixels.w;
        file.shown.height = pixels.h;
        file.uploadedRows = 0;
    }
    const auto rowBytes = static_cast<std::size_t>(pixels.w) * 4;
    int rows = static_cast<int>(std::max<std::size_t>(1, std::min(bytes, kSliceBytes) / rowBytes));
    rows = std::min(rows, pixels.h - file.uploadedRows);
    SDL_Rect slice{0, file.uploadedRows, pixels.w, rows};
    const Uint8* from = static_cast<const Uint8*>(pixels.pixels) + static_cast<std::size_t>(file.uploadedRows) * pixels.pitch;
    if (pixels.format->format == SDL_PIXELFORMAT_ARGB8888) {
        SDL_UpdateTexture(file.shown.texture, &slice, from, pixels.pitch);
    } else {
        static std::vector<Uint8> staging; // one slice, kept between uploads
        staging.resize(rowBytes * static_cast<std::size_t>(rows));
        SDL_ConvertPixels(pixels.w, rows, pixels.format->format, from, pixels.pitch, SDL_PIXELFORMAT_ARGB8888,
                          staging.data(), static_cast<int>(rowBytes));
        SDL_UpdateTexture(file.shown.texture, &slice, staging.data(), static_cast<int>(rowBytes));
    }
    file.uploadedRows += rows;
    if (file.uploadedRows >= pixels.h) finish(file);
    return static_cast<std::size_t>(rows) * rowBytes;
}

void uploadAll(File& file) {
    while (file.step != Step::Ready) uploadSlice(file, kSliceBytes);
}

File& fileFor(const fs::path& name) {
    auto& slot = g_files[name.string()];
    if (!slot) {
        slot = std::make_unique<File>();
        slot->name = name.string();
    }
    return *slot;
}

// ---- Pictures by the game's path ------------------------------------------------------

struct Picture {
    int variant = -1;      // the variant it was resolved for; -1: not yet
    File* file = nullptr;  // null for a missing file
    std::string chosen;    // the file's path under the assets folder
    bool reported = false; // a missing or bad file is told once
};

std::unordered_map<std::string, Picture> g_pictures; // by the path the game gave

void tellMissing(Picture& picture, const std::string& path) {
    if (!picture.reported) console::print("missing picture: " + path + " (looked in " + assetsDir().string() + ")");
    picture.reported = true;
}

// The file a path stands for at the current scale; resolved again only when the variant changes.
Picture& resolve(const std::string& path) {
    Picture& picture = g_pictures[path];
    const int variant = variantFor(displayScale());
    if (picture.variant == variant) return picture;
    picture.variant = variant;
    picture.file = nullptr;
    Chosen chosen = choosePicture(assetsDir(), path, displayScale());
    fs::path file = assetsDir() / chosen.path;
    if (!isFile(file)) {
        tellMissing(picture, path);
        return picture;
    }
    picture.file = &fileFor(file);
    picture.file->shown.factor = chosen.factor;
    picture.chosen = std::move(chosen.path);
    return picture;
}

const sdl::PictureTexture kNothing{};

} // namespace

namespace detail {

void pictureNamed(const std::string& path) {
    if (!sdl::renderer()) return;
    Picture& named = g_pictures[path]; // the entry the first draw will use anyway
    if (named.reported || named.file) return;
    if (!isFile(assetsDir() / choosePicture(assetsDir(), path, displayScale()).path)) tellMissing(named, path);
}

} // namespace detail

namespace sdl {

void foreseePicture(const std::string& path) {
    if (File* file = resolve(path).file) ask(*file);
}

bool pictureForeseen(const std::string& path) {
    const File* file = resolve(path).file;
    return file && file->step != Step::Unasked;
}

const PictureTexture& pictureNow(const std::string& path) {
    Picture& picture = resolve(path);
    File* file = picture.file;
    if (!file) return kNothing;
    if (file->step != Step::Ready) {
        ++counts().waited;
        ask(*file);
        awaitDecoded(*file);
        uploadAll(*file);
    }
    if (!file->shown.texture && !file->shown.empty) {
        if (!picture.reported) console::print("bad picture: " + picture.chosen + " (" + file->error + ")");
        picture.reported = true;
    }
    return file->shown;
}

void uploadDecoded(std::size_t bytes) {
    for (auto& [name, file] : g_files) {
        while (file->step == Step::Decoded) {
            const std::size_t spent = uploadSlice(*file, bytes);
            if (spent >= bytes) return;
            bytes -= spent;
        }
    }
}

bool picturesPending() {
    for (const auto& [name, file] : g_files)
        if (file->step != Step::Unasked && file->step != Step::Ready) return true;
    return false;
}

void forgetPictureFiles() { g_pictures.clear(); }

void stopPictures() {
    stopDecoders();
    for (auto& [name, file] : g_files) {
        if (file->pixels) SDL_FreeSurface(file->pixels);
        if (file->shown.texture) SDL_DestroyTexture(file->shown.texture);
    }
    g_files.clear();
    g_pictures.clear();
}

} // namespace sdl

std::filesystem::path resolvePicture(const std::string& path) {
    return assetsDir() / choosePicture(assetsDir(), path, displayScale()).path;
}

} // namespace engine
