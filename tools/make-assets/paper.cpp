// The backdrop's paper sheets, img/animation/emptySprite.png and fullSprite.png:
// 25 frames of a letter unfolding, in a 5 x 5 grid. The letter is folded in
// thirds twice (top and bottom over the middle, then left and right); frames 1
// to 13 open the left and right thirds, 13 to 25 the top and bottom ones. The
// panels are turned about their creases in 3-D and seen in perspective, and
// the full sheet's ruled lines and handwriting turn with the panel they lie on.
#include <cmath>
#include <random>
#include <sstream>

#include "make-assets.h"

namespace assets {

namespace {

constexpr int kFrames = 25, kColumns = 5, kFrameW = 360, kFrameH = 540;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

Rgb rgbOf(const std::string& hex) {
    auto byte = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16); };
    return {double(byte(1)), double(byte(3)), double(byte(5))};
}

std::string css(Rgb c, double light) {
    auto ch = [&](double v) { return std::to_string(static_cast<int>(std::lround(std::clamp(v * light, 0.0, 255.0)))); };
    return "rgb(" + ch(c.r) + "," + ch(c.g) + "," + ch(c.b) + ")";
}

struct Paper {
    double w, h, viewer;
    Rgb front, back, edge, crease, shadow, rule, margin, ink;
};

// Where the paper stands in one frame: the turn of the left/right thirds (phi)
// and of the top/bottom thirds (theta), 0 folded flat over the middle, pi open.
struct Fold {
    double phi, theta;
};

double ease(double t) { return t * t * (3 - 2 * t); }

Fold foldOfFrame(int frame) {
    if (frame <= 13) return {kPi * ease((frame - 1) / 12.0), 0};
    return {kPi, kPi * ease((frame - 13) / 12.0)};
}

struct Point {
    double x, y;
};

// A point of the paper (u, v from the sheet's centre) as seen in the frame.
// `across` (-1 left, 0 middle, 1 right) names its panel while the sides turn,
// `down` (-1 top, 0 middle, 1 bottom) once the sides are open and the top and bottom turn.
Point project(const Paper& p, const Fold& f, double u, double v, int across, int down) {
    double x = u, y = v, z = 0;
    if (f.theta == 0 && f.phi < kPi) {
        // The sides are turning; the strip is the middle third of the height.
        if (across != 0) {
            double d = std::abs(u) - p.w / 6;
            x = across * (p.w / 6 - d * std::cos(f.phi));
            z = d * std::sin(f.phi);
        }
    } else if (down != 0) {
        double d = std::abs(v) - p.h / 6;
        y = down * (p.h / 6 - d * std::cos(f.theta));
        z = d * std::sin(f.theta);
    }
    double s = p.viewer / (p.viewer - z);
    return {kFrameW / 2.0 + x * s, kFrameH / 2.0 + y * s};
}

std::string pathOf(const std::vector<Point>& points, bool closed) {
    std::string d;
    for (size_t i = 0; i < points.size(); ++i)
        d += (i == 0 ? "M" : "L") + num(points[i].x) + " " + num(points[i].y) + " ";
    if (closed) d += "Z";
    return d;
}

// A line of the full sheet's inside: ruled line, margin or handwriting, in paper coordinates.
struct Stroke {
    std::vector<std::pair<double, double>> points;
    int down;  // the third of the height it lies in
    int kind;  // 0 rule, 1 margin, 2 handwriting
};

