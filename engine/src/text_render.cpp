// Texts: the system's regular and bold sans-serif fonts (found through fontconfig,
// so the Russian lines get a font with Cyrillic), our own word wrap to the text
// box, and one texture per shown text, made again only when its words, its style
// or the scale change. A text about to be seen is laid out ahead on a thread of its
// own, with fonts of its own; the frame thread only turns the result into a texture.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core_internal.h"
#include "word_wrap.h"
#include "engine/console.h"
#include "sdl_platform.h"

namespace engine {

namespace {

// ---- Fonts ----------------------------------------------------------------------------

struct OpenFont {
    bool bold = false;
    int pixels = 0;
    TTF_Font* font = nullptr; // null when the file would not open; not tried again
};
// Each thread that lays words out keeps its own fonts: a font is used by one thread only.
using FontList = std::vector<OpenFont>; // a handful of (bold, size) pairs: a plain list will do

struct Fonts {
    bool started = false;
    std::string regularFile, boldFile;
    FontList open; // the frame thread's
};
Fonts g_fonts;
// FreeType opens and closes font files one at a time, whichever thread asks.
std::mutex g_fontFiles;

std::string matchFontFile(const char* name) {
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* found = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &found) == FcResultMatch && found)
            file = reinterpret_cast<const char*>(found);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// Only the frame thread tells a font that would not open; the layout thread's own
// attempt then falls back to the frame thread, which tells it.
TTF_Font* fontFor(FontList& open, bool bold, int pixels, bool frameThread) {
    for (const OpenFont& font : open)
        if (font.bold == bold && font.pixels == pixels) return font.font;
    const std::string& file = bold ? g_fonts.boldFile : g_fonts.regularFile;
    TTF_Font* font = nullptr;
    std::string error;
    if (!file.empty()) {
        std::lock_guard<std::mutex> hold(g_fontFiles);
        font = TTF_OpenFont(file.c_str(), pixels);
        if (!font) error = TTF_GetError();
    }
    if (!file.empty() && !font && frameThread) console::print("font: could not open " + file + " (" + error + ")");
    open.push_back({bold, pixels, font});
    return font;
}

TTF_Font* fontFor(bool bold, int pixels) { return fontFor(g_fonts.open, bold, pixels, true); }

void closeFonts(FontList& open) {
    std::lock_guard<std::mutex> hold(g_fontFiles);
    for (OpenFont& font : open)
        if (font.font) TTF_CloseFont(font.font);
    open.clear();
}

// ---- Word wrap ------------------------------------------------------------------------

int measure(TTF_Font* font, const std::string& words) {
    int width = 0, height = 0;
    if (words.empty() || TTF_SizeUTF8(font, words.c_str(), &width, &height) != 0) return 0;
    return width;
}

// Fonts measure a paragraph's words as they will be drawn.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int width, std::vector<std::string>& lines) {
    detail::wrapParagraph(
        paragraph, width, [font](const std::string& words) { return measure(font, words); }, lines);
}

// A new line in the words always starts a new line on screen.
void wrapWords(TTF_Font* font, const std::string& words, int width, std::vector<std::string>& lines) {
    lines.clear();
    std::size_t at = 0;
    for (;;) {
        std::size_t end = words.find('\n', at);
        wrapParagraph(font, words.substr(at, end == std::string::npos ? std::string::npos : end - at), width,
                      lines);
        if (end == std::string::npos) break;
        at = end + 1;
    }
}

// The words wrapped to a box `boxPixels` wide (0: no wrapping), with the widest
// line and the height of all lines together, in pixels of `font`.
struct Layout {
    const std::vector<std::string>& lines;
    int widest = 0, contentHeight = 0;
};

Layout layOut(TTF_Font* font, const std::string& words, int boxPixels) {
    thread_local std::vector<std::string> lines; // kept between layouts: a layout is rare, a frame is not
    wrapWords(font, words, boxPixels, lines);
    Layout layout{lines};
    for (const std::string& line : lines) layout.widest = std::max(layout.widest, measure(font, line));
    layout.contentHeight = static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
    return layout;
}

