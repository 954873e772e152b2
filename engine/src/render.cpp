// The stage pass: what of the stage can be seen, drawing it back to front into the
// letterbox, presenting a frame only when what it shows has changed, handing the
// pictures that will soon be seen to the decoders, and the screenshot of the
// design space.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

#include "core_internal.h"
#include "engine/console.h"
#include "sdl_platform.h"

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

Uint8 alphaByte(float alpha) { return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)); }

// A drawn box (centre and size in design units) in output pixels.
SDL_FRect outputRect(const Letterbox& box, float x, float y, float width, float height) {
    return {box.left + (x - width / 2) * box.scale, box.top + (y - height / 2) * box.scale, width * box.scale,
            height * box.scale};
}

// A negative size (a scale of -1) mirrors the picture about its centre.
void copyTexture(const sdl::PictureTexture& picture, const SDL_Rect* source, SDL_FRect target, float alpha,
                 float rotation) {
    SDL_Texture* texture = picture.texture;
    int flip = SDL_FLIP_NONE;
    if (target.w < 0) target.x += target.w, target.w = -target.w, flip |= SDL_FLIP_HORIZONTAL;
    if (target.h < 0) target.y += target.h, target.h = -target.h, flip |= SDL_FLIP_VERTICAL;
    Uint8 alphaMod = alphaByte(alpha);
    // An opaque picture, unfaded and unturned, covers what lies behind it: a plain
    // copy, many times faster than blending on the software renderer. A turned
    // one has see-through corners.
    bool cover = picture.opaque && alphaMod == 255 && rotation == 0;
    ++(cover ? g_counts.copied : g_counts.blended);
    SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alphaMod);
    if (rotation == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl::renderer(), texture, source, &target);
    else
        SDL_RenderCopyExF(sdl::renderer(), texture, source, &target, rotation, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
}

void drawImage(const DrawnObject& drawn, const std::string& path, const Letterbox& box) {
    const sdl::PictureTexture& shown = sdl::pictureNow(path);
    if (!shown.texture) return;
    copyTexture(shown, nullptr, outputRect(box, drawn.x, drawn.y, drawn.width, drawn.height), drawn.alpha,
                drawn.rotation);
}

// Frames lie left to right, top to bottom; their size is given for the 1x sheet.
void drawSprite(const DrawnObject& drawn, const Sprite& sprite, const Letterbox& box) {
    const ImageSheet& sheet = *sprite.sheet;
    const sdl::PictureTexture& shown = sdl::pictureNow(sheet.path);
    if (!shown.texture) return;
    int frameWidth = sheet.frameWidth * shown.factor, frameHeight = sheet.frameHeight * shown.factor;
    if (frameWidth <= 0 || frameHeight <= 0) return;
    int columns = std::max(1, shown.width / frameWidth);
    int index = std::clamp(sprite.frame, 1, std::max(1, sheet.frameCount)) - 1;
    SDL_Rect source{(index % columns) * frameWidth, (index / columns) * frameHeight, frameWidth, frameHeight};
    float width = drawn.width, height = drawn.height;
    spriteSize(sprite, width, height);
    copyTexture(shown, &source, outputRect(box, drawn.x, drawn.y, width, height), drawn.alpha, drawn.rotation);
}

// ---- What the frame shows, in one number -------------------------------------------------

// FNV-1a over the bytes of everything a frame draws from: two frames with the same
// print show the same pixels.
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

std::uint64_t g_presentedPrint = 0;
bool g_presentedAny = false;

