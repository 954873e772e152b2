// Lettering: the words on buttons, headings and the title, set with the DejaVu
// faces (found through fontconfig; they carry Cyrillic) and laid over the
// SVG-drawn shapes. A label is shrunk until it fits its box, on two lines if it may.
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "make-assets.h"

namespace assets {

namespace {

// Puts words onto pictures in two steps: fitLettering finds the largest size and the line breaks
// at which a label fits its box, and drawLettering renders that result at a given picture scale.
// Plain labels are rendered a line at a time, hand lettering glyph by glyph with small turns and
// lifts. startFonts must run first, since it fills the table of open fonts that both steps share
// under one lock, and stopFonts empties it again. Failures in finding, opening or rendering a font
// come out as AssetError.
struct FaceWanted {
    Face face;
    // The name faceByName() looks up; it also appears in the error messages.
    const char* name;
    const char* family;
    int weight, slant, width;
};

const FaceWanted kFaces[] = {
    {Face::Serif, "serif", "DejaVu Serif", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, FC_WIDTH_NORMAL},
    {Face::SerifBold, "serif-bold", "DejaVu Serif", FC_WEIGHT_BOLD, FC_SLANT_ROMAN, FC_WIDTH_NORMAL},
    {Face::SerifItalic, "serif-italic", "DejaVu Serif", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC, FC_WIDTH_NORMAL},
    {Face::SerifBoldItalic, "serif-bold-italic", "DejaVu Serif", FC_WEIGHT_BOLD, FC_SLANT_ITALIC, FC_WIDTH_NORMAL},
    {Face::SerifCondensed, "serif-condensed", "DejaVu Serif", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, FC_WIDTH_SEMICONDENSED},
    {Face::SerifCondensedBold, "serif-condensed-bold", "DejaVu Serif", FC_WEIGHT_BOLD, FC_SLANT_ROMAN,
     FC_WIDTH_SEMICONDENSED},
    {Face::SansBold, "sans-bold", "DejaVu Sans", FC_WEIGHT_BOLD, FC_SLANT_ROMAN, FC_WIDTH_NORMAL},
};

// SDL_ttf shares one FreeType library between fonts, so all setting of words
// goes through this lock; it is a small part of the run beside drawing SVG.
std::mutex gTextLock;
// One open font per face. font() changes its size in place, so a size holds only until the next
// font() call for that face; the lock must therefore cover a whole fit or draw, not single calls.
std::map<Face, TTF_Font*> gFonts;

// Asks fontconfig for its best match and then checks the answer, because FcFontMatch offers the
// nearest font it has when the wanted one is not installed.
fs::path findFace(const FaceWanted& wanted) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.family));
    FcPatternAddInteger(pattern, FC_WEIGHT, wanted.weight);
    FcPatternAddInteger(pattern, FC_SLANT, wanted.slant);
    FcPatternAddInteger(pattern, FC_WIDTH, wanted.width);
    // Both substitutions must come before FcFontMatch, which expects a pattern already completed
    // with the configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) throw AssetError(std::string("fontconfig finds no font for ") + wanted.name);

    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int weight = 0, slant = 0, width = 0;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetInteger(match, FC_WIDTH, 0, &width);
    // The strings belong to `match`, so they are copied before it is destroyed.
    std::string found = file ? reinterpret_cast<const char*>(file) : "";
    std::string foundFamily = family ? reinterpret_cast<const char*>(family) : "";
    FcPatternDestroy(match);
    // A look-alike would change every label's width; better to stop and say so.
    bool bold = weight >= FC_WEIGHT_BOLD, wantedBold = wanted.weight >= FC_WEIGHT_BOLD;
    // The family is compared as a prefix, so a family reported as "DejaVu Serif Condensed" still
    // passes for "DejaVu Serif"; the width then tells the two apart. Weight counts only as bold or
    // not bold, while slant and width must be equal.
    bool right = foundFamily.rfind(wanted.family, 0) == 0 && bold == wantedBold && slant == wanted.slant &&
                 width == wanted.width;
    if (found.empty() || !right)
        throw AssetError(std::string("the DejaVu face for ") + wanted.name + " is missing (fontconfig offers " +
                         foundFamily + " " + found + "); install fonts-dejavu-core");
    return found;
}