// ---- Words into pixels -------------------------------------------------------------------

// A text's words drawn at a scale, waiting to become its texture.
struct Sheet {
    SDL_Surface* pixels = nullptr;
    int width = 0, height = 0;         // pixels, one per output pixel
    float boxWidth = 0, boxHeight = 0; // design units of the box the texture hangs in
    sdl::WarmBlock block;              // the texture's pixels, made ready by the layout thread (software renderer)
};

void freeSheet(Sheet& sheet) {
    if (sheet.pixels) SDL_FreeSurface(sheet.pixels);
    sheet.pixels = nullptr;
    sdl::dropBlock(sheet.block);
}

int toPixels(float units, float scale) { return static_cast<int>(std::lround(units * scale)); }

// Renders every line on its own and centres it by its own measured width, so no
// trailing space pushes a line off the middle; lines stack from the top of the box.
// False when there is nothing to draw (no font, no words) or no memory for it.
bool drawSheet(FontList& fonts, bool frameThread, const std::string& words, const TextStyle& style, float scale,
               Sheet& drawn) {
    TTF_Font* font = fontFor(fonts, style.bold, std::max(1, toPixels(style.size, scale)), frameThread);
    if (!font || words.empty()) return false;

    int boxPixels = style.boxWidth > 0 ? std::max(1, toPixels(style.boxWidth, scale)) : 0;
    const Layout layout = layOut(font, words, boxPixels);
    const std::vector<std::string>& lines = layout.lines;
    int lineSkip = TTF_FontLineSkip(font);
    int contentHeight = layout.contentHeight;
    int width = std::max(boxPixels, layout.widest);
    int height = style.boxHeight > 0 ? std::min(contentHeight, std::max(1, toPixels(style.boxHeight, scale)))
                                     : contentHeight;
    if (width <= 0 || height <= 0) return false;

    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) return false;
    SDL_Color color{style.color.r, style.color.g, style.color.b, 255};
    int boxLeft = (width - boxPixels) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        int lineWidth = measure(font, line);
        if (lineWidth == 0) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), color);
        if (!rendered) continue;
        int x = (width - lineWidth) / 2;
        if (style.align == Align::Left) x = boxLeft;
        if (style.align == Align::Right) x = boxLeft + boxPixels - lineWidth;
        SDL_Rect at{std::clamp(x, 0, std::max(0, width - lineWidth)), static_cast<int>(i) * lineSkip, 0, 0};
        // Copied, not blended: the sheet is transparent and the lines do not overlap.
        SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(rendered, nullptr, sheet, &at);
        SDL_FreeSurface(rendered);
    }
    drawn.pixels = sheet;
    drawn.width = width;
    drawn.height = height;
    drawn.boxWidth = static_cast<float>(width) / scale;
    drawn.boxHeight = style.boxHeight > 0 ? style.boxHeight : static_cast<float>(contentHeight) / scale;
    return true;
}

// ---- Laying out ahead ------------------------------------------------------------------

// One text's words to lay out on the layout thread. The thread writes `sheet` and
// `drawn` and then sets `step` to Done, all under the lock.
struct Ahead {
    enum class Step { Queued, Working, Done };
    std::string words;
    TextStyle style;
    float scale = 1;
    bool warm = false; // set before the layout thread has it: its texture's pixels made ready with the sheet
    Step step = Step::Queued;
    Sheet sheet;
    bool drawn = false;
    ~Ahead() { freeSheet(sheet); }
};

struct LayoutThread {
    std::mutex lock;
    std::condition_variable work, done;
    std::deque<std::shared_ptr<Ahead>> queue;
    std::thread thread;
    bool stopping = false;
    bool working = false; // a layout is in hand
};
LayoutThread g_ahead;

