// The cast's portraits, img/subjects/g-v.png: six characters in three moods
// each, put together from the pieces of assets/subjects/parts.svg in the
// portrait template, as assets/subjects/cast.json lists them.
#include "make-assets.h"

namespace assets {

// Builds the finished SVG text of every character and mood pair while the jobs are listed, so a
// missing part or colour fails before a portrait job is made. The sources are read once and shared
// by the pairs. A pair's values combine common colours, the character's colours and pieces, and
// the mood's face parts. The jobs keep their own copy of the name and SVG and only rasterise and
// save, with the context held by reference.
void addPortraitJobs(Context& ctx, std::vector<Job>& jobs) {
    const fs::path folder = ctx.folders.sources / "subjects";
    const std::string portrait = readText(folder / "portrait.svg");
    const std::string parts = readText(folder / "parts.svg");
    const json table = readJson(folder / "cast.json");
    auto part = [&](const std::string& id) { return svgPart(parts, id, "subjects/parts.svg"); };
    auto partList = [&](const json& ids) {
        std::string out;
        for (const auto& id : ids) out += part(id);
        return out;
    };

    for (const json& character : table.at("cast")) {
        const int group = character.at("group");
        for (const json& mood : table.at("moods")) {
            const int variant = mood.at("variant");
            Values v;
            for (const auto& [key, value] : table.at("common").items()) v[key] = value;
            // Written after the common colours, so a character can override one of them.
            for (const auto& [key, value] : character.at("colours").items()) v[key] = value;
            v["face"] = part(character.at("face"));
            v["hairBack"] = part(character.at("hairBack"));
            v["hairFront"] = part(character.at("hairFront"));
            v["clothes"] = part(character.at("clothes"));
            v["eyes"] = part(mood.at("eyes"));
            v["brows"] = part(mood.at("brows"));
            v["mouth"] = part(mood.at("mouth"));
            v["cheekOpacity"] = num(mood.at("cheekOpacity").get<double>());
            // The character's extras come before the mood's, so where the two overlap the mood's
            // are painted on top.
            v["extra"] = partList(character.at("extra")) + partList(mood.at("extra"));
            const std::string what = "portrait of " + character.at("name").get<std::string>();
            // Two passes: the template names the parts, the parts name the colours.
            std::string svg = fillTemplate(fillTemplate(portrait, v, what), v, what);
            // Group 2 with variant 3 gives 2-3.png. The pair must be unique across the table, or
            // two jobs would write the same files.
            fs::path name = "img/subjects/" + std::to_string(group) + "-" + std::to_string(variant) + ".png";
            jobs.push_back({name.string(), 363.0 * 423 * 21, [&ctx, name, svg] {
                                savePictureVariants(ctx, name, {1, 2, 4}, [&](int scale) {
                                    return renderSvg(svg, 363, 423, scale, name.string());
                                });
                            }});
        }
    }
}

} // namespace assets
