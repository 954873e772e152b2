// Files, SVG templates and surfaces: the plumbing every picture of the
// placeholder set goes through, from template text to the saved variants.
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/files.h"
#include "make-assets.h"

namespace assets {

// Through the game's own bounded reader: a pipe or a link to a device at a
// source's name fails at once instead of holding the build up.
std::string readText(const fs::path& file) {
    auto whole = engine::files::readWholeUpTo(file, kFileLimit);
    if (whole.status == engine::files::WholeFile::Status::Unreadable)
        throw AssetError("cannot read " + file.string() + " as a regular file");
    if (whole.status == engine::files::WholeFile::Status::TooLarge)
        throw AssetError(file.string() + " is larger than " + std::to_string(kFileLimit) + " bytes");
    return std::move(whole.contents);
}

// Parse errors are rethrown with the file's name in front, since the JSON library does not know
// it. An unreadable file already throws from readText.
json readJson(const fs::path& file) {
    try {
        return json::parse(readText(file));
    } catch (const json::exception& e) {
        throw AssetError(file.string() + ": " + e.what());
    }
}

// Locks the list, so jobs on several threads may warn at the same time.
void Tally::warn(const std::string& text) {
    std::lock_guard lock(mutex);
    warnings.push_back(text);
}

// ---- SVG templates -----------------------------------------------------------

std::string fillTemplate(const std::string& svg, const Values& values, const std::string& what) {
    std::string out;
    out.reserve(svg.size() + 256);
    size_t at = 0;
    while (true) {
        size_t open = svg.find("{{", at);
        if (open == std::string::npos) break;
        size_t close = svg.find("}}", open);
        if (close == std::string::npos) throw AssetError(what + ": unclosed {{ in template");
        // The key is taken exactly as written, spaces included, so "{{W}}" and "{{ W }}" are
        // different parameters.
        std::string key = svg.substr(open + 2, close - open - 2);
        auto value = values.find(key);
        if (value == values.end()) throw AssetError(what + ": template parameter " + key + " not given");
        out.append(svg, at, open - at);
        out += value->second;
        // Searching resumes after the placeholder in the source, so inserted text is not scanned.
        // Values that hold placeholders need another call on the result.
        at = close + 2;
    }
    out.append(svg, at, std::string::npos);
    return out;
}

// Returns what lies inside the group, without its own tags, so attributes on that tag such as a
// transform are not carried over.
std::string svgPart(const std::string& svg, const std::string& id, const std::string& what) {
    // The id has to be the first attribute, one space after "<g". The closing quote keeps "eye"
    // from matching "eyes".
    std::string opening = "<g id=\"" + id + "\"";
    size_t start = svg.find(opening);
    if (start == std::string::npos) throw AssetError(what + ": no part \"" + id + "\"");
    size_t body = svg.find('>', start);
    if (body == std::string::npos) throw AssetError(what + ": part \"" + id + "\" is not closed");
    ++body;
    // Count nested groups so that a part may hold groups of its own.
    int depth = 1;
    size_t at = body;
    while (depth > 0) {
        size_t nextOpen = svg.find("<g", at);
        size_t nextClose = svg.find("</g>", at);
        if (nextClose == std::string::npos) throw AssetError(what + ": part \"" + id + "\" is not closed");
        // The character after "<g" tells a group from other tags that begin with g, such as
        // <glyph>. For a part holding one inner group the depth goes 1, 2, 1, 0, and the text up
        // to the last "</g>" is returned.
        bool opensGroup = nextOpen != std::string::npos && nextOpen < nextClose &&
                          (svg[nextOpen + 2] == ' ' || svg[nextOpen + 2] == '>');
        if (opensGroup) {
            ++depth;
            at = nextOpen + 2;
        } else {
            --depth;
            if (depth == 0) return svg.substr(body, nextClose - body);
            at = nextClose + 4;
        }
    }
    return {};
}

// Fixed two decimals, then trimmed: 12.50 gives "12.5" and 3.00 gives "3". The decimal point stops
// the trimming, so 100.00 keeps the zeros of "100". A tiny negative such as -0.001 ends as "-0"
// and is written as "0".
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    // snprintf follows the C locale, which the generator never changes; trim the zeros.
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// ---- Surfaces ----------------------------------------------------------------

Surface blankSurface(int width, int height) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) throw AssetError(std::string("cannot make a surface: ") + SDL_GetError());
    SDL_FillRect(s.get(), nullptr, 0);
    return s;
}