std::vector<Stroke> writingOf(const Paper& p, const json& source) {
    std::vector<Stroke> strokes;
    const double top = -p.h / 2, left = -p.w / 2;
    const double first = source.at("firstRule"), gap = source.at("ruleGap"), marginAt = source.at("marginFromLeft");
    auto thirdOf = [&](double v) { return v < -p.h / 6 ? -1 : v > p.h / 6 ? 1 : 0; };
    std::mt19937 random(source.at("seed").get<unsigned>());
    std::uniform_real_distribution<double> unit(0, 1);

    // The margin, cut at the creases so that each piece turns with its panel.
    for (int down = -1; down <= 1; ++down) {
        double v0 = down * p.h / 3 - p.h / 6 + 1.5, v1 = down * p.h / 3 + p.h / 6 - 1.5;
        strokes.push_back({{{left + marginAt, v0}, {left + marginAt, v1}}, down, 1});
    }
    int row = 0;
    for (double v = top + first; v < p.h / 2 - 24; v += gap, ++row) {
        // No line lies on a crease.
        if (std::abs(std::abs(v) - p.h / 6) < 5) continue;
        int down = thirdOf(v);
        strokes.push_back({{{left + 8, v}, {-left - 8, v}}, down, 0});
        // A short greeting, then paragraphs whose last lines stop early.
        bool blank = row == 1 || row == 8 || row == 14;
        if (blank) continue;
        double start = left + marginAt + 8 + (row == 2 || row == 9 || row == 15 ? 18 : 0);
        double end = row == 0 ? left + marginAt + 80 + 30 * unit(random)
                              : (row == 7 || row == 13 ? -left - 120 - 60 * unit(random) : -left - 14 - 26 * unit(random));
        double u = start;
        while (u < end - 10) {
            double word = std::min(end - u, 12 + 30 * unit(random));
            Stroke s{{}, down, 2};
            double phase = unit(random) * 6.28;
            for (double a = 0; a <= word; a += 1.6) {
                // Cursive: loops of letters on the line, now and then a tall one.
                double lift = 2.2 + 2.2 * std::abs(std::sin(a * 0.9 + phase));
                if (std::fmod(a + phase * 7, 11.0) < 1.6) lift += 4.5 * unit(random);
                s.points.push_back({u + a, v - 1.2 - lift});
            }
            strokes.push_back(std::move(s));
            u += word + 5 + 3 * unit(random);
        }
    }
    return strokes;
}

struct FrameArt {
    std::string defs, shapes;
    int gradients = 0;
};

// A panel of the paper: its face, lit by `light`, a shade darker at the crease.
void addPanel(FrameArt& art, const std::vector<Point>& corners, Rgb colour, double light, Point hinge, Point edge,
              double hingeDark) {
    std::string id = "g" + std::to_string(art.gradients++);
    art.defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(hinge.x) +
                "\" y1=\"" + num(hinge.y) + "\" x2=\"" + num(edge.x) + "\" y2=\"" + num(edge.y) +
                "\"><stop offset=\"0\" stop-color=\"" + css(colour, light * hingeDark) +
                "\"/><stop offset=\"1\" stop-color=\"" + css(colour, light) + "\"/></linearGradient>";
    art.shapes += "<path d=\"" + pathOf(corners, true) + "\" fill=\"url(#" + id + ")\"/>";
}

// The cut edges of the paper are drawn as a thin line; a crease only while the
// panels meet at an angle there, fading as they come to lie flat.
void addEdge(FrameArt& art, const Paper& p, const std::vector<Point>& points, double opacity) {
    if (opacity <= 0.01) return;
    art.shapes += "<path d=\"" + pathOf(points, false) + "\" fill=\"none\" stroke=\"" + css(p.edge, 1) +
                  "\" stroke-width=\"0.8\" stroke-linejoin=\"round\" stroke-linecap=\"round\" opacity=\"" +
                  num(opacity) + "\"/>";
}

double foldEdgeOpacity(double angle) { return std::clamp((0.85 * kPi - angle) / (0.35 * kPi), 0.0, 1.0); }

void addStrokes(FrameArt& art, const Paper& p, const Fold& f, const std::vector<Stroke>& writing, int down) {
    std::string rules, margins, hand;
    for (const auto& s : writing) {
        if (s.down != down) continue;
        std::vector<Point> pts;
        for (auto [u, v] : s.points) pts.push_back(project(p, f, u, v, 0, down));
        (s.kind == 0 ? rules : s.kind == 1 ? margins : hand) += pathOf(pts, false);
    }
    art.shapes += "<path d=\"" + rules + "\" fill=\"none\" stroke=\"" + css(p.rule, 1) +
                  "\" stroke-width=\"0.7\" opacity=\"0.32\"/>";
    art.shapes += "<path d=\"" + margins + "\" fill=\"none\" stroke=\"" + css(p.margin, 1) +
                  "\" stroke-width=\"0.8\" opacity=\"0.38\"/>";
    art.shapes += "<path d=\"" + hand + "\" fill=\"none\" stroke=\"" + css(p.ink, 1) +
                  "\" stroke-width=\"0.85\" stroke-linecap=\"round\" stroke-linejoin=\"round\" opacity=\"0.3\"/>";
}

void addCrease(FrameArt& art, const Paper& p, Point a, Point b, Point shift) {
    art.shapes += "<path d=\"M" + num(a.x) + " " + num(a.y) + " L" + num(b.x) + " " + num(b.y) + "\" stroke=\"" +
                  css(p.crease, 1) + "\" stroke-width=\"0.8\" opacity=\"0.28\"/>";
    art.shapes += "<path d=\"M" + num(a.x + shift.x) + " " + num(a.y + shift.y) + " L" + num(b.x + shift.x) + " " +
                  num(b.y + shift.y) + "\" stroke=\"#FFFFFF\" stroke-width=\"0.8\" opacity=\"0.35\"/>";
}

