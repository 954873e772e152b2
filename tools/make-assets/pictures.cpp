// The picture table: every picture of assets/pictures.json (backgrounds, the
// frame and text panel, the click box, title, stamp, headings, labels, menu and
// option buttons, icons) drawn from its SVG template, with its words if it has any.
#include <cmath>
#include <optional>

#include "make-assets.h"

namespace assets {

namespace {

// Turns the rows of the picture table into jobs, in two stages. While the jobs are listed,
// addPictureJobs settles a row's size, names, template values and lettering box, and expands the
// SVG to plain text, so a missing palette name, part or parameter stops the run there. Later the
// job made by addPicture fits the words once, then rasterises and saves the scales. Button rows
// take their geometry and lettering from buttonLook; other rows start from the palette and a plain
// margin. Jobs hold the context by reference, so it must outlive them.
const std::vector<int> kAllScales = {1, 2, 4};

// A name is looked up once in the palette and must yield a hex value there, not another name. Six
// digits give an opaque colour, eight bring their own alpha: "#F5EEDF" becomes 245, 238, 223, 255.
// An empty string skips the lookup and is refused by the length check.
SDL_Color colour(const Context& ctx, const std::string& wanted) {
    std::string hex = wanted;
    const json& palette = ctx.table.at("palette");
    if (!hex.empty() && hex[0] != '#') {
        if (!palette.contains(hex)) throw AssetError("no colour \"" + wanted + "\" in the palette");
        hex = palette.at(hex).get<std::string>();
    }
    if (hex.size() != 7 && hex.size() != 9) throw AssetError("colour \"" + wanted + "\" is not #RRGGBB or #RRGGBBAA");
    auto byte = [&](size_t at) { return static_cast<Uint8>(std::stoi(hex.substr(at, 2), nullptr, 16)); };
    return {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : Uint8{255}};
}

// Numbers go through num, so 3.0 is written as "3" and 12.345 keeps two decimals at most.
// Booleans, null, arrays and objects are refused.
std::string valueText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return num(v.get<double>());
    throw AssetError("template parameter " + v.dump() + " is neither text nor a number");
}

// Fills a template whose parts may bring parameters of their own.
std::string expand(std::string svg, const Values& values, const std::string& what) {
    // fillTemplate does not look inside the text it has just inserted, so placeholders brought in
    // by a part need another pass. The limit of four turns a value that contains its own
    // placeholder into an error instead of an endless loop.
    for (int pass = 0; pass < 4 && svg.find("{{") != std::string::npos; ++pass) svg = fillTemplate(svg, values, what);
    if (svg.find("{{") != std::string::npos) throw AssetError(what + ": template parts nest too deep");
    return svg;
}

// W and H are set after the palette, so they win over a colour of the same name.
Values paletteValues(const Context& ctx, int width, int height) {
    Values v;
    for (const auto& [key, value] : ctx.table.at("palette").items()) v[key] = value.get<std::string>();
    v["W"] = std::to_string(width);
    v["H"] = std::to_string(height);
    return v;
}

Lettering letteringFrom(const Context& ctx, const json& style, Lettering l) {
    if (style.contains("face")) l.face = faceByName(style["face"]);
    if (style.contains("ink")) l.ink = colour(ctx, style["ink"]);
    if (style.contains("box")) {
        const json& box = style["box"];
        l.x = box.at(0);
        l.y = box.at(1);
        l.width = box.at(2);
        l.height = box.at(3);
    }
    l.maxSize = style.value("maxSize", l.maxSize);
    l.minSize = style.value("minSize", l.minSize);
    l.maxLines = style.value("maxLines", l.maxLines);
    l.lineGap = style.value("lineGap", l.lineGap);
    l.align = style.value("align", l.align);
    l.hand = style.value("hand", l.hand);
    l.seed = style.value("seed", l.seed);
    if (style.contains("halo")) l.halo = colour(ctx, style["halo"]);
    l.haloWidth = style.value("haloWidth", l.haloWidth);
    return l;
}

// Everything a job needs to draw one picture, held by value so that it no longer depends on the
// table row or the template cache.
struct PictureSpec {
    fs::path name;
    int width = 0, height = 0;
    std::vector<int> scales = kAllScales;
    std::string svg;              // the filled template, 1x
    std::optional<Lettering> words;
};

void addPicture(Context& ctx, std::vector<Job>& jobs, PictureSpec item) {
    // Pixels drawn over the three variants (1 + 4 + 16 times the 1x size).
    double weight = static_cast<double>(item.width) * item.height * 21.0 + (item.words ? 2e5 : 0);
    // The lambda copies the item because the caller's row is gone by the time the job runs. As an
    // example of the weight, a 100 x 50 picture counts 105000, or 305000 with words.
    jobs.push_back({item.name.string(), weight, [&ctx, item] {
                        std::optional<LetteringFit> fit;
                        if (item.words) {
                            // Fitted once at 1x and shared by the scales, so that the line breaks
                            // and proportions agree between variants. A label below its minimum
                            // size is counted, once per picture, but still drawn.
                            fit = fitLettering(*item.words);
                            if (fit->size < item.words->minSize) ++ctx.tally.smallLabels;
                        }
                        savePictureVariants(ctx, item.name, item.scales, [&](int scale) {
                            // The SVG is rasterised anew for each scale, not enlarged from the 1x
                            // picture, and the words go on top of it.
                            Surface picture = renderSvg(item.svg, item.width, item.height, scale, item.name.string());
                            if (fit) drawLettering(picture.get(), *item.words, *fit, scale);
                            return picture;
                        });
                    }});
}

} // namespace

