// The clock, one-shot timers and tweens. Time is injected: the desktop loop feeds
// real elapsed time, tests and the replay tool feed virtual time. Nothing here
// reads a system clock.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace engine {

struct DisplayObject;

constexpr double kFrameMs = 1000.0 / 60.0;

// Milliseconds since the engine was reset.
double now();

// Advances the clock by `ms`, frame by frame at 60 fps. Timers fire at their
// exact due times (in due order, the clock standing at the due time while a
// callback runs); tweens and sprites are updated at every frame and at the end.
void advance(double ms);

// One-shot timer. It is never cancelled; an `owner` that has gone by the due
// time turns the call into nothing, so a timer can never reach a freed object.
void after(double ms, std::function<void()> fn);
void after(double ms, std::weak_ptr<const void> owner, std::function<void()> fn);

// A tween from wherever the object stands when it starts to fixed targets in a
// fixed time, linear. Unset fields are left alone. Tweens are never cancelled;
// one whose object is gone (freed, or taken out of its group) ends quietly. Several tweens of one property run side
// by side, the one started last writing last.
struct TweenTo {
    double time = 0;
    std::optional<float> alpha, x, y, width, height, rotation;
};
void tweenTo(const std::shared_ptr<DisplayObject>& object, const TweenTo& to);

// Clears the clock, the timers and the tweens (between tests).
void resetClock();

// Counts, for tests and benchmarks.
std::size_t pendingTimers();
std::size_t runningTweens();

// Whether a frame would move anything: a tween runs or a sprite sequence plays.
// The real-time loop sleeps while nothing moves.
bool isMoving();
// Milliseconds until the next timer is due (0 when one is due now); infinity when
// none is pending.
double untilNextTimer();

} // namespace engine
