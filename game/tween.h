// A tween written as what it does: Tween(800).toAlpha(1).on(picture) fades a
// picture in over 800 ms. Fields left unset are left alone (see engine/clock.h).
#pragma once

#include <memory>

#include "engine/clock.h"
#include "engine/display.h"

namespace game {

struct Tween {
    engine::TweenTo to;

    explicit Tween(double ms) { to.time = ms; }
    Tween& toAlpha(float alpha) { return to.alpha = alpha, *this; }
    Tween& toX(float x) { return to.x = x, *this; }
    Tween& toY(float y) { return to.y = y, *this; }
    Tween& toSize(float width, float height) { return to.width = width, to.height = height, *this; }
    Tween& toRotation(float degrees) { return to.rotation = degrees, *this; }
    void on(const std::shared_ptr<engine::DisplayObject>& object) const { engine::tweenTo(object, to); }
};

} // namespace game
