// The backdrop, module "animation": the layer behind every scene with the chapter
// background and the paper sheet, which slides in, unfolds, folds and slides away
// as the player moves between the screens and the story.
#include "animation.h"

#include <array>

#include "config.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "tween.h"

namespace game {

namespace {

constexpr int kFrames = 25;
constexpr int kFrameWidth = 360, kFrameHeight = 540;
constexpr float kParkedX = config::kWidth * 4; // 2880: off to the right
constexpr float kParkedRotation = 70;
constexpr double kFoldMs = 800;

struct Range {
    int first, last;
    const char* word;
};
constexpr std::array<Range, 8> kBackgrounds{{
    {1, 1, "One"},
    {2, 6, "Two"},
    {7, 9, "Three"},
    {10, 15, "Four"},
    {16, 38, "Five"},
    {39, 50, "Six"},
    {51, 60, "Seven"},
    {61, 64, "Eight"},
}};

std::vector<engine::Sequence> paperSequences() {
    engine::Sequence open;
    open.name = "open";
    open.start = 1;
    open.count = kFrames;
    open.time = kFoldMs;
    open.loopCount = 1;
    engine::Sequence close;
    close.name = "close";
    for (int f = kFrames; f >= 1; --f) close.frames.push_back(f);
    close.time = kFoldMs;
    close.loopCount = 1;
    return {open, close};
}

} // namespace

std::string backgroundWord(int part) {
    for (const Range& r : kBackgrounds)
        if (part >= r.first && part <= r.last) return r.word;
    return {};
}

std::string backgroundPicture(const std::string& word) { return "img/backgrounds/background" + word + ".jpg"; }

// ---- First use: the layer, the sheets, the advertising service -----------------

Backdrop::Backdrop()
    : layer(engine::newGroup(engine::backLayer())),
      emptySheet(engine::newImageSheet("img/animation/emptySprite.png", kFrameWidth, kFrameHeight, kFrames)),
      fullSheet(engine::newImageSheet("img/animation/fullSprite.png", kFrameWidth, kFrameHeight, kFrames)) {
    // The key is a setting of the installation, never part of the game.
    engine::ads::init(&Backdrop::adListener, engine::ads::appKeySetting(), true);
}

void Backdrop::adListener(const engine::ads::Event& event) {
    if (event.phase != "init") return;
    engine::ads::load("banner");
    engine::ads::load("interstitial");
    engine::ads::load("rewardedVideo");
}

// ---- The background -------------------------------------------------------------

void Backdrop::createEmptyBack() {
    createBackground();
    newPaper(emptySheet);
    paper->x = kParkedX;
    paper->y = config::kCentreY;
    paper->rotation = kParkedRotation;
}

// The picture goes on top of the layer, over the paper too, until openPaper or a
// change of sheet puts a paper on top again.
void Backdrop::createBackground() {
    copy.read();
    int part = copy.record.part;
    engine::console::print("part = " + std::to_string(part));
    if (background) background->removeSelf();
    background.reset();
    std::string picked = backgroundWord(part);
    if (!picked.empty()) word = picked;
    if (word.empty()) return;
    background = engine::newImage(*layer, backgroundPicture(word), config::kWidth, config::kHeight);
    background->x = config::kCentreX;
    background->y = config::kCentreY;
    background->alpha = 0;
    Tween(800).toAlpha(1).on(background);
}

// ---- The paper ------------------------------------------------------------------

void Backdrop::newPaper(const std::shared_ptr<const engine::ImageSheet>& sheet) {
    if (paper) paper->removeSelf();
    paper = engine::newSprite(*layer, sheet, paperSequences());
    paper->width = 2 * kFrameWidth;
    paper->height = 2 * kFrameHeight;
    paper->frame = 1;
}

void Backdrop::play(const char* sequence) {
    paper->setSequence(sequence);
    paper->play();
}

void Backdrop::playOpen() { play("open"); }
void Backdrop::playClose() { play("close"); }

void Backdrop::askForFullSheet() const { engine::prefetch(*fullSheet); }

void Backdrop::changeSpriteSheet(int k) {
    newPaper(k == 0 ? emptySheet : fullSheet);
    paper->x = config::kCentreX;
    paper->y = config::kCentreY;
    paper->rotation = 0;
    paper->alpha = 1;
}

// Every step goes to a fixed target from wherever the paper stands, and each timed
// step acts on the paper that is current when it fires.
void Backdrop::openPaper() {
    ++slides;
    paper->toFront();
    Tween(1500).toX(config::kCentreX).on(paper);
    auto self = weak_from_this();
    engine::after(1150, self, [this] { Tween(500).toRotation(-15).on(paper); });
    engine::after(1650, self, [this] { Tween(600).toRotation(10).on(paper); });
    engine::after(2250, self, [this] { Tween(700).toRotation(0).on(paper); });
}

void Backdrop::closeOpen() {
    playClose();
    engine::after(kFoldMs, weak_from_this(), [this] { playOpen(); });
}

void Backdrop::closeOpenEF() {
    playClose();
    engine::after(kFoldMs, weak_from_this(), [this] {
        changeSpriteSheet(1);
        playOpen();
    });
}

// A back button tapped before the fold has ended calls openPaper; the slide-off
// then stays undone, so the paper comes to rest at the centre.
void Backdrop::closeForNovel() {
    playClose();
    int call = ++slides;
    engine::after(kFoldMs, weak_from_this(), [this, call] {
        if (call != slides) return;
        Tween(1500).toX(kParkedX).on(paper);
    });
}

Backdrop& backdrop() { return *engine::require<Backdrop>("animation"); }

} // namespace game