// Call with gTextLock held. The returned font stays owned by gFonts, and a face that startFonts()
// has not opened makes at() throw.
TTF_Font* font(Face face, int pixels) {
    TTF_Font* f = gFonts.at(face);
    // SDL_ttf sizes are points at 72 dpi, so a point is a pixel.
    if (TTF_SetFontSize(f, pixels) != 0) throw AssetError(std::string("font size: ") + TTF_GetError());
    return f;
}

int textWidth(TTF_Font* f, const std::string& words) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, words.c_str(), &w, &h) != 0) throw AssetError(std::string("measuring words: ") + TTF_GetError());
    return w;
}

std::vector<std::string> splitWords(const std::string& words) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < words.size()) {
        size_t space = words.find(' ', at);
        if (space == std::string::npos) space = words.size();
        // Leading, trailing and repeated spaces yield no empty words: " a  b" becomes "a" and "b".
        if (space > at) out.push_back(words.substr(at, space - at));
        at = space + 1;
    }
    return out;
}

// Joins the words from `from` up to but not including `to`, so the same cut index ends one line
// and starts the next.
std::string joinWords(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// The break that makes the longer of the two lines shortest.
std::vector<std::string> balancedTwoLines(TTF_Font* f, const std::vector<std::string>& words, int& widest) {
    std::vector<std::string> best;
    // Wider than any real line, so the first cut is always taken. With fewer than two words the
    // loop does not run and this value stays, with no lines returned; fitLettering checks the word
    // count beforehand.
    widest = 1 << 30;
    for (size_t cut = 1; cut < words.size(); ++cut) {
        std::string a = joinWords(words, 0, cut), b = joinWords(words, cut, words.size());
        int w = std::max(textWidth(f, a), textWidth(f, b));
        // Strictly less, so the earliest of equally good cuts wins. For word widths 30, 50 and 20,
        // leaving out the spaces, cut 1 gives 70 and cut 2 gives 80, so the break falls after the
        // first word.
        if (w < widest) {
            widest = w;
            best = {a, b};
        }
    }
    return best;
}

std::vector<Uint32> codepoints(const std::string& utf8) {
    std::vector<Uint32> out;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many continuation bytes follow; the input is taken to be valid
        // UTF-8.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // Keeps only the lead byte's payload bits, 5, 4 or 3 of them for 1, 2 or 3 further bytes.
        // The bytes D0 92 give 0x10, then 0x10 << 6 | 0x12 = 0x412, the Cyrillic "В".
        Uint32 cp = extra == 0 ? c : c & (0x3Fu >> extra);
        // The bound on size() keeps a sequence cut off at the end of the string from being read
        // past it.
        for (int k = 1; k <= extra && i + static_cast<size_t>(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3Fu);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// A glyph turned about its centre, sampled bilinearly, on a surface grown to hold it.
Surface turned(SDL_Surface* glyph, float degrees) {
    // RGBA32 means the bytes R, G, B, A in memory whatever the machine's byte order, so channel 3
    // below is the alpha.
    Surface src(SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0));
    if (!src) throw AssetError(std::string("glyph: ") + SDL_GetError());
    float rad = degrees * 3.14159265f / 180.0f, c = std::cos(rad), s = std::sin(rad);
    int w = src->w, h = src->h;
    // The diagonal is the most a glyph can span at any angle, and 2 pixels are added as a margin:
    // 30 x 40 gives a square of 52.
    int side = static_cast<int>(std::ceil(std::hypot(static_cast<float>(w), static_cast<float>(h)))) + 2;
    Surface out = blankSurface(side, side);
    float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2, ox = static_cast<float>(side) / 2;
    SDL_LockSurface(src.get());
    SDL_LockSurface(out.get());
    // Outside the glyph everything reads as transparent, which lets the edges fade out and spares
    // the sampling loop its own bounds checks.
    auto at = [&](int x, int y, int ch) -> float {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        return static_cast<float>(static_cast<const Uint8*>(src->pixels)[y * src->pitch + x * 4 + ch]);
    };
    for (int y = 0; y < side; ++y) {
        auto* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < side; ++x) {
            float dx = static_cast<float>(x) + 0.5f - ox, dy = static_cast<float>(y) + 0.5f - ox;
            // Goes backwards, from each output pixel to its place in the glyph, so the turned
            // picture has no holes. The half pixels convert between a pixel's index and its
            // centre.
            float sx = c * dx + s * dy + cx - 0.5f, sy = -s * dx + c * dy + cy - 0.5f;
            int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
            // The weights add up to 1: fx 0.25 and fy 0.5 give 0.375, 0.125, 0.375 and 0.125.
            float wts[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
            float a = 0, rgb[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // Colour is summed weighted by alpha and divided by the total alpha below;
                // otherwise transparent neighbours would darken the rim of the letter.
                float pa = at(xs[k], ys[k], 3) * wts[k];
                a += pa;
                for (int ch = 0; ch < 3; ++ch) rgb[ch] += at(xs[k], ys[k], ch) * pa;
            }
            // Nothing of the glyph reaches this pixel, and the division below would be by zero.
            if (a <= 0.0f) continue;
            for (int ch = 0; ch < 3; ++ch) row[x * 4 + ch] = static_cast<Uint8>(std::clamp(rgb[ch] / a, 0.0f, 255.0f));
            row[x * 4 + 3] = static_cast<Uint8>(std::clamp(a, 0.0f, 255.0f));
        }
    }
    SDL_UnlockSurface(out.get());
    SDL_UnlockSurface(src.get());
    return out;
}

// Renders with the font's outline widened by `rim` pixels (0: the plain letters);
// the result is 2 * rim larger each way and centred where the plain letters are.
template <typename Render>
Surface rendered(TTF_Font* f, int rim, Render render) {
    if (rim > 0) TTF_SetFontOutline(f, rim);
    Surface s(render());
    if (rim > 0) TTF_SetFontOutline(f, 0);
    if (!s) throw AssetError(std::string("lettering: ") + TTF_GetError());
    return s;
}

// One line of hand lettering in `solid`, each letter turned and lifted by the
// same draw of the seed on every pass, so a halo pass and the ink pass agree.
void drawHandLine(SDL_Surface* picture, TTF_Font* f, const Lettering& l, SDL_Color solid, float opacity, int rim,
                  const std::string& line, float left, float top) {
    std::mt19937 random(l.seed);
    std::uniform_real_distribution<float> wobble(-1.0f, 1.0f);
    float em = static_cast<float>(TTF_FontHeight(f)) / 1.164f;
    float pen = left;
    Uint32 previous = 0;
    for (Uint32 cp : codepoints(line)) {
        if (previous) pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, previous, cp));
        previous = cp;
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        float angle = 6.0f * wobble(random);
        float lift = 0.06f * em * wobble(random);
        if (cp != ' ') {
            auto render = [&] { return TTF_RenderGlyph32_Blended(f, cp, solid); };
            Surface glyph = rendered(f, 0, render);
            // The rim is centred on the plain letter, which places the letter.
            const float centreX = pen + static_cast<float>(glyph->w) / 2;
            const float centreY = top + lift + static_cast<float>(glyph->h) / 2;
            Surface drawn = rim > 0 ? rendered(f, rim, render) : std::move(glyph);
            Surface t = turned(drawn.get(), angle);
            compositeOver(picture, t.get(), static_cast<int>(std::lround(centreX - static_cast<float>(t->w) / 2)),
                          static_cast<int>(std::lround(centreY - static_cast<float>(t->h) / 2)), opacity);
        }
        pen += static_cast<float>(advance);
    }
}