// A soft shadow under what the paper covers, as a few widening, faint layers.
void addShadow(FrameArt& art, const Paper& p, double x0, double y0, double x1, double y1) {
    for (int i = 3; i >= 1; --i) {
        double g = 1.6 * i;
        art.shapes += "<rect x=\"" + num(x0 - g + 2) + "\" y=\"" + num(y0 - g + 3) + "\" width=\"" +
                      num(x1 - x0 + 2 * g) + "\" height=\"" + num(y1 - y0 + 2 * g) + "\" rx=\"" + num(g + 1) +
                      "\" fill=\"" + css(p.shadow, 1) + "\" opacity=\"0.05\"/>";
    }
}

// Light on a panel turned by `angle` out of the page: it darkens as it stands
// up and the light, from the upper left, falls more on the left and top panels.
// Near its crease a turned panel is a little darker; lying flat it is even.
double creaseShade(double angle) { return 1.0 - 0.05 * std::sin(angle); }

double lightOf(double angle, int side) { return 1.0 - 0.1 * std::sin(angle) + 0.04 * side * std::sin(angle); }

std::string frameSvg(const Paper& p, int frame, const std::vector<Stroke>* writing) {
    const Fold f = foldOfFrame(frame);
    const double w = p.w, h = p.h;
    FrameArt art;
    if (frame <= 13) {
        // The strip: three layers of the middle third of the height, seen from the back.
        const double v0 = -h / 6, v1 = h / 6;
        auto at = [&](double u, double v, int across) { return project(p, f, u, v, across, 0); };
        double open = -std::cos(f.phi); // -1 folded, 1 open
        double half = std::max(w / 6, w / 6 + w / 3 * open);
        addShadow(art, p, kFrameW / 2.0 - half, kFrameH / 2.0 + v0, kFrameW / 2.0 + half, kFrameH / 2.0 + v1);
        // Folded layers show as a thin second edge below the packet.
        art.shapes += "<path d=\"" +
                      pathOf({at(-w / 6 + 1, v0 + 1.5, 0), at(w / 6 + 1, v0 + 1.5, 0), at(w / 6 + 1, v1 + 1.5, 0),
                              at(-w / 6 + 1, v1 + 1.5, 0)},
                             true) +
                      "\" fill=\"" + css(p.back, 0.93) + "\" stroke=\"" + css(p.edge, 1) + "\" stroke-width=\"0.6\"/>";
        std::vector<Point> middle = {at(-w / 6, v0, 0), at(w / 6, v0, 0), at(w / 6, v1, 0), at(-w / 6, v1, 0)};
        addPanel(art, middle, p.back, 1, at(0, v0, 0), at(0, v1, 0), 1.0);
        addEdge(art, p, {middle[0], middle[1]}, 1);
        addEdge(art, p, {middle[2], middle[3]}, 1);
        // Where the top and bottom thirds meet on the back of the strip.
        addCrease(art, p, at(-w / 6, 0, 0), at(w / 6, 0, 0), {0, 0.8});
        for (int across : {-1, 1}) {
            double hingeU = across * w / 6, edgeU = across * w / 2;
            std::vector<Point> corners = {at(hingeU, v0, across), at(edgeU, v0, across), at(edgeU, v1, across),
                                          at(hingeU, v1, across)};
            addPanel(art, corners, p.back, lightOf(f.phi, -across), at(hingeU, 0, across), at(edgeU, 0, across),
                     creaseShade(f.phi));
            addEdge(art, p, {corners[1], corners[2], corners[3], corners[0]}, 1);
            addEdge(art, p, {corners[0], corners[1]}, foldEdgeOpacity(f.phi));
        }
        if (frame == 13) {
            addCrease(art, p, at(-w / 6, v0, 0), at(-w / 6, v1, 0), {0.8, 0});
            addCrease(art, p, at(w / 6, v0, 0), at(w / 6, v1, 0), {0.8, 0});
        }
    } else {
        auto at = [&](double u, double v, int down) { return project(p, f, u, v, 0, down); };
        double open = -std::cos(f.theta);
        double half = std::max(h / 6, h / 6 + h / 3 * open);
        addShadow(art, p, kFrameW / 2.0 - w / 2, kFrameH / 2.0 - half, kFrameW / 2.0 + w / 2, kFrameH / 2.0 + half);
        // The middle third, inside up.
        std::vector<Point> middle = {at(-w / 2, -h / 6, 0), at(w / 2, -h / 6, 0), at(w / 2, h / 6, 0),
                                     at(-w / 2, h / 6, 0)};
        addPanel(art, middle, p.front, 1, at(0, -h / 6, 0), at(0, h / 6, 0), 1.0);
        addEdge(art, p, {middle[1], middle[2]}, 1);
        addEdge(art, p, {middle[3], middle[0]}, 1);
        if (writing) addStrokes(art, p, f, *writing, 0);
        for (double u : {-w / 6, w / 6}) addCrease(art, p, at(u, -h / 6, 0), at(u, h / 6, 0), {0.8, 0});
        // The bottom third was folded first, so it lies under the top one.
        for (int down : {1, -1}) {
            double hingeV = down * h / 6, edgeV = down * h / 2;
            bool insideUp = f.theta > kPi / 2;
            std::vector<Point> corners = {at(-w / 2, hingeV, down), at(w / 2, hingeV, down), at(w / 2, edgeV, down),
                                          at(-w / 2, edgeV, down)};
            addPanel(art, corners, insideUp ? p.front : p.back, lightOf(f.theta, -down), at(0, hingeV, down),
                     at(0, edgeV, down), creaseShade(f.theta));
            if (insideUp && writing) addStrokes(art, p, f, *writing, down);
            for (double u : {-w / 6, w / 6}) addCrease(art, p, at(u, hingeV, down), at(u, edgeV, down), {0.8, 0});
            addEdge(art, p, {corners[1], corners[2], corners[3], corners[0]}, 1);
            addEdge(art, p, {corners[0], corners[1]}, foldEdgeOpacity(f.theta));
        }
        if (frame == 25)
            for (double v : {-h / 6, h / 6}) addCrease(art, p, at(-w / 2, v, 0), at(w / 2, v, 0), {0, 0.8});
    }
    return art.defs + "\n" + art.shapes;
}

} // namespace