void layOutAhead() {
    FontList fonts; // this thread's own
    std::unique_lock<std::mutex> hold(g_ahead.lock);
    for (;;) {
        g_ahead.work.wait(hold, [] { return g_ahead.stopping || !g_ahead.queue.empty(); });
        if (g_ahead.stopping) break;
        std::shared_ptr<Ahead> next = std::move(g_ahead.queue.front());
        g_ahead.queue.pop_front();
        next->step = Ahead::Step::Working;
        g_ahead.working = true;
        hold.unlock();
        Sheet sheet;
        const bool drawn = drawSheet(fonts, false, next->words, next->style, next->scale, sheet);
        if (drawn && next->warm) sheet.block = sdl::warmBlock(sheet.width, sheet.height);
        hold.lock();
        next->sheet = sheet;
        next->drawn = drawn;
        next->step = Ahead::Step::Done;
        g_ahead.working = false;
        g_ahead.done.notify_all();
    }
    hold.unlock();
    closeFonts(fonts);
}

// Started with the fonts; again by a layout asked for after it stopped.
void startAhead() {
    std::lock_guard<std::mutex> hold(g_ahead.lock);
    if (g_ahead.thread.joinable()) return;
    g_ahead.stopping = false;
    g_ahead.thread = std::thread(layOutAhead);
}

void askAhead(const std::shared_ptr<Ahead>& ahead) {
    startAhead();
    {
        std::lock_guard<std::mutex> hold(g_ahead.lock);
        g_ahead.queue.push_back(ahead);
    }
    g_ahead.work.notify_one();
}

// The sheet the layout thread drew; one it has not begun is taken back and drawn
// here. False when it drew nothing (then the frame thread tries for itself).
bool awaitAhead(Ahead& ahead, Sheet& sheet) {
    std::unique_lock<std::mutex> hold(g_ahead.lock);
    if (ahead.step != Ahead::Step::Done) ++sdl::counts().waited;
    if (ahead.step == Ahead::Step::Queued) {
        auto& queue = g_ahead.queue;
        queue.erase(std::remove_if(queue.begin(), queue.end(), [&ahead](const auto& q) { return q.get() == &ahead; }),
                    queue.end());
        hold.unlock();
        return drawSheet(g_fonts.open, true, ahead.words, ahead.style, ahead.scale, sheet);
    }
    g_ahead.done.wait(hold, [&ahead] { return ahead.step == Ahead::Step::Done; });
    sheet = ahead.sheet;
    ahead.sheet = Sheet{};
    return ahead.drawn;
}

void stopAhead() {
    {
        std::lock_guard<std::mutex> hold(g_ahead.lock);
        g_ahead.stopping = true;
        g_ahead.queue.clear();
    }
    g_ahead.work.notify_all();
    if (g_ahead.thread.joinable()) g_ahead.thread.join();
}

// ---- Text textures --------------------------------------------------------------------

struct TextPicture {
    std::weak_ptr<const DisplayObject> owner; // tells a new text at a freed text's address
    std::string words;
    TextStyle style;
    float scale = 0;
    bool built = false;            // the texture below is made (or there is nothing to draw)
    std::shared_ptr<Ahead> ahead;  // its layout on its way, until it is built
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;        // texture pixels, one per output pixel
    float boxWidth = 0, boxHeight = 0; // design units of the box the texture hangs in
    sdl::Wanted wanted;
};

std::unordered_map<const Text*, TextPicture> g_texts;
int g_framesSincePrune = 0;
long g_letGoPasses = 0; // a text wanted since the last pass of letting go stays

bool sameOwner(const std::weak_ptr<const DisplayObject>& a, const std::weak_ptr<const DisplayObject>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.bold == b.bold && a.size == b.size && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight &&
           a.align == b.align && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b;
}

void release(TextPicture& picture) {
    if (picture.texture) SDL_DestroyTexture(picture.texture);
    picture.texture = nullptr;
    picture.ahead.reset();
    picture.built = false;
}

// Whether the picture shows this very text, its words and its style, at that scale.
bool showsText(const TextPicture& picture, const Text& text, const std::weak_ptr<const DisplayObject>& owner,
               float scale) {
    return sameOwner(picture.owner, owner) && picture.scale == scale && picture.words == text.words &&
           sameStyle(picture.style, text.style);
}

