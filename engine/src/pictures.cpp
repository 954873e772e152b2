// Picture files: the variant for the display scale, one texture per file shared by
// every picture that shows it, decoded on decoder threads and uploaded on the frame
// thread in slices. A sprite sheet is held as its frames instead, each cut down to
// what it shows, and handed over a row of frames at a time.
//
// A file is decoded once the stage pass finds that it may be seen (on screen now,
// or on its way there) and never before. The decoders only turn files into pixels;
// everything the game can see (textures, the console, the counts) happens on the
// frame thread. A frame that needs a picture now waits for its decoder or decodes
// it itself, so what is drawn never depends on how fast the decoders were.
#include <SDL_image.h>
#include <png.h>
// jpeglib.h wants FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/clock.h"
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
    Sized,     // a pixel is visible: waiting for the texture it is decoded straight into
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
    int width = 0, height = 0;     // of a file decoded straight into its texture, from Sized on
    sdl::WarmBlock block;          // its texture's pixels, made ready by the decoder (software renderer)
    // Set by the frame thread before it hands the file to a decoder.
    bool straight = false;         // decoded straight into its texture where it can be
    void* into = nullptr;          // that texture's pixels, locked until the decoder is through
    int intoPitch = 0;
    // The frame thread's alone.
    int uploadedRows = 0;
    sdl::PictureTexture shown;
    sdl::Wanted wanted;
};

struct Sheet;

// What a decoder is handed: a picture file, or a sprite sheet to cut into its frames.
struct Job {
    File* file = nullptr;
    Sheet* sheet = nullptr;
    bool operator==(const Job&) const = default;
};

struct Decoders {
    std::mutex lock;
    std::condition_variable work, done;
    std::deque<Job> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
};
Decoders g_decoders;

std::unordered_map<std::string, std::unique_ptr<File>> g_files; // by the full path

// Every pixel's alpha: opaque when none lets anything through, empty when all do.
// A format without alpha is opaque.
// A row's alphas (`mask` picks them out) taken into what the rows before it left.
void scanRowAlpha(const Uint32* row, int width, Uint32 mask, bool& opaque, bool& empty) {
    for (int x = 0; x < width; ++x) {
        const Uint32 alpha = row[x] & mask;
        opaque = opaque && alpha == mask;
        empty = empty && alpha == 0;
    }
}

void scanAlpha(const SDL_Surface& pixels, bool& opaque, bool& empty) {
    const Uint32 mask = pixels.format->Amask;
    opaque = true, empty = false;
    if (mask == 0 || pixels.format->BytesPerPixel != 4) return;
    empty = true;
    for (int y = 0; y < pixels.h && (opaque || empty); ++y)
        scanRowAlpha(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) + y * pixels.pitch),
                     pixels.w, mask, opaque, empty);
}

// Plain 24- and 32-bit pixels go to the texture as they were decoded, converted a
// slice at a time on the way, so that a picture is never held twice over in full.
// A palette or a colour key is left to SDL's own conversion here.
bool convertsOnUpload(const SDL_Surface& pixels) {
    return !pixels.format->palette && !SDL_HasColorKey(const_cast<SDL_Surface*>(&pixels)) &&
           (pixels.format->BytesPerPixel == 3 || pixels.format->BytesPerPixel == 4);
}

// The file's pixels as SDL_image decodes them; what is not plain 24- or 32-bit is
// converted here, the rest on its way out (convertPixels). Null, with the reason,
// when it will not load. Touches no SDL state but its own surfaces (SDL keeps its
// error text per thread), so any thread may call it.
SDL_Surface* decodePixels(const std::string& name, std::string& error) {
    SDL_Surface* pixels = IMG_Load(name.c_str());
    error = pixels ? "" : IMG_GetError();
    if (pixels && !convertsOnUpload(*pixels)) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(pixels);
        pixels = converted;
        if (!pixels) error = SDL_GetError();
    }
    return pixels;
}

// A part of decoded pixels as 0xAARRGGBB, into `into` of `pitch` bytes a row.
void convertPixels(const SDL_Surface& pixels, const SDL_Rect& part, void* into, int pitch) {
    const Uint8* from = static_cast<const Uint8*>(pixels.pixels) + static_cast<std::size_t>(part.y) * pixels.pitch +
                        static_cast<std::size_t>(part.x) * pixels.format->BytesPerPixel;
    SDL_ConvertPixels(part.w, part.h, pixels.format->format, from, pixels.pitch, SDL_PIXELFORMAT_ARGB8888, into, pitch);
}

// ---- Reading a picture a row at a time -----------------------------------------------------

