// The placeholder-art generator's shared pieces: SVG templates rendered into
// SDL surfaces, lettering with the DejaVu fonts, saving a picture in its 1x,
// @2x and @4x variants, and the job list that main() runs on all cores.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assets {

namespace fs = std::filesystem;
using json = nlohmann::json;

// ---- Where things are -------------------------------------------------------

struct Folders {
    fs::path sources; // assets/ in the repository: SVG templates and JSON tables
    fs::path labels;  // content/buttons.json: the words of the choice buttons
    fs::path out;     // receives img/ and audio/
};

// Every failure is thrown as this and reported once by main(), with the file it concerns.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every file is read as the game reads its content files: a regular file of at
// most 1 MiB, or an AssetError naming it.
inline constexpr std::size_t kFileLimit = 1024 * 1024;
std::string readText(const fs::path& file);
json readJson(const fs::path& file);

// ---- SVG templates -----------------------------------------------------------

// A template names its parameters as {{NAME}}; every one must be given.
using Values = std::map<std::string, std::string>;
std::string fillTemplate(const std::string& svg, const Values& values, const std::string& what);
// The inside of <g id="ID"> ... </g> in a parts file, nested groups included.
std::string svgPart(const std::string& svg, const std::string& id, const std::string& what);
// Numbers written into SVG text: short, '.' as the decimal point whatever the locale.
std::string num(double v);

// ---- Surfaces ----------------------------------------------------------------

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// A fully transparent RGBA picture.
Surface blankSurface(int width, int height);
// Renders an SVG document whose own size is the drawn size (1x) at `scale`,
// so the result is exactly width*scale by height*scale pixels.
Surface renderSvg(const std::string& svg, int width, int height, int scale, const std::string& what);
// Lays `src` over `dst` with its top-left corner at (x, y), straight-alpha "over".
void compositeOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, float opacity = 1.0f);
// Writes a PNG, or a JPEG when the name ends in .jpg (on a paper-coloured ground).
void savePicture(SDL_Surface* surface, const fs::path& file);
// "img/a/b.png" at scale 2 -> "img/a/b@2x.png"; scale 1 leaves the name alone.
fs::path variantName(const fs::path& name, int scale);

// ---- Lettering ---------------------------------------------------------------

enum class Face { Serif, SerifBold, SerifItalic, SerifBoldItalic, SerifCondensed, SerifCondensedBold, SansBold };
Face faceByName(const std::string& name);

// Words to be set inside a box of the picture, in 1x units.
struct Lettering {
    std::string words;
    Face face = Face::SerifBold;
    SDL_Color ink{59, 52, 68, 255};
    float x = 0, y = 0, width = 0, height = 0; // the box
    int maxSize = 40, minSize = 16;            // font pixel sizes at 1x
    int maxLines = 1;
    float lineGap = 0.08f;  // extra space between two lines, in ems
    float align = 0.5f;     // 0 left, 0.5 centre, 1 right
    bool hand = false;      // each letter slightly turned and lifted, as if lettered by hand
    unsigned seed = 1;      // for the hand
    // A rim of this colour round every letter, under the ink of all of them, so
    // that words laid over any background read; none while haloWidth is 0.
    SDL_Color halo{0, 0, 0, 0};
    float haloWidth = 0;    // in 1x units
};

// How the words are set: the font size and the lines, decided once so that
// every variant of a picture breaks its lines in the same place.
struct LetteringFit {
    int size = 0;
    std::vector<std::string> lines;
    bool fits = true; // false when even the smallest size overflows the box
};

void startFonts(); // finds the DejaVu faces through fontconfig; throws when one is missing
void stopFonts();
LetteringFit fitLettering(const Lettering& lettering);
void drawLettering(SDL_Surface* picture, const Lettering& lettering, const LetteringFit& fit, int scale);

// ---- Jobs --------------------------------------------------------------------

// What the run has done, for the one summary line.
struct Tally {
    std::atomic<int> pictures{0}, files{0}, sounds{0};
    std::atomic<int> neutralLabels{0}; // choice buttons whose words content/buttons.json lacks
    std::atomic<int> smallLabels{0};   // words set below their style's smallest size to fit
    std::mutex mutex;
    std::vector<std::string> warnings;
    void warn(const std::string& text);
};

struct Job {
    std::string what;
    double weight = 1; // bigger jobs start first, so the cores finish together
    std::function<void()> run;
};

struct Context {
    Folders folders;
    json table; // assets/pictures.json: palette, button styles, the pictures
    Tally tally;
};

// One picture in its variants: draw(scale) is called for each scale.
void savePictureVariants(Context& ctx, const fs::path& name, const std::vector<int>& scales,
                         const std::function<Surface(int scale)>& draw);

void addPictureJobs(Context& ctx, std::vector<Job>& jobs);   // the table in assets/pictures.json
void addChoiceJobs(Context& ctx, std::vector<Job>& jobs);    // the choice buttons, from content/buttons.json
void addPortraitJobs(Context& ctx, std::vector<Job>& jobs);  // img/subjects
void addPaperJobs(Context& ctx, std::vector<Job>& jobs);     // img/animation
void addSoundJobs(Context& ctx, std::vector<Job>& jobs);     // audio/

// Shared by the picture table and the choice buttons: a button shape from the
// button template in one of the styles of assets/pictures.json, with its words.
struct ButtonLook {
    Values shape;         // parameters of buttons/button.svg
    Lettering lettering;  // box in 1x units of the button
};
ButtonLook buttonLook(const Context& ctx, const std::string& style, int width, int height);

} // namespace assets