std::uint64_t framePrint(const Letterbox& box) {
    Print print;
    print.add(box.scale), print.add(box.left), print.add(box.top);
    print.add(displayScale());
    // One reference captured: the visitor fits in std::function without a heap block.
    forEachDrawn([&print](const DrawnObject& drawn) {
        const DisplayObject& object = *drawn.object;
        if (object.kind != Kind::Text && !seenPicture(drawn)) return;
        print.add(&object);
        print.add(drawn.x), print.add(drawn.y), print.add(drawn.width), print.add(drawn.height);
        print.add(drawn.alpha), print.add(drawn.rotation), print.add(object.xScale), print.add(object.yScale);
        switch (object.kind) {
        case Kind::Image:
            print.add(std::string_view(static_cast<const Image&>(object).path));
            break;
        case Kind::Sprite: {
            const auto& sprite = static_cast<const Sprite&>(object);
            print.add(sprite.sheet.get()), print.add(sprite.frame);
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
    });
    return print.value;
}

// ---- Looking ahead -----------------------------------------------------------------------

// Walks the stage as it may look soon: every object also where its running tweens
// will leave it, and the scene being changed to as if its fade had ended. The
// pictures found inside the design space go to the decoders.
void foreseeGroup(const Group& group, float originX, float originY) {
    const Group* coming = detail::comingView();
    for (std::size_t i = 0; i < group.children.size(); ++i) {
        const DisplayObject& object = *group.children[i];
        const TweenTo end = detail::tweenEnd(object);
        const bool comesIn = &object == coming;
        if (!(object.alpha > 0) && !(end.alpha.value_or(0) > 0) && !comesIn) continue;
        const float x = originX + object.x, y = originY + object.y;
        if (object.kind == Kind::Group) {
            foreseeGroup(static_cast<const Group&>(object), x, y);
            continue;
        }
        const std::string* path = nullptr;
        float width = object.width * object.xScale, height = object.height * object.yScale;
        if (object.kind == Kind::Image) {
            path = &static_cast<const Image&>(object).path;
        } else if (object.kind == Kind::Sprite) {
            const auto& sprite = static_cast<const Sprite&>(object);
            if (!sprite.sheet) continue;
            spriteSize(sprite, width, height);
            path = &sprite.sheet->path;
        }
        if (!path) continue;
        const bool now = sdl::inDesignSpace(x, y, width, height, object.rotation);
        const bool later = sdl::inDesignSpace(originX + end.x.value_or(object.x), originY + end.y.value_or(object.y),
                                         end.width.value_or(object.width) * object.xScale,
                                         end.height.value_or(object.height) * object.yScale,
                                         end.rotation.value_or(object.rotation));
        if (now || later) sdl::foreseePicture(*path);
    }
}

void foreseeStage() {
    const Group& root = stage();
    if (root.alpha > 0) foreseeGroup(root, root.x, root.y);
}

} // namespace

const FrameCounts& frameCounts() { return g_counts; }

void prepareFrame() {
    if (!sdl::renderer()) return;
    foreseeStage();
    sdl::uploadDecoded(kUploadBytesPerFrame);
}

namespace sdl {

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
    const ContentConfig& content = contentConfig();
    SDL_Rect designSpace{static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                         static_cast<int>(std::lround(content.width * box.scale)),
                         static_cast<int>(std::lround(content.height * box.scale))};
    SDL_RenderSetClipRect(output, &designSpace);
    // Everything this frame shows goes to the decoders first, so that its pictures
    // decode side by side while the first of them is awaited.
    foreseeStage();
    forEachDrawn([&box](const DrawnObject& drawn) {
        if (drawn.object->kind == Kind::Text) {
            drawText(drawn, static_cast<const Text&>(*drawn.object), box);
            return;
        }
        const std::string* path = seenPicture(drawn);
        if (!path) return;
        if (drawn.object->kind == Kind::Image) drawImage(drawn, *path, box);
        else drawSprite(drawn, static_cast<const Sprite&>(*drawn.object), box);
    });
    SDL_RenderSetClipRect(output, nullptr);
    endTextFrame();
}

void stopDrawing() {
    stopPictures();
    if (g_screenshotTarget) SDL_DestroyTexture(g_screenshotTarget);
    g_screenshotTarget = nullptr;
    g_presentedAny = false;
}

} // namespace sdl

void drawFrame() {
    SDL_Renderer* output = sdl::renderer();
    if (!output) return;
    SDL_SetRenderTarget(output, nullptr);
    const Letterbox box = sdl::outputLetterbox();
    sdl::drawStage(box);
    SDL_RenderPresent(output);
    ++g_counts.presented;
    g_presentedPrint = framePrint(box);
    g_presentedAny = true;
}

bool drawFrameIfChanged() {
    if (!sdl::renderer()) return false;
    if (g_presentedAny && framePrint(sdl::outputLetterbox()) == g_presentedPrint) return false;
    drawFrame();
    return true;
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
