// Pictures and the stage pass: the picture variant for the display scale, one
// texture per file shared by every picture and sprite that shows it, drawing the
// stage back to front into the letterbox, and the screenshot of the design space.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>
#include <unordered_map>

#include "core_internal.h"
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

// ---- Textures ----------------------------------------------------------------------

struct Loaded {
    SDL_Texture* texture = nullptr; // null for a file that would not load
    bool opaque = false;            // no pixel lets anything behind it through
};

struct Picture {
    int variant = -1;               // the variant it was resolved for; -1: not yet
    SDL_Texture* texture = nullptr; // owned by g_textures
    bool opaque = false;
    int factor = 1;
    int width = 0, height = 0;      // of the texture
    bool reported = false;          // a missing file is told once
};

std::unordered_map<std::string, Picture> g_pictures;      // by the path the game gave
std::unordered_map<std::string, Loaded> g_textures;    // by the file, shared
SDL_Texture* g_screenshotTarget = nullptr;

bool isOpaque(const SDL_Surface& argb) {
    for (int y = 0; y < argb.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb.pixels) + y * argb.pitch);
        for (int x = 0; x < argb.w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

Loaded load(const std::string& file) {
    Loaded loaded;
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) return loaded;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return loaded;
    loaded.opaque = isOpaque(*argb);
    loaded.texture = SDL_CreateTextureFromSurface(sdl::renderer(), argb);
    SDL_FreeSurface(argb);
    return loaded;
}

const Loaded& textureOf(const fs::path& file) {
    std::string key = file.string();
    auto found = g_textures.find(key);
    if (found == g_textures.end()) // a file that failed is kept too, not tried every frame
        found = g_textures.emplace(key, load(key)).first;
    return found->second;
}

void tellMissing(Picture& picture, const std::string& path) {
    if (!picture.reported) console::print("missing picture: " + path + " (looked in " + assetsDir().string() + ")");
    picture.reported = true;
}

// The picture to draw for a path; resolved again only when the variant changes.
const Picture& picture(const std::string& path) {
    auto found = g_pictures.find(path);
    if (found == g_pictures.end()) found = g_pictures.emplace(path, Picture{}).first;
    Picture& picture = found->second;
    int variant = variantFor(displayScale());
    if (picture.variant == variant) return picture;

    picture.variant = variant;
    picture.texture = nullptr;
    Chosen chosen = choosePicture(assetsDir(), path, displayScale());
    fs::path file = assetsDir() / chosen.path;
    if (!isFile(file)) {
        tellMissing(picture, path);
        return picture;
    }
    const Loaded& loaded = textureOf(file);
    picture.texture = loaded.texture;
    picture.opaque = loaded.opaque;
    if (!picture.texture) {
        if (!picture.reported) console::print("bad picture: " + chosen.path + " (" + IMG_GetError() + ")");
        picture.reported = true;
        return picture;
    }
    picture.factor = chosen.factor;
    SDL_QueryTexture(picture.texture, nullptr, nullptr, &picture.width, &picture.height);
    return picture;
}

// ---- Drawing -------------------------------------------------------------------------

Uint8 alphaByte(float alpha) { return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)); }

// A drawn box (centre and size in design units) in output pixels.
SDL_FRect outputRect(const Letterbox& box, float x, float y, float width, float height) {
    return {box.left + (x - width / 2) * box.scale, box.top + (y - height / 2) * box.scale, width * box.scale,
            height * box.scale};
}

// A negative size (a scale of -1) mirrors the picture about its centre.
void copyTexture(const Picture& picture, const SDL_Rect* source, SDL_FRect target, float alpha, float rotation) {
    SDL_Texture* texture = picture.texture;
    int flip = SDL_FLIP_NONE;
    if (target.w < 0) target.x += target.w, target.w = -target.w, flip |= SDL_FLIP_HORIZONTAL;
    if (target.h < 0) target.y += target.h, target.h = -target.h, flip |= SDL_FLIP_VERTICAL;
    Uint8 alphaMod = alphaByte(alpha);
    // An opaque picture, unfaded and unturned, covers what lies behind it: a plain
    // copy, many times faster than blending on the software renderer. A turned
    // one has see-through corners.
    bool cover = picture.opaque && alphaMod == 255 && rotation == 0;
    SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alphaMod);
    if (rotation == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl::renderer(), texture, source, &target);
    else
        SDL_RenderCopyExF(sdl::renderer(), texture, source, &target, rotation, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
}