// The picture of the text at that scale: the one it has when it still shows these
// words, else a fresh one, not yet built.
TextPicture& pictureFor(const Text& text, float scale) {
    std::weak_ptr<const DisplayObject> owner = text.weak_from_this();
    TextPicture& picture = g_texts[&text]; // a new node only the first time a text is shown
    if (!showsText(picture, text, owner, scale)) {
        release(picture);
        picture.owner = owner;
        picture.words = text.words;
        picture.style = text.style;
        picture.scale = scale;
    }
    return picture;
}

void build(TextPicture& picture) {
    Sheet sheet;
    bool drawn = false;
    if (picture.ahead) {
        drawn = awaitAhead(*picture.ahead, sheet);
        picture.ahead.reset();
    } else {
        ++sdl::counts().laidOut;
        ++sdl::counts().waited;
    }
    if (!drawn) drawn = drawSheet(g_fonts.open, true, picture.words, picture.style, picture.scale, sheet);
    picture.built = true;
    if (!drawn) return;
    if (sheet.block.at) {
        // The texture SDL would make from the sheet, in the pixels the layout thread
        // touched; one the stage pass can read, to blend it itself when it is faded.
        picture.texture = sdl::makeTextureIn(sheet.block, SDL_TEXTUREACCESS_STREAMING, sheet.width, sheet.height);
        if (picture.texture) SDL_UpdateTexture(picture.texture, nullptr, sheet.pixels->pixels, sheet.pixels->pitch);
    } else {
        picture.texture = SDL_CreateTextureFromSurface(sdl::renderer(), sheet.pixels);
    }
    freeSheet(sheet);
    if (!picture.texture) return;
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    picture.width = sheet.width;
    picture.height = sheet.height;
    picture.boxWidth = sheet.boxWidth;
    picture.boxHeight = sheet.boxHeight;
}

} // namespace

namespace detail {

// At scale 1, where a design unit is a pixel: as build() lays the words out.
std::optional<TextSize> measureText(const std::string& words, const TextStyle& style) {
    if (!g_fonts.started) return std::nullopt;
    TTF_Font* font = fontFor(style.bold, std::max(1, toPixels(style.size, 1)));
    if (!font) return std::nullopt;
    if (words.empty()) return TextSize{};
    int boxPixels = style.boxWidth > 0 ? std::max(1, toPixels(style.boxWidth, 1)) : 0;
    const Layout layout = layOut(font, words, boxPixels);
    return TextSize{static_cast<float>(std::max(boxPixels, layout.widest)), static_cast<float>(layout.contentHeight)};
}

} // namespace detail

std::vector<std::string> wrappedRows(const std::string& words, const TextStyle& style) {
    if (!g_fonts.started) return {};
    TTF_Font* font = fontFor(style.bold, std::max(1, toPixels(style.size, 1)));
    if (!font) return {};
    int boxPixels = style.boxWidth > 0 ? std::max(1, toPixels(style.boxWidth, 1)) : 0;
    return layOut(font, words, boxPixels).lines;
}

namespace sdl {

void startText() {
    if (g_fonts.started) return;
    if (TTF_Init() != 0) {
        console::print(std::string("font: SDL_ttf did not start (") + TTF_GetError() + "), texts are not drawn");
        return;
    }
    g_fonts.started = true;
    if (FcInit()) {
        g_fonts.regularFile = matchFontFile("sans-serif");
        g_fonts.boldFile = matchFontFile("sans-serif:bold");
    }
    if (g_fonts.regularFile.empty()) console::print("font: no sans-serif font found, texts are not drawn");
    if (g_fonts.boldFile.empty()) g_fonts.boldFile = g_fonts.regularFile;
    startAhead();
}

void stopText() {
    stopAhead();
    for (auto& [text, picture] : g_texts) release(picture);
    g_texts.clear();
    closeFonts(g_fonts.open);
    if (g_fonts.started) {
        TTF_Quit();
        FcFini(); // every pattern of ours is gone by now
    }
    g_fonts.started = false;
    g_fonts.regularFile.clear();
    g_fonts.boldFile.clear();
}

} // namespace sdl

