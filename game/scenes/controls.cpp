// The helpers shared by the shell's screens (see controls.h).
#include "scenes/controls.h"

#include "engine/platform.h"
#include "tween.h"

namespace game {

std::shared_ptr<engine::Image> hiddenPicture(engine::Group& view, const std::string& path, float width, float height,
                                             float x, float y) {
    auto picture = engine::newImage(view, path, width, height);
    picture->x = x;
    picture->y = y;
    // Nothing shows until fadeInControls or a direct alpha change brings the picture up.
    picture->alpha = 0;
    return picture;
}

const std::string& inLanguage(const Record& record, const std::string& english, const std::string& russian) {
    // Only langEn is looked at: recordFromTable lets through just records with one language flag
    // at 1, so 0 here means Russian.
    return record.langEn == 1 ? english : russian;
}

void clickRule(const Record& record, engine::audio::Sound click) {
    if (record.sound == 1) engine::audio::play(click);
}

void prefetchControls(const Controls& controls) {
    for (const auto& control : controls) engine::prefetch(*control);
}

void fadeInControls(const Controls& controls) {
    for (const auto& control : controls) Tween(800).toAlpha(1).on(control);
}

} // namespace game