void drawLine(SDL_Surface* picture, TTF_Font* f, const Lettering& l, SDL_Color colour, int rim, const std::string& line,
              float left, float top) {
    const float opacity = static_cast<float>(colour.a) / 255.0f;
    colour.a = 255; // the colour's own alpha is applied when the words are laid on
    if (l.hand) {
        drawHandLine(picture, f, l, colour, opacity, rim, line, left, top);
        return;
    }
    Surface words = rendered(f, rim, [&] { return TTF_RenderUTF8_Blended(f, line.c_str(), colour); });
    compositeOver(picture, words.get(), static_cast<int>(std::lround(left)) - rim,
                  static_cast<int>(std::lround(top)) - rim, opacity);
}

} // namespace

// Exact match, case included. It reads only the fixed table, so it works before startFonts() too.
Face faceByName(const std::string& name) {
    for (const auto& f : kFaces)
        if (name == f.name) return f.face;
    throw AssetError("unknown font face \"" + name + "\"");
}

void startFonts() {
    if (!FcInit()) throw AssetError("fontconfig does not start");
    if (TTF_Init() != 0) throw AssetError(std::string("SDL_ttf: ") + TTF_GetError());
    for (const auto& wanted : kFaces) {
        fs::path file = findFace(wanted);
        // The 40 is only a starting size; font() sets the real one before each use.
        TTF_Font* f = TTF_OpenFont(file.string().c_str(), 40);
        if (!f) throw AssetError("cannot open " + file.string() + ": " + TTF_GetError());
        // Hinting and kerning are set once on the shared font, so measuring and drawing work with
        // the same settings.
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(f, 1);
        gFonts[wanted.face] = f;
    }
}

