// The choice buttons of both chapters in both languages, each carrying the
// words of its choice from content/buttons.json; a button that file does not
// (yet) name gets neutral words, "Choice N" / "Выбор N".
#include "make-assets.h"

namespace assets {

namespace {

struct Chapter {
    const char* key;      // in content/buttons.json
    const char* english;  // folders under img/buttons/
    const char* russian;
    int buttons;
};

const Chapter kChapters[] = {
    {"chapterOne", "buttonsEnG1", "buttonsG1", 15},
    {"chapterTwo", "buttonsEnG2", "buttonsG2", 37},
};

// Chapter one's six-button nodes draw b8 to b13 at 420 x 90; every other
// button is drawn 540 x 100 (chapter two's six-button nodes scale theirs down).
SDL_Point drawnSize(const Chapter& chapter, int button) {
    bool sixButtons = std::string(chapter.key) == "chapterOne" && button >= 8 && button <= 13;
    return sixButtons ? SDL_Point{420, 90} : SDL_Point{540, 100};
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
    if (!fs::exists(file)) {
        ctx.tally.warn(file.string() + " is missing");
        return json::object();
    }
    try {
        return json::parse(readText(file));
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
            const SDL_Point size = drawnSize(chapter, b);
            const ButtonLook look = buttonLook(ctx, "choice", size.x, size.y);
            struct Language {
                const char* code;
                const char* folder;
                const char* neutral;
            };
            const Language languages[] = {{"en", chapter.english, "Choice "}, {"ru", chapter.russian, "Выбор "}};
            for (const auto& lang : languages) {
                std::string words = labelOf(labels, chapter, b, lang.code);
                const bool neutral = words.empty();
                if (neutral) words = lang.neutral + std::to_string(b);
                fs::path name = fs::path("img/buttons") / lang.folder / ("b" + std::to_string(b) + ".png");
                Lettering lettering = look.lettering;
                lettering.words = words;
                std::string svg = fillTemplate(buttonSvg, look.shape, "buttons/button.svg");
                // The ornament part may itself name the button's measures.
                if (svg.find("{{") != std::string::npos) svg = fillTemplate(svg, look.shape, "buttons/button.svg");
                jobs.push_back({name.string(), static_cast<double>(size.x) * size.y * 21.0 + 2e5,
                                [&ctx, name, size, svg, lettering, neutral] {
                                    if (neutral) ++ctx.tally.neutralLabels;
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