void drawImage(const DrawnObject& drawn, const Image& image, const Letterbox& box) {
    const Picture& shown = picture(image.path);
    if (!shown.texture) return;
    copyTexture(shown, nullptr, outputRect(box, drawn.x, drawn.y, drawn.width, drawn.height), drawn.alpha,
                drawn.rotation);
}

// Frames lie left to right, top to bottom; their size is given for the 1x sheet.
void drawSprite(const DrawnObject& drawn, const Sprite& sprite, const Letterbox& box) {
    if (!sprite.sheet) return;
    const ImageSheet& sheet = *sprite.sheet;
    const Picture& shown = picture(sheet.path);
    if (!shown.texture) return;
    int frameWidth = sheet.frameWidth * shown.factor, frameHeight = sheet.frameHeight * shown.factor;
    if (frameWidth <= 0 || frameHeight <= 0) return;
    int columns = std::max(1, shown.width / frameWidth);
    int index = std::clamp(sprite.frame, 1, std::max(1, sheet.frameCount)) - 1;
    SDL_Rect source{(index % columns) * frameWidth, (index / columns) * frameHeight, frameWidth, frameHeight};
    float width = drawn.width, height = drawn.height;
    if (width == 0 && height == 0) { // a sprite not given a size shows its frame at 1x
        width = static_cast<float>(sheet.frameWidth) * sprite.xScale;
        height = static_cast<float>(sheet.frameHeight) * sprite.yScale;
    }
    copyTexture(shown, &source, outputRect(box, drawn.x, drawn.y, width, height), drawn.alpha,
                drawn.rotation);
}

} // namespace

namespace detail {

void pictureNamed(const std::string& path) {
    if (!sdl::renderer()) return;
    Picture& named = g_pictures[path]; // the node the first draw will use anyway
    if (named.reported || named.texture) return;
    if (!isFile(assetsDir() / choosePicture(assetsDir(), path, displayScale()).path)) tellMissing(named, path);
}

} // namespace detail

namespace sdl {

void drawStage(const Letterbox& box) {
    SDL_Renderer* output = renderer();
    SDL_RenderSetClipRect(output, nullptr);
    SDL_SetRenderDrawColor(output, 0, 0, 0, 255);
    SDL_RenderClear(output);
    // Objects parked outside the design space must not show in the bands.
    const ContentConfig& content = contentConfig();
    SDL_Rect designSpace{static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                         static_cast<int>(std::lround(content.width * box.scale)),
                         static_cast<int>(std::lround(content.height * box.scale))};
    SDL_RenderSetClipRect(output, &designSpace);
    // One reference captured: the visitor fits in std::function without a heap block.
    forEachDrawn([&box](const DrawnObject& drawn) {
        switch (drawn.object->kind) {
        case Kind::Image:
            drawImage(drawn, static_cast<const Image&>(*drawn.object), box);
            break;
        case Kind::Sprite:
            drawSprite(drawn, static_cast<const Sprite&>(*drawn.object), box);
            break;
        case Kind::Text:
            drawText(drawn, static_cast<const Text&>(*drawn.object), box);
            break;
        case Kind::Group:
            break;
        }
    });
    SDL_RenderSetClipRect(output, nullptr);
    endTextFrame();
}

void forgetPictureFiles() { g_pictures.clear(); }

void stopPictures() {
    for (auto& [file, loaded] : g_textures)
        if (loaded.texture) SDL_DestroyTexture(loaded.texture);
    g_textures.clear();
    g_pictures.clear();
    if (g_screenshotTarget) SDL_DestroyTexture(g_screenshotTarget);
    g_screenshotTarget = nullptr;
}

} // namespace sdl

std::filesystem::path resolvePicture(const std::string& path) {
    return assetsDir() / choosePicture(assetsDir(), path, displayScale()).path;
}

void drawFrame() {
    SDL_Renderer* output = sdl::renderer();
    if (!output) return;
    SDL_SetRenderTarget(output, nullptr);
    sdl::drawStage(sdl::outputLetterbox());
    SDL_RenderPresent(output);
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