// A plain PNG of 8-bit RGB or RGBA, not interlaced, without a gamma, colour profile
// or transparency chunk, and a JPEG of grey or colour (not CMYK), are read a row at a
// time, so that only a row of them is held at once; their pixels are those SDL_image
// gives (the same libraries, the same settings: a JPEG's rows decoded to RGB by
// libjpeg's defaults, a damaged JPEG filled out as libjpeg fills it). Any other file
// is decoded whole as a picture is, and its rows handed out from there.
class RowReader {
public:
    int width = 0, height = 0;
    std::string error; // set once reading has failed

    RowReader() = default;
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    ~RowReader() { close(); }

    bool open(const std::string& name);
    bool next(Uint32* argb); // the next row, as 0xAARRGGBB
    bool rowByRow() const { return png != nullptr || jpeg != nullptr; } // false: decoded whole
    SDL_Surface* takeWhole() { return std::exchange(whole, nullptr); }

private:
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int channels = 0;
    std::vector<png_byte> bytes; // one row of the file
    // A JPEG's decoder, and where its errors jump to.
    struct JpegErrors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        RowReader* reader;
    };
    std::unique_ptr<jpeg_decompress_struct> jpeg;
    JpegErrors jpegErrors{};
    SDL_Surface* whole = nullptr;
    int row = 0;
    char failure[200] = {};

    void close();
    static void pngError(png_structp png, png_const_charp message);
    static void pngWarning(png_structp, png_const_charp) {}
    bool isPng();
    bool chunksWhole();
    bool openPng();
    bool readPng();
    static void jpegError(j_common_ptr jpeg);
    static void jpegMessage(j_common_ptr) {} // a warning: the decoder goes on, as SDL_image's does
    bool isJpeg();
    bool openJpeg();
    bool readJpeg();
    enum class Opened { RowByRow, Failed, Whole };
    Opened opened(bool rowByRow);
};

void RowReader::pngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<RowReader*>(png_get_error_ptr(png));
    std::snprintf(reader->failure, sizeof reader->failure, "%s", message);
    png_longjmp(png, 1);
}

void RowReader::jpegError(j_common_ptr jpeg) {
    auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
    char message[JMSG_LENGTH_MAX];
    (*jpeg->err->format_message)(jpeg, message);
    std::snprintf(errors->reader->failure, sizeof errors->reader->failure, "%s", message);
    std::longjmp(errors->jump, 1);
}

void RowReader::close() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    png = nullptr, info = nullptr;
    if (jpeg) jpeg_destroy_decompress(jpeg.get());
    jpeg.reset();
    if (file) std::fclose(file);
    file = nullptr;
    if (whole) SDL_FreeSurface(whole);
    whole = nullptr;
}

bool RowReader::isPng() {
    png_byte signature[8];
    return std::fread(signature, 1, 8, file) == 8 && png_sig_cmp(signature, 0, 8) == 0;
}

// Whether every chunk of the file lies whole inside it, up to its end chunk: a file
// cut short is told before any of its frames is handed over, so that it draws nothing.
bool RowReader::chunksWhole() {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    long at = 8;
    while (at + 12 <= size) {
        unsigned char head[8];
        if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(head, 1, 8, file) != 8) return false;
        const long length = static_cast<long>(png_get_uint_32(head));
        at += 12 + length;
        if (length < 0 || at > size) break;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return std::fseek(file, 8, SEEK_SET) == 0;
    }
    std::snprintf(failure, sizeof failure, "the file ends before its last chunk");
    return false;
}

// Nothing with a destructor lives in the two functions that libpng may jump out of.
bool RowReader::openPng() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &RowReader::pngError, &RowReader::pngWarning);
    if (!png) return false;
    info = png_create_info_struct(png);
    if (!info) return false;
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS) ||
        png_get_valid(png, info, PNG_INFO_gAMA) || png_get_valid(png, info, PNG_INFO_iCCP) ||
        png_get_valid(png, info, PNG_INFO_sRGB))
        return false;
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    channels = type == PNG_COLOR_TYPE_RGB ? 3 : 4;
    return width > 0 && height > 0;
}

bool RowReader::readPng() {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, bytes.data(), nullptr);
    return true;
}

bool RowReader::isJpeg() {
    unsigned char start[3] = {};
    const bool jpegFile = std::fseek(file, 0, SEEK_SET) == 0 && std::fread(start, 1, 3, file) == 3 && start[0] == 0xFF &&
                          start[1] == 0xD8 && start[2] == 0xFF;
    return std::fseek(file, 0, SEEK_SET) == 0 && jpegFile;
}

// As with libpng, nothing with a destructor lives where libjpeg may jump out.
bool RowReader::openJpeg() {
    jpeg = std::make_unique<jpeg_decompress_struct>();
    jpeg->err = jpeg_std_error(&jpegErrors.manager);
    jpegErrors.manager.error_exit = &RowReader::jpegError;
    jpegErrors.manager.output_message = &RowReader::jpegMessage;
    jpegErrors.reader = this;
    if (setjmp(jpegErrors.jump)) return false;
    jpeg_create_decompress(jpeg.get());
    jpeg_stdio_src(jpeg.get(), file);
    jpeg_read_header(jpeg.get(), TRUE);
    if (jpeg->num_components != 1 && jpeg->num_components != 3) return false;
    jpeg->out_color_space = JCS_RGB;
    jpeg->quantize_colors = FALSE;
    jpeg_start_decompress(jpeg.get());
    width = static_cast<int>(jpeg->output_width);
    height = static_cast<int>(jpeg->output_height);
    channels = 3;
    return width > 0 && height > 0;
}