// Takes no lock, so no lettering may still be under way. Fonts are closed before TTF_Quit, and the
// table is cleared so that no closed font can be handed out.
void stopFonts() {
    for (auto& [face, f] : gFonts) TTF_CloseFont(f);
    gFonts.clear();
    TTF_Quit();
    FcFini(); // gives back fontconfig's caches, so that a leak check sees only our own
}

LetteringFit fitLettering(const Lettering& l) {
    std::lock_guard lock(gTextLock);
    // Measured at 4x, the finest variant, so rounding in the small sizes cannot
    // tip a label over its box; every variant then uses the same size and lines.
    constexpr int kMeasure = 4;
    // The box is scaled like the font: 200 x 50 becomes 800 x 200, and hand lettering may fill
    // only 736 of that width.
    const float boxWidth = l.width * kMeasure, boxHeight = l.height * kMeasure;
    const float handSlack = l.hand ? 0.92f : 1.0f; // turned letters need a little room
    std::vector<std::string> words = splitWords(l.words);
    LetteringFit fit;
    // Goes down from the largest size and tries one line before two at each, so two lines at a
    // larger size win over one line at a smaller size.
    for (int size = l.maxSize; size >= 8; --size) {
        TTF_Font* f = font(l.face, size * kMeasure);
        float lineHeight = static_cast<float>(TTF_FontHeight(f));
        if (static_cast<float>(textWidth(f, l.words)) <= boxWidth * handSlack && lineHeight <= boxHeight) {
            fit.size = size;
            fit.lines = {l.words};
            return fit;
        }
        if (l.maxLines >= 2 && words.size() >= 2) {
            int widest = 0;
            auto lines = balancedTwoLines(f, words, widest);
            // Two lines and the one gap between them; lineGap is a fraction of the font size, so
            // 0.1 at size 20 is 8 of the 4x pixels.
            float height = 2 * lineHeight + l.lineGap * static_cast<float>(size * kMeasure);
            if (static_cast<float>(widest) <= boxWidth * handSlack && height <= boxHeight) {
                fit.size = size;
                fit.lines = lines;
                return fit;
            }
        }
    }
    // Nothing fitted, or maxSize was below 8. The label is kept on one line at size 8, where it
    // may run over its box, and `fits` tells the caller.
    fit.size = 8;
    fit.lines = {l.words};
    fit.fits = false;
    return fit;
}

void drawLettering(SDL_Surface* picture, const Lettering& l, const LetteringFit& fit, int scale) {
    std::lock_guard lock(gTextLock);
    TTF_Font* f = font(l.face, fit.size * scale);
    const float k = static_cast<float>(scale);
    float lineHeight = static_cast<float>(TTF_FontHeight(f));
    float gap = l.lineGap * static_cast<float>(fit.size) * k;
    float total = static_cast<float>(fit.lines.size()) * lineHeight +
                  static_cast<float>(fit.lines.size() - 1) * gap;
    const int rim = static_cast<int>(std::lround(l.haloWidth * k));
    // The halo of every line first, then the ink, so no letter's rim covers a neighbour's ink.
    for (bool ink : {false, true}) {
        if (!ink && (rim <= 0 || l.halo.a == 0)) continue;
        float top = l.y * k + (l.height * k - total) / 2;
        for (const auto& line : fit.lines) {
            float width = static_cast<float>(textWidth(f, line));
            float left = l.x * k + l.align * (l.width * k - width);
            drawLine(picture, f, l, ink ? l.ink : l.halo, ink ? 0 : rim, line, left, top);
            top += lineHeight + gap;
        }
    }
}

} // namespace assets
