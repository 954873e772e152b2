// What the asset tests share: where the generated set lies, and pictures
// loaded as plain RGBA pixels to measure.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace asset_tests {

inline std::filesystem::path assetsDir() { return std::filesystem::path(CROSSROADS_BINARY_DIR) / "assets"; }

// "img/a/b.png" at scale 2 -> "img/a/b@2x.png".
inline std::filesystem::path variant(const std::string& name, int scale) {
    if (scale == 1) return name;
    std::filesystem::path p = name;
    return p.replace_filename(p.stem().string() + "@" + std::to_string(scale) + "x" + p.extension().string());
}

struct Rgba {
    double r, g, b, a; // 0..1
};

inline double luminance(double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// How far apart two colours are, alpha included (0 the same, about 2 the farthest).
inline double distance(const Rgba& a, const Rgba& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b) +
                     (a.a - b.a) * (a.a - b.a));
}

// WCAG contrast ratio of two relative luminances.
inline double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels; // RGBA, row after row

    Rgba at(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
    }
    // The mean colour of a rectangle, straight (not weighted by alpha).
    Rgba mean(int x0, int y0, int x1, int y1) const {
        Rgba sum{0, 0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgba c = at(x, y);
                sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.a += c.a;
            }
        double n = static_cast<double>(x1 - x0) * (y1 - y0);
        return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
    }
};

inline std::optional<Picture> loadPicture(const std::filesystem::path& file) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    Picture p;
    p.width = s->w;
    p.height = s->h;
    p.pixels.resize(static_cast<size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&p.pixels[static_cast<size_t>(y) * s->w * 4], static_cast<unsigned char*>(s->pixels) + y * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return p;
}

inline std::optional<Picture> loadAsset(const std::string& name, int scale = 1) {
    return loadPicture(assetsDir() / variant(name, scale));
}

} // namespace asset_tests