void addPaperJobs(Context& ctx, std::vector<Job>& jobs) {
    const json source = readJson(ctx.folders.sources / "paper/paper.json");
    const std::string sheet = readText(ctx.folders.sources / "paper/sheet.svg");
    Paper p{source.at("size").at(0),      source.at("size").at(1),      source.at("viewer"),
            rgbOf(source.at("front")),    rgbOf(source.at("back")),     rgbOf(source.at("edge")),
            rgbOf(source.at("crease")),   rgbOf(source.at("shadow")),   rgbOf(source.at("rule")),
            rgbOf(source.at("margin")),   rgbOf(source.at("ink"))};
    const auto writing = std::make_shared<const std::vector<Stroke>>(writingOf(p, source.at("writing")));

    for (bool full : {false, true}) {
        std::vector<std::string> frames;
        for (int i = 1; i <= kFrames; ++i) {
            std::string body = frameSvg(p, i, full ? writing.get() : nullptr);
            size_t split = body.find('\n');
            frames.push_back(fillTemplate(sheet, {{"DEFS", body.substr(0, split)}, {"SHAPES", body.substr(split + 1)}},
                                          "paper/sheet.svg"));
        }
        const fs::path name = full ? "img/animation/fullSprite.png" : "img/animation/emptySprite.png";
        // The sheets are large; at 4x they would be 7200 x 10800, so they come
        // in 1x and @2x only and the engine falls back to @2x.
        for (int scale : {1, 2}) {
            jobs.push_back({variantName(name, scale).string(), 1800.0 * 2700 * scale * scale * 1.2,
                            [&ctx, name, scale, frames] {
                                Surface out = blankSurface(1800 * scale, 2700 * scale);
                                for (int i = 0; i < kFrames; ++i) {
                                    Surface frame = renderSvg(frames[static_cast<size_t>(i)], kFrameW, kFrameH, scale,
                                                              name.string() + " frame " + std::to_string(i + 1));
                                    SDL_SetSurfaceBlendMode(frame.get(), SDL_BLENDMODE_NONE);
                                    SDL_Rect to{(i % kColumns) * kFrameW * scale, (i / kColumns) * kFrameH * scale,
                                                kFrameW * scale, kFrameH * scale};
                                    SDL_BlitSurface(frame.get(), nullptr, out.get(), &to);
                                }
                                savePicture(out.get(), ctx.folders.out / variantName(name, scale));
                                ++ctx.tally.files;
                                if (scale == 1) ++ctx.tally.pictures;
                            }});
        }
    }
}

} // namespace assets