bool RowReader::readJpeg() {
    if (setjmp(jpegErrors.jump)) return false;
    JSAMPROW rows[1] = {bytes.data()};
    return jpeg_read_scanlines(jpeg.get(), rows, 1) == 1;
}

// Whether a file opened for reading a row at a time, failed (with the reason), or
// is to be decoded whole after all.
RowReader::Opened RowReader::opened(bool rowByRow) {
    if (rowByRow) {
        bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels));
        return Opened::RowByRow;
    }
    if (!failure[0]) return Opened::Whole;
    error = failure;
    return Opened::Failed;
}

bool RowReader::open(const std::string& name) {
    file = std::fopen(name.c_str(), "rb");
    Opened how = Opened::Whole;
    if (file && isJpeg()) how = opened(openJpeg());
    else if (file && isPng()) how = opened(chunksWhole() && openPng());
    if (how != Opened::Whole) return how == Opened::RowByRow;
    close();
    // Everything else as a picture is decoded: whole.
    whole = decodePixels(name, error);
    if (!whole) return false;
    width = whole->w, height = whole->h;
    return true;
}

bool RowReader::next(Uint32* argb) {
    if (row >= height || !error.empty()) return false;
    if (whole) {
        convertPixels(*whole, {0, row, width, 1}, argb, width * 4);
    } else {
        if (!(jpeg ? readJpeg() : readPng())) {
            error = failure[0] ? failure : jpeg ? "unreadable JPEG row" : "unreadable PNG row";
            return false;
        }
        const png_byte* from = bytes.data();
        for (int x = 0; x < width; ++x, from += channels) {
            const Uint32 alpha = channels == 4 ? from[3] : 0xFF;
            argb[x] = alpha << 24 | Uint32{from[0]} << 16 | Uint32{from[1]} << 8 | from[2];
        }
    }
    ++row;
    return true;
}

// ---- Decoding ---------------------------------------------------------------------------

// A file is decoded straight into its texture where the renderer keeps a streaming
// texture's pixels as they are locked (the software renderer): it is read twice,
// first up to its first row with a visible pixel, which tells its size and that it
// is drawn at all (a picture clear throughout is never given a texture), then, once
// the frame thread has made and locked the texture, row by row into the texture's
// own pixels. So no picture is held decoded beside its texture, and the frame
// thread copies nothing. A file that cannot be read a row at a time is decoded
// whole by SDL_image and uploaded in slices.

// Tells the frame thread what a decoder made of the file.
void decoded(File& file, SDL_Surface* pixels, std::string error, bool opaque, bool empty, Step step = Step::Decoded,
             sdl::WarmBlock block = {}) {
    std::lock_guard<std::mutex> hold(g_decoders.lock);
    file.pixels = pixels;
    file.block = block;
    file.error = std::move(error);
    file.opaque = opaque;
    file.empty = empty;
    file.step = step;
    g_decoders.done.notify_all();
}

constexpr Uint32 kAlphaMask = 0xFF000000u; // of a row read as 0xAARRGGBB

void decodeStraight(File& file, RowReader& reader) {
    const int width = reader.width, height = reader.height;
    bool opaque = true, empty = true;
    if (!file.into) { // the first read: is anything visible, and how large is it
        std::vector<Uint32> row(static_cast<std::size_t>(width));
        while (empty && reader.next(row.data())) scanRowAlpha(row.data(), width, kAlphaMask, opaque, empty);
        if (empty) { // clear throughout, or unreadable: never drawn either way
            decoded(file, nullptr, reader.error, false, reader.error.empty());
            return;
        }
        {
            std::lock_guard<std::mutex> hold(g_decoders.lock);
            file.width = width, file.height = height;
        }
        decoded(file, nullptr, "", false, false, Step::Sized, sdl::warmBlock(width, height));
        return;
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(file.into) + static_cast<std::ptrdiff_t>(y) * file.intoPitch);
        if (!reader.next(row)) break;
        scanRowAlpha(row, width, kAlphaMask, opaque, empty);
    }
    decoded(file, nullptr, reader.error, opaque, false);
}

// A picture of at most this many bytes of pixels is read whole in one go and
// uploaded at once (a button, a name), as the two reads and the hand-over between
// them would make it later than the frame that shows it, for next to no memory.
constexpr std::size_t kSmallBytes = 256u << 10;