namespace {

void layOutAhead(const Text& text, float scale, bool askedAhead) {
    if (!g_fonts.started || text.words.empty() || !(scale > 0)) return;
    TextPicture& picture = pictureFor(text, scale);
    if (askedAhead) picture.wanted.asked();
    else picture.wanted.foreseen(g_letGoPasses);
    if (picture.built || picture.ahead) return; // ready, or on its way
    picture.ahead = std::make_shared<Ahead>();
    picture.ahead->words = text.words;
    picture.ahead->style = text.style;
    picture.ahead->scale = scale;
    picture.ahead->warm = sdl::softwareRenderer();
    ++sdl::counts().laidOut;
    askAhead(picture.ahead);
}

} // namespace

namespace sdl {

void prefetchText(const Text& text, float scale) { layOutAhead(text, scale, false); }
void askTextAhead(const Text& text, float scale) { layOutAhead(text, scale, true); }

void letGoUnseenTexts() {
    for (auto& [text, picture] : g_texts) {
        if (picture.texture && picture.wanted.unwanted(g_letGoPasses)) {
            release(picture);
            ++counts().letGo;
        }
    }
    ++g_letGoPasses;
}

bool textsPending() {
    std::lock_guard<std::mutex> hold(g_ahead.lock);
    return !g_ahead.queue.empty() || g_ahead.working;
}

bool textForeseen(const Text& text, float scale) {
    if (!g_fonts.started) return false;
    auto found = g_texts.find(&text);
    if (found == g_texts.end()) return false;
    const TextPicture& picture = found->second;
    return showsText(picture, text, text.weak_from_this(), scale) && (picture.built || picture.ahead);
}

bool placeText(const DrawnObject& drawn, const Text& text, const Letterbox& box, TextPlacement& placed) {
    if (!g_fonts.started) return false;
    TextPicture& picture = pictureFor(text, box.scale);
    picture.wanted.drawn(g_letGoPasses);
    if (!picture.built) build(picture);
    if (!picture.texture) return false;

    // The box is centred on the text's position; the texture hangs from its top.
    float boxWidth = picture.boxWidth * text.xScale, boxHeight = picture.boxHeight * text.yScale;
    placed.texture = picture.texture;
    placed.target = {box.left + (drawn.x - boxWidth / 2) * box.scale, box.top + (drawn.y - boxHeight / 2) * box.scale,
                     static_cast<float>(picture.width) * text.xScale,
                     static_cast<float>(picture.height) * text.yScale};
    placed.pivot = {boxWidth * box.scale / 2, boxHeight * box.scale / 2};
    placed.exact = drawn.rotation == 0 && text.xScale == 1 && text.yScale == 1;
    // Its texture, not its box, decides: a word wider than the box stands out of it.
    const SDL_FRect& target = placed.target;
    return !(drawn.rotation == 0 && box.scale > 0 &&
             !inDesignSpace(((target.x - box.left) + target.w / 2) / box.scale,
                            ((target.y - box.top) + target.h / 2) / box.scale, target.w / box.scale,
                            target.h / box.scale, 0));
}

void drawText(const DrawnObject& drawn, const Text& text, const Letterbox& box) {
    TextPlacement placed;
    if (!placeText(drawn, text, box, placed)) return;
    const Uint8 alpha = sdl::alphaByte(drawn.alpha);
    if (drawn.rotation == 0) {
        sdl::blendUnturned(placed.texture, placed.target, alpha);
        return;
    }
    SDL_SetTextureAlphaMod(placed.texture, alpha);
    SDL_RenderCopyExF(sdl::renderer(), placed.texture, nullptr, &placed.target, drawn.rotation, &placed.pivot,
                      SDL_FLIP_NONE);
}

void endTextFrame() {
    // Every two seconds or so; erasing map nodes frees memory but asks for none.
    if (++g_framesSincePrune < 120) return;
    g_framesSincePrune = 0;
    for (auto it = g_texts.begin(); it != g_texts.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            it = g_texts.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace sdl

} // namespace engine