Surface renderSvg(const std::string& svg, int width, int height, int scale, const std::string& what) {
    // SDL reads straight from the string's memory without copying it, so svg has to stay unchanged
    // until the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    // The document is drawn at 1x; asking for an exact multiple keeps nanosvg's
    // scale a whole number, so the picture comes out at exactly that size.
    Surface raw(IMG_LoadSizedSVG_RW(rw, width * scale, height * scale));
    // The loader leaves the stream open. Closing it before the check frees it on failure as well.
    SDL_RWclose(rw);
    if (!raw) throw AssetError(what + ": SVG not drawn: " + SDL_GetError());
    // SDL_image keeps the document's proportions when it fits the asked size, so a 100 x 50
    // drawing requested at 200 x 200 comes back as 200 x 100. This check refuses it.
    if (raw->w != width * scale || raw->h != height * scale)
        throw AssetError(what + ": SVG drew " + std::to_string(raw->w) + "x" + std::to_string(raw->h) +
                         " instead of " + std::to_string(width * scale) + "x" + std::to_string(height * scale) +
                         " (its width and height must be the drawn size)");
    if (raw->format->format == SDL_PIXELFORMAT_RGBA32) return raw;
    Surface converted(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) throw AssetError(what + ": " + SDL_GetError());
    return converted;
}

// Source-over blending with straight alpha. Only src is converted when its format differs; dst
// must already be RGBA32. Opacity scales the source's alpha.
void compositeOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, float opacity) {
    Surface own;
    if (src->format->format != SDL_PIXELFORMAT_RGBA32) {
        own.reset(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0));
        if (!own) throw AssetError(std::string("cannot convert lettering: ") + SDL_GetError());
        src = own.get();
    }
    // Clips to the destination. With x = -5 drawing starts at column 0 and reads the source from
    // column 5; without any overlap the loops do not run.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
    SDL_LockSurface(dst);
    SDL_LockSurface(src);
    for (int py = y0; py < y1; ++py) {
        auto* d = static_cast<Uint8*>(dst->pixels) + py * dst->pitch + x0 * 4;
        auto* s = static_cast<const Uint8*>(src->pixels) + (py - y) * src->pitch + (x0 - x) * 4;
        for (int px = x0; px < x1; ++px, d += 4, s += 4) {
            float sa = static_cast<float>(s[3]) / 255.0f * opacity;
            // Besides saving work, this keeps oa above zero for the division below when both
            // pixels are transparent.
            if (sa <= 0.0f) continue;
            float da = static_cast<float>(d[3]) / 255.0f;
            float oa = sa + da * (1.0f - sa);
            for (int c = 0; c < 3; ++c) {
                // Colours are stored without their alpha multiplied in, hence the division. A
                // source of 200 over 100, both half opaque, gives oa = 0.75 and (100 + 25) / 0.75,
                // about 167.
                float mixed = (static_cast<float>(s[c]) * sa + static_cast<float>(d[c]) * da * (1.0f - sa)) / oa;
                d[c] = static_cast<Uint8>(std::lround(std::clamp(mixed, 0.0f, 255.0f)));
            }
            d[3] = static_cast<Uint8>(std::lround(oa * 255.0f));
        }
    }
    SDL_UnlockSurface(src);
    SDL_UnlockSurface(dst);
}

fs::path variantName(const fs::path& name, int scale) {
    if (scale == 1) return name;
    fs::path out = name;
    out.replace_filename(name.stem().string() + "@" + std::to_string(scale) + "x" + name.extension().string());
    return out;
}

void savePicture(SDL_Surface* surface, const fs::path& file) {
    // Shared by all calls, so threads create folders one at a time. It is released before
    // encoding, which lets the slow part run in parallel.
    static std::mutex folders;
    {
        std::lock_guard lock(folders);
        fs::create_directories(file.parent_path());
    }
    int failed;
    if (file.extension() == ".jpg") {
        // JPEG keeps no alpha: lay the picture on paper first so that any soft
        // edge turns cream, never black.
        Surface ground = blankSurface(surface->w, surface->h);
        SDL_FillRect(ground.get(), nullptr, SDL_MapRGBA(ground->format, 245, 238, 223, 255));
        compositeOver(ground.get(), surface, 0, 0);
        failed = IMG_SaveJPG(ground.get(), file.string().c_str(), 90);
    } else {
        failed = IMG_SavePNG(surface, file.string().c_str());
    }
    // Both savers return zero on success.
    if (failed) throw AssetError("cannot write " + file.string() + ": " + SDL_GetError());
}

void savePictureVariants(Context& ctx, const fs::path& name, const std::vector<int>& scales,
                         const std::function<Surface(int scale)>& draw) {
    int baseWidth = 0, baseHeight = 0;
    for (int scale : scales) {
        Surface picture = draw(scale);
        // The first scale in the list sets the 1x size that the others must be exact multiples of:
        // after 300 x 80 at 1x, the 2x variant has to be 600 x 160.
        if (scale == scales.front()) {
            baseWidth = picture->w / scale;
            baseHeight = picture->h / scale;
        }
        if (picture->w != baseWidth * scale || picture->h != baseHeight * scale)
            throw AssetError(name.string() + ": variants of different shapes");
        savePicture(picture.get(), ctx.folders.out / variantName(name, scale));
        // Files are counted one per variant, the picture once after the last. If a later scale
        // throws, the variants saved before it stay on disk.
        ++ctx.tally.files;
    }
    ++ctx.tally.pictures;
}

} // namespace assets
