// What the core files of the engine share behind the public headers: the clock's
// hooks for sprites and for the scene fades, and what the object constructors ask
// of the SDL half. Private to engine/src; no SDL here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/display.h"

namespace engine::detail {

// The clock advances every sprite made by newSprite (or played once) while it lives.
void watchSprite(const std::shared_ptr<Sprite>& sprite);

// A tween that the scene manager may end early when a change is finished at once
// (a new change was asked for while one ran). The game itself never ends a tween.
using TweenId = std::uint64_t;
TweenId startTween(const std::shared_ptr<DisplayObject>& object, const TweenTo& to);
void dropTween(TweenId id);
// Where the running tweens of an object will leave it: the target of each field
// that some tween moves, the one started last winning. Nothing set when none runs.
TweenTo tweenEnd(const DisplayObject& object);

// scene.cpp: the screen of the scene being changed to, while a change runs; null otherwise.
const Group* comingView();

// render.cpp: a picture or sheet file is looked for as soon as something names it,
// so that a missing one is told then, not only once it is first drawn (the replay
// tool's waits draw nothing). Nothing while the platform is not started.
void pictureNamed(const std::string& path);

// text_render.cpp: the size in design units of a text's words laid out as drawn, for
// a text made without a box width or height. Nothing while no font is open.
struct TextSize {
    float width = 0, height = 0;
};
std::optional<TextSize> measureText(const std::string& words, const TextStyle& style);

} // namespace engine::detail