ButtonLook buttonLook(const Context& ctx, const std::string& styleName, int width, int height) {
    const json& styles = ctx.table.at("buttonStyles");
    if (!styles.contains(styleName)) throw AssetError("no button style \"" + styleName + "\"");
    const json& style = styles[styleName];
    const double w = width, h = height;
    // The card sits inside the picture with room below it for its shadow on the page.
    const double shadow = std::max(1.5, 0.045 * h);
    // Margins follow the height with a floor for small buttons. At 300 x 100 the shadow is 4.5,
    // the side 3 and the top 3.5, which leaves a card of 294 x 89; below a height of 50 the side
    // stays at 1.5.
    const double side = std::max(1.5, 0.03 * h);
    const double top = std::max(1.0, 0.035 * h);
    const double cardWidth = w - 2 * side, cardHeight = h - top - side - shadow;
    const double radius = style.value("radius", 0.25) * cardHeight;
    const double inset = style.value("inset", 0.1) * cardHeight;

    ButtonLook look;
    Values& v = look.shape;
    v = paletteValues(ctx, width, height);
    v["X"] = num(side);
    v["Y"] = num(top);
    v["BW"] = num(cardWidth);
    v["BH"] = num(cardHeight);
    v["R"] = num(radius);
    v["RIGHT"] = num(side + cardWidth);
    v["BOTTOM"] = num(top + cardHeight);
    v["MIDY"] = num(top + cardHeight / 2);
    // The card's top moved down by the shadow's depth. In the 300 x 100 example a shadow of the
    // card's height ends at 3.5 + 4.5 + 89 = 97, a side margin short of the picture's edge.
    v["SHADOW_Y"] = num(top + shadow);
    v["IX"] = num(side + inset);
    v["IY"] = num(top + inset);
    v["IW"] = num(cardWidth - 2 * inset);
    v["IH"] = num(cardHeight - 2 * inset);
    // Taking the inset off the radius keeps the inner corner concentric with the outer one: 22.25
    // - 8.9 = 13.35 in the example. An inset larger than the radius gives a square corner instead
    // of a negative radius.
    v["IR"] = num(std::max(0.0, radius - inset));
    v["ORN"] = num(0.09 * cardHeight);                 // size of the little ornaments at the ends
    v["ORN_L"] = num(side + 0.045 * cardWidth);
    v["ORN_R"] = num(side + cardWidth - 0.045 * cardWidth);
    for (const auto& key : {"fillTop", "fillBottom", "edge", "inner", "shadow"}) {
        // These five colours are required and have no default. They stay text, either a literal
        // starting with # or the palette's entry, because they are pasted into the SVG.
        std::string value = style.at(key);
        v[std::string("style.") + key] = value[0] == '#' ? value : ctx.table.at("palette").at(value).get<std::string>();
    }
    // Line widths are given for a button 100 high and scale with it: the default 2.0 becomes 1.2
    // at a height of 60.
    v["style.edgeWidth"] = num(style.value("edgeWidth", 2.0) * h / 100);
    v["style.dash"] = style.value("dash", std::string("none"));
    v["style.innerWidth"] = num(style.value("innerWidth", 1.2) * h / 100);
    v["style.innerOpacity"] = num(style.value("innerOpacity", 0.4));
    v["style.innerDash"] = style.value("innerDash", std::string("none"));
    v["style.shadowOpacity"] = num(style.value("shadowOpacity", 0.2));
    // Set even when the style names no ornament, since fillTemplate throws on a placeholder
    // without a value. A row can still replace it through its params or parts.
    v["ORNAMENT"] = style.value("ornament", std::string());

    const json& words = style.at("words");
    Lettering l;
    // padLeft leaves room for an ornament at the left end, such as the back arrow.
    double padX = words.value("padX", 0.08), padY = words.value("padY", 0.14);
    double padLeft = words.value("padLeft", padX);
    // Paddings are fractions of the card, not of the picture. With the default 0.08 the 294-wide
    // card gives x = 3 + 23.52 and a width of 246.96; a larger padLeft shifts the start and
    // narrows the box by the same amount.
    l.x = static_cast<float>(side + padLeft * cardWidth);
    l.y = static_cast<float>(top + padY * cardHeight);
    l.width = static_cast<float>(cardWidth * (1 - padLeft - padX));
    l.height = static_cast<float>(cardHeight * (1 - 2 * padY));
    look.lettering = letteringFrom(ctx, words, l);
    return look;
}

