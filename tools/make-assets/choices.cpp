// The choice buttons of both chapters in both languages, each carrying the
// words of its choice from content/buttons.json; a button that file does not
// (yet) name gets neutral words, "Choice N" / "Выбор N", and so does a label
// too long for any button, with a note in the summary.
//
// The buttons of the six-choice screens are drawn 420 x 90 in two columns that
// hang past the screen's edges and overlap at their inner corners, so each one
// carries its words in the part of it that the player sees whole.
#include <algorithm>

#include "make-assets.h"

namespace assets {

namespace {

struct Chapter {
    const char* key;      // in content/buttons.json
    const char* english;  // folders under img/buttons/
    const char* russian;
    int buttons;
    std::vector<int> sixChoices; // the first button of each six shown on a six-choice screen
};

const Chapter kChapters[] = {
    {"chapterOne", "buttonsEnG1", "buttonsG1", 15, {8}},
    {"chapterTwo", "buttonsEnG2", "buttonsG2", 37, {21, 30}},
};

// The six-choice screens: where the six buttons stand, in the order they are
// made (each lies over those made before it), in the 720 wide design space.
constexpr float kScreenWidth = 720;
constexpr SDL_Point kSixSize{420, 90};
constexpr SDL_FPoint kSixPlaces[6] = {{180, 1088}, {540, 1152}, {180, 960}, {540, 1024}, {180, 832}, {540, 896}};
// The words keep this far from a cut edge: the screen's, or a button lying over this one.
constexpr float kClearOfCut = 12;

// Which of the six places button b takes, or -1 when it is drawn 540 x 100.
int sixChoicePlace(const Chapter& chapter, int button) {
    for (int first : chapter.sixChoices)
        if (button >= first && button < first + 6) return button - first;
    return -1;
}

// The words' box on a six-choice button: the style's box, narrowed to the
// columns of the picture that are on the screen and under no later button in
// the rows the words take.
void fitIntoWhatShows(Lettering& words, int place) {
    const SDL_FPoint at = kSixPlaces[place];
    const float w = static_cast<float>(kSixSize.x), h = static_cast<float>(kSixSize.y);
    const float pictureLeft = at.x - w / 2, pictureTop = at.y - h / 2;
    float left = std::max(0.0f, -pictureLeft), right = std::min(w, kScreenWidth - pictureLeft);
    bool cutLeft = left > 0, cutRight = right < w;
    const float rowsTop = pictureTop + words.y, rowsBottom = rowsTop + words.height;
    for (int later = place + 1; later < 6; ++later) {
        const SDL_FPoint over = kSixPlaces[later];
        if (over.y + h / 2 <= rowsTop || over.y - h / 2 >= rowsBottom) continue;
        const float from = over.x - w / 2 - pictureLeft, to = over.x + w / 2 - pictureLeft;
        if (to <= left || from >= right) continue;
        if (from > w / 2) { // it covers the right end
            right = from;
            cutRight = true;
        } else {
            left = to;
            cutLeft = true;
        }
    }
    const float boxLeft = cutLeft ? left + kClearOfCut : std::max(words.x, left);
    const float boxRight = cutRight ? right - kClearOfCut : std::min(words.x + words.width, right);
    words.x = boxLeft;
    words.width = boxRight - boxLeft;
}

// A label's words are a choice of a few words (20 characters at most so far); fitting
// one tries every break into two lines at every size, so a long one costs seconds
// a button. Past this many characters the button gets its neutral words.
constexpr std::size_t kLongestLabel = 120;

std::size_t charactersIn(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The words as one line of text: the label file is written by hand and may
// carry line breaks or stray spaces; the button decides its own breaks.
std::string tidy(const std::string& words) {
    std::string out;
    bool space = false;
    for (char c : words) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string labelOf(const json& labels, const Chapter& chapter, int button, const char* lang) {
    const std::string id = "b" + std::to_string(button);
    if (!labels.is_object() || !labels.contains(chapter.key)) return {};
    const json& ch = labels[chapter.key];
    if (!ch.is_object() || !ch.contains(id) || !ch[id].is_object()) return {};
    const json& entry = ch[id];
    if (!entry.contains(lang) || !entry[lang].is_string()) return {};
    return tidy(entry[lang].get<std::string>());
}

json readLabels(Context& ctx) {
    const fs::path& file = ctx.folders.labels;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        ctx.tally.warn(file.string() + " is missing");
        return json::object();
    }
    try {
        return json::parse(readText(file));
    } catch (const AssetError& e) {
        // A pipe, a link to a device or a file past the limit: neutral words, and the build goes on.
        ctx.tally.warn(e.what());
        return json::object();
    } catch (const json::exception& e) {
        // The words are being written by hand; a half-written file must not stop the build.
        ctx.tally.warn(file.filename().string() + " does not parse (" + e.what() + ")");
        return json::object();
    }
}

} // namespace

void addChoiceJobs(Context& ctx, std::vector<Job>& jobs) {
    const json labels = readLabels(ctx);
    const std::string buttonSvg = readText(ctx.folders.sources / "buttons/button.svg");
    for (const auto& chapter : kChapters) {
        for (int b = 1; b <= chapter.buttons; ++b) {
            const int place = sixChoicePlace(chapter, b);
            const SDL_Point size = place >= 0 ? kSixSize : SDL_Point{540, 100};
            ButtonLook look = buttonLook(ctx, "choice", size.x, size.y);
            if (place >= 0) fitIntoWhatShows(look.lettering, place);
            struct Language {
                const char* code;
                const char* folder;
                const char* neutral;
            };
            const Language languages[] = {{"en", chapter.english, "Choice "}, {"ru", chapter.russian, "Выбор "}};
            for (const auto& lang : languages) {
                std::string words = labelOf(labels, chapter, b, lang.code);
                const bool missing = words.empty();
                if (const std::size_t length = charactersIn(words); length > kLongestLabel) {
                    ctx.tally.warn(std::string(chapter.key) + " b" + std::to_string(b) + " \"" + lang.code +
                                   "\" is " + std::to_string(length) + " characters, more than " +
                                   std::to_string(kLongestLabel) + ": neutral words instead");
                    words.clear();
                }
                if (words.empty()) words = lang.neutral + std::to_string(b);
                fs::path name = fs::path("img/buttons") / lang.folder / ("b" + std::to_string(b) + ".png");
                Lettering lettering = look.lettering;
                lettering.words = words;
                std::string svg = fillTemplate(buttonSvg, look.shape, "buttons/button.svg");
                // The ornament part may itself name the button's measures.
                if (svg.find("{{") != std::string::npos) svg = fillTemplate(svg, look.shape, "buttons/button.svg");
                jobs.push_back({name.string(), static_cast<double>(size.x) * size.y * 21.0 + 2e5,
                                [&ctx, name, size, svg, lettering, missing] {
                                    if (missing) ++ctx.tally.neutralLabels;
                                    LetteringFit fit = fitLettering(lettering);
                                    if (fit.size < lettering.minSize) ++ctx.tally.smallLabels;
                                    savePictureVariants(ctx, name, {1, 2, 4}, [&](int scale) {
                                        Surface picture = renderSvg(svg, size.x, size.y, scale, name.string());
                                        drawLettering(picture.get(), lettering, fit, scale);
                                        return picture;
                                    });
                                }});
            }
        }
    }
}

} // namespace assets