// Every row of the reader into a picture of its own; null, with the reason, when a row is bad.
SDL_Surface* readWhole(RowReader& reader, std::string& error) {
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, reader.width, reader.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) {
        error = SDL_GetError();
        return nullptr;
    }
    for (int y = 0; y < reader.height; ++y)
        if (!reader.next(reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch))) {
            error = reader.error;
            SDL_FreeSurface(pixels);
            return nullptr;
        }
    return pixels;
}

// On a decoder thread or the frame thread.
void decode(File& file) {
    std::string error;
    SDL_Surface* pixels = nullptr;
    if (file.straight) {
        RowReader reader;
        const bool opened = reader.open(file.name), rows = opened && reader.rowByRow();
        if (file.into) { // the second read, into the texture made for the file as it was first read
            if (rows && reader.width == file.width && reader.height == file.height)
                decodeStraight(file, reader);
            else
                decoded(file, nullptr, opened ? "the file changed while it was read" : reader.error, false, false);
            return;
        }
        const auto bytes = static_cast<std::size_t>(reader.width) * static_cast<std::size_t>(reader.height) * 4;
        if (rows && bytes > kSmallBytes) {
            decodeStraight(file, reader);
            return;
        }
        if (rows) {
            pixels = readWhole(reader, error);
        } else {
            pixels = reader.takeWhole();
            error = reader.error;
        }
    } else {
        pixels = decodePixels(file.name, error);
    }
    bool opaque = false, empty = false;
    if (pixels) scanAlpha(*pixels, opaque, empty);
    // A picture without one visible pixel is never drawn: its pixels can go now.
    if (pixels && empty) SDL_FreeSurface(pixels), pixels = nullptr;
    decoded(file, pixels, std::move(error), opaque, empty, Step::Decoded,
            pixels && file.straight ? sdl::warmBlock(pixels->w, pixels->h) : sdl::WarmBlock{});
}

void decodeSheet(Sheet& sheet);
void markDecoding(const Job& job);

