// What the core files of the engine share behind the public headers: the clock's
// hooks for sprites and for the scene fades. Private to engine/src; no SDL here.
#pragma once

#include <cstdint>
#include <memory>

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

} // namespace engine::detail
