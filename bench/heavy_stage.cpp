// The heavy stage shared by engine_bench and story-bench's yardstick (see heavy_stage.h).
#include "heavy_stage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/platform.h"

namespace heavy_stage {

namespace {

namespace fs = std::filesystem;

struct Picture {
    std::string path; // relative to the assets folder
    int width = 0, height = 0;
};

struct Pictures {
    fs::path dir;
    std::vector<Picture> images;
    std::string sheet; // a sprite sheet of 4 x 2 frames
    int frameWidth = 0, frameHeight = 0;
    std::string background; // as large as the design space; none when there is none
};

void writePicture(const fs::path& file, int width, int height, Uint8 shade, Uint8 alpha = 200) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, shade, static_cast<Uint8>(255 - shade), 128, alpha));
    fs::create_directories(file.parent_path());
    IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
}

// The sizes of the game's own pictures: buttons, the back button, portraits, the stamp.
Pictures temporaryPictures() {
    Pictures pictures;
    pictures.dir = fs::temp_directory_path() / "crossroads-bench-pictures"; // made anew each run
    const Picture made[] = {
        {"img/buttons/button.png", 540, 100}, {"img/buttons/back.png", 180, 86},
        {"img/subjects/face.png", 200, 260},  {"img/stamp.png", 160, 160},
    };
    Uint8 shade = 40;
    for (const Picture& picture : made) {
        writePicture(pictures.dir / picture.path, picture.width, picture.height, shade += 40);
        pictures.images.push_back(picture);
    }
    pictures.sheet = "img/animation/sheet.png";
    pictures.frameWidth = 180, pictures.frameHeight = 180;
    writePicture(pictures.dir / pictures.sheet, 4 * pictures.frameWidth, 2 * pictures.frameHeight, 90);
    pictures.background = "img/backgrounds/background.png";
    writePicture(pictures.dir / pictures.background, 720, 1280, 20, 255); // a JPEG photo: opaque
    return pictures;
}

// The placeholder set the build makes, when the benchmark is told where it is.
Pictures builtPictures() {
#ifdef CROSSROADS_BINARY_DIR
    Pictures pictures;
    pictures.dir = fs::path(CROSSROADS_BINARY_DIR) / "assets";
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(pictures.dir / "img", ignored);
         it != fs::recursive_directory_iterator() && pictures.images.size() < 40; it.increment(ignored)) {
        std::string name = it->path().filename().string();
        if (!it->is_regular_file() || name.find('@') != std::string::npos || it->path().extension() != ".png")
            continue;
        SDL_Surface* probe = IMG_Load(it->path().string().c_str());
        if (!probe) continue;
        // A picture as large as the screen is the background, drawn once below.
        std::string path = fs::relative(it->path(), pictures.dir).string();
        if (probe->w < 720) pictures.images.push_back({path, probe->w, probe->h});
        else if (pictures.background.empty()) pictures.background = path;
        SDL_FreeSurface(probe);
    }
    if (pictures.images.size() >= 4) {
        // The sheet is one of them cut into quarters: only the drawing cost counts here.
        const Picture& sheet = pictures.images.front();
        pictures.sheet = sheet.path;
        pictures.frameWidth = sheet.width / 2, pictures.frameHeight = sheet.height / 2;
        return pictures;
    }
#endif
    return temporaryPictures();
}

struct Stage {
    bool ready = false;
    Pictures pictures;
    std::vector<std::shared_ptr<engine::DisplayObject>> moving; // the tweens take turns over these
    std::size_t nextMover = 0;
};

Stage g_stage;

const char* const kLines[] = {
    "The key to this series of games is the choice made.",
    "Ключевое значение в этой серии игор имеет сделаный выбор.",
    "The plot develops depending on the actions of the player.",
    "Сюжет развивается в зависимости от действий игрока.",
};

} // namespace

void build() {
    if (g_stage.ready) return;
    engine::console::setSink([](const std::string&) {});
    engine::PlatformOptions options;
    options.headless = true;
    g_stage.pictures = builtPictures();
    options.assetsDir = g_stage.pictures.dir;
    engine::startPlatform(options);
    engine::setAssetsDir(g_stage.pictures.dir);
    engine::resetStage();
    engine::resetClock();

    const Pictures& pictures = g_stage.pictures;
    auto sheet = engine::newImageSheet(pictures.sheet, pictures.frameWidth, pictures.frameHeight, 4);
    engine::Group& layer = engine::sceneLayer();
    // The chapter background behind everything, as on every story screen.
    if (!pictures.background.empty()) {
        auto background = engine::newImage(engine::backLayer(), pictures.background, 720, 1280);
        background->x = 360, background->y = 640;
    }
    for (int i = 1; i < kObjects; ++i) {
        float x = static_cast<float>((i * 97) % 720), y = static_cast<float>((i * 181) % 1280);
        std::shared_ptr<engine::DisplayObject> object;
        if (i % 6 == 0 || i % 6 == 3) { // a third texts, like dialogue lines
            engine::TextStyle style;
            style.size = 28 + static_cast<float>(i % 3) * 4;
            style.boxWidth = 480;
            style.boxHeight = 200;
            object = engine::newText(layer, kLines[i % 4], x, y, style);
        } else if (i % 6 == 1) { // a sixth sprites at their frame size, playing without end
            auto sprite = engine::newSprite(layer, sheet, {engine::Sequence{"run", 1, 4, {}, 400, 0}});
            sprite->setSequence("run");
            sprite->play();
            object = sprite;
        } else { // the rest pictures at their own size; one in five stretched, as a growing title
            const Picture& picture = pictures.images[static_cast<std::size_t>(i) % pictures.images.size()];
            float stretch = i % 5 == 0 ? 1.25f : 1.0f;
            object = engine::newImage(layer, picture.path, static_cast<float>(picture.width) * stretch,
                                      static_cast<float>(picture.height) * stretch);
        }
        object->x = x, object->y = y;
        object->alpha = i % 4 == 0 ? 0.5f : 1.0f; // a quarter in mid-fade
        g_stage.moving.push_back(object);
    }
    g_stage.ready = true;
    engine::drawFrame(); // the text textures are made once, as when a screen is built
}

void keepTweensRunning() {
    while (engine::runningTweens() < kTweens) {
        auto& object = g_stage.moving[g_stage.nextMover++ % g_stage.moving.size()];
        engine::TweenTo to;
        to.time = 500;
        to.x = 720 - object->x;
        to.alpha = object->alpha < 1 ? 1.0f : 0.5f; // fades in and out keep the mix of alphas
        engine::tweenTo(object, to);
    }
}

engine::DisplayObject& lastObject() { return *g_stage.moving.back(); }

} // namespace heavy_stage