void addPictureJobs(Context& ctx, std::vector<Job>& jobs) {
    const fs::path& sources = ctx.folders.sources;
    std::map<std::string, std::string> templates; // read once, shared by the rows that use them
    auto templateText = [&](const std::string& file) -> const std::string& {
        // Empty text marks a file not read yet. The returned reference stays valid while more
        // templates are added, because a std::map does not move its elements.
        auto& text = templates[file];
        if (text.empty()) text = readText(sources / file);
        return text;
    };

    for (const json& row : ctx.table.at("pictures")) {
        const int width = row.at("size").at(0), height = row.at("size").at(1);
        std::vector<std::pair<std::string, fs::path>> names; // language ("" for both) and file
        if (row.contains("names")) {
            for (const auto& [lang, file] : row["names"].items()) names.emplace_back(lang, file.get<std::string>());
        } else {
            names.emplace_back("", row.at("name").get<std::string>());
        }

        Values values;
        std::string svgFile;
        Lettering base;
        // Default box for rows without a button: margins of 6% at the left and right and 8% above
        // and below.
        base.x = 0.06f * static_cast<float>(width);
        base.y = 0.08f * static_cast<float>(height);
        base.width = 0.88f * static_cast<float>(width);
        base.height = 0.84f * static_cast<float>(height);
        if (row.contains("button")) {
            ButtonLook look = buttonLook(ctx, row["button"], width, height);
            values = look.shape;
            base = look.lettering;
            svgFile = "buttons/button.svg";
        } else {
            values = paletteValues(ctx, width, height);
            svgFile = row.at("svg");
        }
        const json params = row.value("params", json::object()), parts = row.value("parts", json::object());
        // Later assignments win: params override the palette and button values, and parts below
        // override params of the same key.
        for (const auto& [key, value] : params.items()) values[key] = valueText(value);
        for (const auto& [key, from] : parts.items()) {
            // "KEY": ["file.svg", "part", "part", ...]: the parts laid in that order.
            std::string text;
            // Element 0 is the file, so the part names start at 1. SVG paints in document order,
            // so a later part covers an earlier one.
            for (size_t i = 1; i < from.size(); ++i)
                text += svgPart(templateText(from.at(0)), from.at(i), from.at(0).get<std::string>());
            values[key] = text;
        }
        std::vector<int> scales = row.value("scales", kAllScales);

        for (const auto& [lang, file] : names) {
            PictureSpec item;
            item.name = file;
            item.width = width;
            item.height = height;
            item.scales = scales;
            item.svg = expand(templateText(svgFile), values, svgFile + " for " + file.string());
            if (row.contains("words")) {
                const json& words = row["words"];
                // Third layer of lettering settings: the row's words override the button style's,
                // which override the computed box.
                Lettering l = letteringFrom(ctx, words, base);
                // A row with one name takes its words from "text"; a row with names per language
                // needs an entry in words under the same language key.
                l.words = words.at(lang.empty() ? "text" : lang).get<std::string>();
                item.words = l;
            }
            addPicture(ctx, jobs, std::move(item));
        }
    }
}

} // namespace assets
