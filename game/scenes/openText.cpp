// The intro, module "scenes.openText": the one sentence shown before the title
// screen, in the language of the record. It lives in the overlay layer because no
// screen exists yet when it is drawn.
#include "scenes/openText.h"

#include "animation.h"
#include "config.h"
#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "tween.h"

namespace game {

namespace {
const std::string kRussian =
    "Ключевое значение в этой серии игор имеет сделаный выбор. Сюжет развивается в зависимости от действий "
    "игрока.";
const std::string kEnglish =
    "The key to this series of games is the choice made. The plot develops depending on the actions of the "
    "player.";
} // namespace

const std::string& introSentence(const Record& record) {
    // The English test comes second and wins should both flags be set.
    const std::string* words = &kRussian;
    if (record.langRu == 1) words = &kRussian;
    if (record.langEn == 1) words = &kEnglish;
    return *words;
}

// Load: 800 ms after launch. The copy of the record serves the intro alone.
std::shared_ptr<Intro> Intro::load() {
    auto intro = std::make_shared<Intro>();
    RecordCopy copy;

    engine::TextStyle style;
    style.bold = true;
    style.size = 35;
    style.boxWidth = config::kWidth - 148;
    style.boxHeight = config::kHeight / 3.8f;
    style.align = engine::Align::Center;
    style.color = engine::Color{255, 255, 255};
    intro->sentence =
        engine::newText(engine::overlayLayer(), introSentence(copy.record), config::kCentreX, config::kCentreY, style);
    intro->sentence->alpha = 0;
    if (std::string word = backgroundWord(copy.record.part); !word.empty()) {
        intro->titleBackground = std::make_shared<engine::Image>();
        intro->titleBackground->path = backgroundPicture(word);
    }
    Tween(1500).toAlpha(1).on(intro->sentence);

    engine::after(5500, intro->weak_from_this(), [raw = intro.get()] { raw->fadeOut(); });
    return intro;
}

void Intro::fadeOut() {
    Tween(800).toAlpha(0).on(sentence);
    if (titleBackground) engine::prefetch(*titleBackground);
    engine::after(800, weak_from_this(), [this] {
        // Faded out, the sentence plays no further part; it leaves the display.
        sentence->removeSelf();
        engine::gotoScene("scenes.openEye", 800);
    });
}

} // namespace game