void decoderThread() {
    std::unique_lock<std::mutex> hold(g_decoders.lock);
    for (;;) {
        g_decoders.work.wait(hold, [] { return g_decoders.stopping || !g_decoders.queue.empty(); });
        if (g_decoders.stopping) return;
        const Job job = g_decoders.queue.front();
        g_decoders.queue.pop_front();
        markDecoding(job);
        hold.unlock();
        if (job.file) decode(*job.file);
        else decodeSheet(*job.sheet);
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

void handOver(const Job& job) {
    startDecoders();
    {
        std::lock_guard<std::mutex> hold(g_decoders.lock);
        g_decoders.queue.push_back(job);
    }
    g_decoders.work.notify_one();
}

void queue(const Job& job) {
    ++sdl::counts().decoded;
    handOver(job);
}

void ask(File& file) {
    if (file.step != Step::Unasked) return;
    file.straight = sdl::softwareRenderer();
    file.step = Step::Queued;
    queue({&file, nullptr});
}

// The texture a sized file is decoded straight into, made and locked; false, with
// the reason, when it cannot be (the file then draws nothing).
bool makeTexture(File& file) {
    file.shown.texture = sdl::makeTextureIn(file.block, SDL_TEXTUREACCESS_STREAMING, file.width, file.height);
    if (file.shown.texture && SDL_LockTexture(file.shown.texture, nullptr, &file.into, &file.intoPitch) == 0) {
        file.shown.width = file.width, file.shown.height = file.height;
        return true;
    }
    file.error = SDL_GetError();
    if (file.shown.texture) SDL_DestroyTexture(file.shown.texture);
    file.shown.texture = nullptr;
    file.into = nullptr;
    file.step = Step::Decoded;
    return false;
}

// A sized file's texture made, and the file handed back to a decoder to fill it.
void fillTexture(File& file) {
    if (!makeTexture(file)) return;
    file.step = Step::Queued;
    handOver({&file, nullptr});
}

// Waits for the file's pixels; one still in the queue is taken out and decoded here,
// and one sized is given its texture and decoded into it here.
void awaitDecoded(File& file) {
    std::unique_lock<std::mutex> hold(g_decoders.lock);
    for (;;) {
        if (file.step == Step::Decoding) g_decoders.done.wait(hold, [&file] { return file.step != Step::Decoding; });
        if (file.step != Step::Queued && file.step != Step::Sized) return;
        if (file.step == Step::Queued) {
            auto& waiting = g_decoders.queue;
            waiting.erase(std::remove(waiting.begin(), waiting.end(), Job{&file, nullptr}), waiting.end());
        }
        const bool sized = file.step == Step::Sized;
        file.step = Step::Decoding;
        hold.unlock();
        if (!sized || makeTexture(file)) decode(file);
        hold.lock();
    }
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
    if (file.into) { // decoded straight into its texture
        SDL_UnlockTexture(file.shown.texture);
        file.into = nullptr;
        if (!file.error.empty()) {
            SDL_DestroyTexture(file.shown.texture);
            file.shown.texture = nullptr;
        }
        file.shown.opaque = file.opaque;
        finish(file);
        return 0;
    }
    if (!file.pixels) { // nothing to draw: it would not load, or it has no visible pixel
        file.shown.empty = file.empty;
        finish(file);
        return 0;
    }
    SDL_Surface& pixels = *file.pixels;
    if (!file.shown.texture) {
        // Streaming on the software renderer, so that a faded picture can be read back.
        file.shown.texture = sdl::makeTextureIn(
            file.block, sdl::softwareRenderer() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, pixels.w,
            pixels.h);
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
        convertPixels(pixels, slice, staging.data(), static_cast<int>(rowBytes));
        SDL_UpdateTexture(file.shown.texture, &slice, staging.data(), static_cast<int>(rowBytes));
    }
    file.uploadedRows += rows;
    if (file.uploadedRows >= pixels.h) finish(file);
    return static_cast<std::size_t>(rows) * rowBytes;
}

void uploadAll(File& file) {
    while (file.step != Step::Ready) uploadSlice(file, kSliceBytes);
}

// Pixels and texture let go: the file is as if never asked for, and decoded again
// once it may be seen again.
void letGo(File& file) {
    if (file.pixels) SDL_FreeSurface(file.pixels);
    sdl::dropBlock(file.block);
    if (file.into) SDL_UnlockTexture(file.shown.texture);
    if (file.shown.texture) SDL_DestroyTexture(file.shown.texture);
    file.pixels = nullptr;
    file.into = nullptr;
    file.shown = sdl::PictureTexture{nullptr, false, false, file.shown.factor, 0, 0};
    file.uploadedRows = 0;
    file.error.clear();
    file.opaque = file.empty = false;
    file.step = Step::Unasked;
}

// The passes of letting go so far; a file wanted since the last one stays.
long g_letGoPasses = 0;

File& fileFor(const fs::path& name) {
    auto& slot = g_files[name.string()];
    if (!slot) {
        slot = std::make_unique<File>();
        slot->name = name.string();
    }
    return *slot;
}

// ---- Sprite sheets, frame by frame ----------------------------------------------------------

// Where a frame's pixels are not all clear, two clear pixels are kept on every side
// (as far as the frame reaches): a scaled frame samples its neighbours, and what it
// samples there must be what the whole frame has, clear.
constexpr int kClearMargin = 2;

struct Frame {
    SDL_Surface* pixels = nullptr; // as decoded and cut, until uploaded
    sdl::WarmBlock block;          // its texture's pixels, made ready with the cut (software renderer)
    sdl::SheetFrame shown;
};

struct Sheet {
    std::string name; // the file's full path
    int frameWidth = 0, frameHeight = 0, frameCount = 0; // in the file's pixels
    std::atomic<Step> step = Step::Unasked;
    bool warm = false; // set before the decoder has it: its frames' textures made ready as they are cut
    // The decoder writes the frames before `decodedFrames` and `error` under the
    // decoders' lock; the frame thread takes them from there.
    int decodedFrames = 0;
    std::string error;
    std::vector<Frame> frames;
    // The frame thread's alone.
    int uploadedFrames = 0;
    bool askedAhead = false;
    double askedAt = 0; // the clock's time of the ask ahead
    bool reported = false;
};

// A sheet is one file cut into frames of one size: the same file cut otherwise is
// another sheet.
struct SheetKey {
    const File* file = nullptr;
    int frameWidth = 0, frameHeight = 0, frameCount = 0; // in the file's pixels
    auto operator<=>(const SheetKey&) const = default;
};

std::map<SheetKey, std::unique_ptr<Sheet>> g_sheets; // looked up with every draw of a sprite: no key is built
std::vector<Sheet*> g_sheetsAhead;                                 // asked for ahead, not yet handed over

// An ask ahead holds for a second of the clock: a frame that comes later finds its
// moment gone (a replay's waits or a cold start pass it by) and does not decode it.
constexpr double kAheadMs = 1000;

// ---- Cutting frames ---------------------------------------------------------------------

// What a frame holds of its rows while they come in. A pixel is clear when all its
// bits are naught (transparent black) and opaque when its alpha is whole: a file
// without alpha has no clear pixel.
struct Cutting {
    int firstRow = -1, lastRow = -1, left = 0, right = -1; // what is not clear, in the frame
    bool opaque = true;
    std::vector<Uint32> rows; // from the first row not all clear on, the frame's width each

    void add(const Uint32* pixels, int cells, int y) {
        int from = cells, to = -1;
        for (int x = 0; x < cells; ++x) {
            opaque = opaque && (pixels[x] >> 24) == 0xFF;
            if (pixels[x] != 0) from = std::min(from, x), to = x;
        }
        if (to >= 0) {
            if (firstRow < 0) firstRow = y, left = from;
            lastRow = y;
            left = std::min(left, from), right = std::max(right, to);
        }
        if (firstRow >= 0) rows.insert(rows.end(), pixels, pixels + cells);
    }
};

// The frame as cut from its rows: what is not clear and the margin around it. The
// rows are let go as the frame is cut.
Frame cutFrame(Cutting& cut, int width, int height, bool warm) {
    Frame frame;
    frame.shown.width = width, frame.shown.height = height;
    frame.shown.opaque = cut.opaque && cut.firstRow == 0 && width > 0 && height > 0;
    if (cut.right >= 0) {
        const int left = std::max(0, cut.left - kClearMargin), right = std::min(width - 1, cut.right + kClearMargin);
        const int top = std::max(0, cut.firstRow - kClearMargin);
        const int bottom = std::min(height - 1, cut.lastRow + kClearMargin);
        frame.shown.place = {left, top, right - left + 1, bottom - top + 1};
        frame.pixels = SDL_CreateRGBSurfaceWithFormat(0, frame.shown.place.w, frame.shown.place.h, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
        if (frame.pixels && warm) frame.block = sdl::warmBlock(frame.shown.place.w, frame.shown.place.h);
        if (frame.pixels) {
            for (int y = cut.firstRow; y <= cut.lastRow; ++y) {
                const Uint32* from = cut.rows.data() + static_cast<std::size_t>(y - cut.firstRow) * width + left;
                auto* to = static_cast<Uint8*>(frame.pixels->pixels) + static_cast<std::size_t>(y - top) * frame.pixels->pitch;
                std::memcpy(to, from, static_cast<std::size_t>(frame.shown.place.w) * 4);
            }
        }
    }
    cut = Cutting{};
    return frame;
}

// Answers false when the decoders are being stopped: the rest of the sheet can wait.
bool publishFrames(Sheet& sheet, std::vector<Frame>& frames, int upTo, std::string error) {
    std::lock_guard<std::mutex> hold(g_decoders.lock);
    for (Frame& frame : frames) sheet.frames[static_cast<std::size_t>(sheet.decodedFrames++)] = frame;
    frames.clear();
    sheet.decodedFrames = upTo;
    if (!error.empty()) sheet.error = std::move(error);
    if (upTo >= sheet.frameCount) sheet.step = Step::Decoded;
    g_decoders.done.notify_all();
    return !g_decoders.stopping;
}

// On a decoder thread: the rows of frames top to bottom, each frame cut and handed
// over as soon as its row of frames is read, so that no more of the file than a row
// of frames is ever held; a frame the file does not reach is clear. A file that
// fails part way tells it with the rest of the frames, and then draws nothing.
void decodeSheet(Sheet& sheet) {
    RowReader reader;
    std::vector<Frame> done;
    if (!reader.open(sheet.name)) {
        publishFrames(sheet, done, sheet.frameCount, reader.error.empty() ? "unreadable" : reader.error);
        return;
    }
    const int width = reader.width, height = reader.height;
    const int columns = std::max(1, width / sheet.frameWidth);
    std::vector<Uint32> row(static_cast<std::size_t>(width));
    std::vector<Cutting> cutting(static_cast<std::size_t>(columns));
    // Where the frame of a column starts in a row of the file, and how much of it the file holds.
    const auto cellOf = [&](int column) {
        const int x0 = column * sheet.frameWidth;
        return std::pair{x0, std::clamp(width - x0, 0, sheet.frameWidth)};
    };
    for (int first = 0; first < sheet.frameCount; first += columns) {
        const int top = first / columns * sheet.frameHeight;
        const int rows = std::clamp(height - top, 0, sheet.frameHeight);
        const int count = std::min(columns, sheet.frameCount - first);
        for (int y = 0; y < rows && reader.next(row.data()); ++y)
            for (int column = 0; column < count; ++column) {
                const auto [x0, cells] = cellOf(column);
                cutting[static_cast<std::size_t>(column)].add(row.data() + x0, cells, y);
            }
        if (!reader.error.empty()) break;
        for (int column = 0; column < count; ++column)
            done.push_back(cutFrame(cutting[static_cast<std::size_t>(column)], cellOf(column).second, rows, sheet.warm));
        if (!publishFrames(sheet, done, first + count, "")) return;
    }
    if (!reader.error.empty()) publishFrames(sheet, done, sheet.frameCount, reader.error);
}

void markDecoding(const Job& job) {
    if (job.file) job.file->step = Step::Decoding;
    else job.sheet->step = Step::Decoding;
}

void askSheet(Sheet& sheet) {
    if (sheet.step != Step::Unasked) return;
    sheet.warm = sdl::softwareRenderer();
    sheet.step = Step::Queued;
    queue({nullptr, &sheet});
}

// Uploads the decoded frames up to `frame` (0-based) at least, and about `bytes` of
// pixels in all; answers the bytes uploaded.
std::size_t uploadFrames(Sheet& sheet, int frame, std::size_t bytes) {
    int decoded = 0;
    {
        std::lock_guard<std::mutex> hold(g_decoders.lock);
        decoded = sheet.decodedFrames;
    }
    std::size_t spent = 0;
    while (sheet.uploadedFrames < decoded && (sheet.uploadedFrames <= frame || spent < bytes)) {
        Frame& next = sheet.frames[static_cast<std::size_t>(sheet.uploadedFrames++)];
        if (next.pixels) {
            SDL_Surface& pixels = *next.pixels;
            // Streaming on the software renderer, so that a turned frame can be read back
            // (there the texture is its pixels alone); static elsewhere, where a streaming
            // texture keeps a copy of its pixels besides.
            next.shown.texture = sdl::makeTextureIn(next.block,
                                                    sdl::softwareRenderer() ? SDL_TEXTUREACCESS_STREAMING
                                                                            : SDL_TEXTUREACCESS_STATIC,
                                                    pixels.w, pixels.h);
            if (next.shown.texture) SDL_UpdateTexture(next.shown.texture, nullptr, pixels.pixels, pixels.pitch);
            spent += static_cast<std::size_t>(pixels.w) * static_cast<std::size_t>(pixels.h) * 4;
            sdl::counts().sheetPixels += static_cast<long>(pixels.w) * pixels.h;
            SDL_FreeSurface(next.pixels);
            next.pixels = nullptr;
        }
        ++sdl::counts().sheetFrames;
    }
    if (sheet.uploadedFrames >= sheet.frameCount && sheet.step == Step::Decoded) sheet.step = Step::Ready;
    return spent;
}

// Waits until the decoder has handed over the frame (0-based); a sheet still in the
// queue goes to its front.
void awaitFrame(Sheet& sheet, int frame) {
    std::unique_lock<std::mutex> hold(g_decoders.lock);
    auto& waiting = g_decoders.queue;
    const Job job{nullptr, &sheet};
    if (auto at = std::find(waiting.begin(), waiting.end(), job); at != waiting.end() && at != waiting.begin()) {
        waiting.erase(at);
        waiting.push_front(job);
    }
    g_decoders.done.wait(hold, [&sheet, frame] { return sheet.decodedFrames > frame; });
}

void freeSheet(Sheet& sheet) {
    for (Frame& frame : sheet.frames) {
        if (frame.pixels) SDL_FreeSurface(frame.pixels);
        sdl::dropBlock(frame.block);
        if (frame.shown.texture) SDL_DestroyTexture(frame.shown.texture);
        frame = Frame{};
    }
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
const sdl::SheetFrame kNoFrame{};

// The frames of a sheet at the current scale; null for a missing file.
Sheet* sheetFor(const ImageSheet& asked) {
    Picture& picture = resolve(asked.path);
    if (!picture.file) return nullptr;
    const int factor = picture.file->shown.factor;
    const int width = asked.frameWidth * factor, height = asked.frameHeight * factor;
    if (width <= 0 || height <= 0 || asked.frameCount <= 0) return nullptr;
    auto& slot = g_sheets[SheetKey{picture.file, width, height, asked.frameCount}];
    if (!slot) {
        slot = std::make_unique<Sheet>();
        slot->name = picture.file->name;
        slot->frameWidth = width, slot->frameHeight = height, slot->frameCount = asked.frameCount;
        slot->frames.resize(static_cast<std::size_t>(asked.frameCount));
    }
    return slot.get();
}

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
    if (File* file = resolve(path).file) {
        file->wanted.foreseen(g_letGoPasses);
        ask(*file);
    }
}

void askPictureAhead(const std::string& path) {
    if (File* file = resolve(path).file) {
        file->wanted.asked();
        ask(*file);
    }
}

void letGoUnseen() {
    for (auto& [name, held] : g_files) {
        File& file = *held;
        // A decoder writes the pixels before it sets Decoded: they are read only once
        // the step says they are there.
        const Step step = file.step;
        if (step != Step::Decoded && step != Step::Ready) continue;
        const bool holds = file.pixels || file.shown.texture;
        if (holds && file.wanted.unwanted(g_letGoPasses)) {
            letGo(file);
            ++counts().letGo;
        }
    }
    ++g_letGoPasses;
}

bool pictureForeseen(const std::string& path) {
    const File* file = resolve(path).file;
    return file && file->step != Step::Unasked;
}

const PictureTexture& pictureNow(const std::string& path) {
    Picture& picture = resolve(path);
    File* file = picture.file;
    if (!file) return kNothing;
    file->wanted.drawn(g_letGoPasses);
    if (file->step != Step::Ready) {
        // Decoded with nothing left to upload (straight into its texture, or nothing to
        // draw), it is only to be finished: nothing is waited for.
        if (file->step != Step::Decoded || file->pixels) ++counts().waited;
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

const SheetFrame& sheetFrameNow(const ImageSheet& asked, int frame) {
    Sheet* sheet = sheetFor(asked);
    if (!sheet) return kNoFrame;
    const int index = std::clamp(frame, 1, sheet->frameCount) - 1;
    if (index >= sheet->uploadedFrames) {
        ++counts().waited;
        bool decoded = false;
        {
            std::lock_guard<std::mutex> hold(g_decoders.lock);
            decoded = sheet->decodedFrames > index;
        }
        if (!decoded) {
            askSheet(*sheet);
            awaitFrame(*sheet, index);
        }
        uploadFrames(*sheet, index, 0);
    }
    // The decoder sets the error before it tells that the whole sheet is through. A
    // sheet that failed part way draws nothing from then on, as a damaged picture.
    const Step step = sheet->step;
    if (!sheet->reported && (step == Step::Decoded || step == Step::Ready) && !sheet->error.empty()) {
        sheet->reported = true;
        console::print("bad picture: " + resolve(asked.path).chosen + " (" + sheet->error + ")");
        freeSheet(*sheet);
        sheet->uploadedFrames = sheet->frameCount;
        sheet->step = Step::Ready;
    }
    return sheet->frames[static_cast<std::size_t>(index)].shown;
}

void foreseeSheet(const ImageSheet& asked) {
    if (Sheet* sheet = sheetFor(asked)) askSheet(*sheet);
}

void askSheetAhead(const ImageSheet& asked) {
    Sheet* sheet = sheetFor(asked);
    if (!sheet || sheet->step != Step::Unasked || sheet->askedAhead) return;
    sheet->askedAhead = true;
    sheet->askedAt = now();
    g_sheetsAhead.push_back(sheet);
}

bool sheetForeseen(const ImageSheet& asked) {
    const Sheet* sheet = sheetFor(asked);
    return sheet && (sheet->step != Step::Unasked || sheet->askedAhead);
}

// What is left of the frame's bytes of pixels to make textures of and upload: a
// texture made costs its bytes, as the renderer clears them all, so that the
// pictures of a screen coming in are made over several frames rather than in one.
std::size_t g_frameBytesLeft = 0;

void fillSizedTextures() {
    for (auto& [name, file] : g_files) {
        if (g_frameBytesLeft == 0) return;
        if (file->step != Step::Sized) continue;
        const auto bytes = static_cast<std::size_t>(file->width) * static_cast<std::size_t>(file->height) * 4;
        fillTexture(*file); // the first even if it is larger than what is left
        g_frameBytesLeft -= std::min(g_frameBytesLeft, bytes);
    }
}

void uploadDecoded(std::size_t bytes) {
    g_frameBytesLeft = 0; // until the sheets have had theirs
    for (Sheet* sheet : g_sheetsAhead) {
        sheet->askedAhead = false;
        if (now() - sheet->askedAt <= kAheadMs) askSheet(*sheet);
    }
    g_sheetsAhead.clear();
    for (auto& [name, sheet] : g_sheets) {
        if (sheet->step == Step::Unasked || sheet->step == Step::Ready) continue;
        const std::size_t spent = uploadFrames(*sheet, -1, bytes);
        if (spent >= bytes) return;
        bytes -= spent;
    }
    g_frameBytesLeft = bytes;
    fillSizedTextures();
    for (auto& [name, file] : g_files) {
        while (file->step == Step::Decoded) {
            const std::size_t spent = uploadSlice(*file, g_frameBytesLeft);
            if (spent >= g_frameBytesLeft) {
                g_frameBytesLeft = 0;
                return;
            }
            g_frameBytesLeft -= spent;
        }
    }
}

bool picturesPending() {
    if (!g_sheetsAhead.empty()) return true;
    for (const auto& [name, sheet] : g_sheets)
        if (sheet->step != Step::Unasked && sheet->step != Step::Ready) return true;
    for (const auto& [name, file] : g_files)
        if (file->step != Step::Unasked && file->step != Step::Ready) return true;
    return false;
}

void forgetPictureFiles() {
    g_pictures.clear();
    for (Sheet* sheet : g_sheetsAhead) sheet->askedAhead = false;
    g_sheetsAhead.clear();
}

void startPictures() {
    startDecoders();
}

void stopPictures() {
    stopDecoders();
    for (auto& [name, file] : g_files) letGo(*file);
    for (auto& [name, sheet] : g_sheets) freeSheet(*sheet);
    g_files.clear();
    g_sheets.clear();
    g_sheetsAhead.clear();
    g_pictures.clear();
}

} // namespace sdl

std::filesystem::path resolvePicture(const std::string& path) {
    return assetsDir() / choosePicture(assetsDir(), path, displayScale()).path;
}

} // namespace engine
