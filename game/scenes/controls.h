// What the screens share: controls built hidden at their places, tap listeners
// bound to the screen that owns them (story nodes too), the click rule and the
// fade-in of a screen's controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "loadSettings.h"

namespace game {

// A picture at its drawn size and centre, at alpha 0, on top of `view`.
std::shared_ptr<engine::Image> hiddenPicture(engine::Group& view, const std::string& path, float width, float height,
                                             float x, float y);

// "English name" or "Russian name" by the record's language flags.
const std::string& inLanguage(const Record& record, const std::string& english, const std::string& russian);

// The click rule: one click on any free channel when the screen's own copy of the
// record has the sound on at the moment of the tap.
void clickRule(const Record& record, engine::audio::Sound click);

// The controls a screen fades in together.
using Controls = std::vector<std::shared_ptr<engine::DisplayObject>>;

// Asks for the pictures of controls that fade in shortly, so that the first frame
// of the fade finds them decoded instead of waiting for them.
void prefetchControls(const Controls& controls);

// Fades every control to alpha 1 over 800 ms.
void fadeInControls(const Controls& controls);

// A tap listener that calls `handler` on the screen while the screen lives. The
// screen is held for the length of the call, since a handler may discard its own
// scene.
template <class Screen>
engine::TapListener onTap(Screen& screen, void (Screen::*handler)()) {
    return [weak = screen.weak_from_this(), handler] {
        if (auto alive = weak.lock()) (static_cast<Screen&>(*alive).*handler)();
    };
}

} // namespace game
