// The language screen "scenes.lang": writes the chosen language and goes back to
// the options screen, which is then built anew in that language. A choice of
// language is its only way out.
#include "animation.h"
#include "config.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/scene.h"
#include "loadSettings.h"
#include "scenes/controls.h"
#include "scenes/screens.h"

namespace game {

namespace {

struct Lang : engine::Scene {
    RecordCopy copy;
    engine::audio::Sound click = -1;
    std::shared_ptr<engine::Image> heading, russian, english;

    // ---- Load -----------------------------------------------------------------
    Lang() { click = engine::audio::loadStream("audio/click.wav"); }

    // ---- Build ----------------------------------------------------------------
    void create(engine::Group& group) override {
        const float cx = config::kCentreX, cy = config::kCentreY;
        heading = hiddenPicture(group, "img/" + inLanguage(copy.record, "Language", "languageRu") + ".png", 351, 100,
                                cx, cy - 400);
        russian = hiddenPicture(group, "img/buttons/RU.png", 150, 150, cx - 100, cy - 100);
        english = hiddenPicture(group, "img/buttons/EN.png", 150, 150, cx + 100, cy - 100);
    }

    // ---- Show -----------------------------------------------------------------
    void show(engine::Phase phase) override {
        if (phase != engine::Phase::Did) return;
        prefetchControls(controls());
        engine::after(400, weak_from_this(), [this] { showContent(); });
        english->addTapListener(onTap(*this, &Lang::onEn));
        russian->addTapListener(onTap(*this, &Lang::onRu));
    }

    Controls controls() const { return {heading, russian, english}; }
    void showContent() { fadeInControls(controls()); }

    // ---- Handlers -------------------------------------------------------------
    // Writes even when the language is already the chosen one. The options
    // screen, the menu, every node, its bank and its cast read the record when
    // they are next built, so the new language reaches all of them.
    void choose(int langRu) {
        clickRule(copy.record, click);
        Record next = copy.record;
        next.langRu = langRu;
        next.langEn = 1 - langRu;
        copy.write(next);
        engine::removeScene("scenes.configs");
        engine::gotoScene("scenes.configs", 800);
        engine::removeScene("scenes.lang");
        backdrop().closeOpen();
    }

    void onRu() { choose(1); }
    void onEn() { choose(0); }
};

} // namespace

std::shared_ptr<engine::Scene> newLang() { return std::make_shared<Lang>(); }

} // namespace game
