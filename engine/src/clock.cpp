// The clock: virtual time, one-shot timers, tweens and the playing sprites.
//
// Time only moves in advance(): frame by frame at 60 fps, frame k standing at
// exactly k * 1000 / 60 ms after the reset so that long runs do not drift. Timers
// fire at their own due times, in due order, between the frames; tweens and
// sprites are brought to the clock's time at every frame and at the end of an
// advance. Nothing here is ever cancelled by the game, and an idle frame
// allocates nothing: the timer heap, the tween list and the sprite registry are
// vectors that keep their capacity and are pruned in place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core_internal.h"
#include "engine/clock.h"
#include "engine/display.h"

namespace engine {

namespace {

// ---- Time ---------------------------------------------------------------------

double gNow = 0;
std::int64_t gFrame = 0; // frames passed since the reset

double frameTime(std::int64_t frame) { return static_cast<double>(frame) * 1000.0 / 60.0; }

// ---- Timers -------------------------------------------------------------------

struct Timer {
    double due = 0;
    std::uint64_t order = 0; // creation order breaks ties between equal due times
    bool owned = false;
    std::weak_ptr<const void> owner;
    std::function<void()> fn;
};

// A min-heap on (due, order) kept in a vector.
struct LaterFirst {
    bool operator()(const Timer& a, const Timer& b) const {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};

std::vector<Timer> gTimers;
std::uint64_t gTimerOrder = 0;

void addTimer(double ms, bool owned, std::weak_ptr<const void> owner, std::function<void()> fn) {
    if (!fn) return;
    Timer t;
    t.due = gNow + std::max(0.0, ms);
    t.order = gTimerOrder++;
    t.owned = owned;
    t.owner = std::move(owner);
    t.fn = std::move(fn);
    gTimers.push_back(std::move(t));
    std::push_heap(gTimers.begin(), gTimers.end(), LaterFirst{});
}

// Fires every timer due before `until` (or on it, when `onItToo`), the clock
// standing at each one's due time. A timer that a callback starts fires here too
// when it falls due in time.
void fireTimers(double until, bool onItToo) {
    while (!gTimers.empty() && (gTimers.front().due < until || (onItToo && gTimers.front().due == until))) {
        std::pop_heap(gTimers.begin(), gTimers.end(), LaterFirst{});
        Timer t = std::move(gTimers.back());
        gTimers.pop_back();
        gNow = std::max(gNow, t.due);
        if (t.owned) {
            // Held for the length of the call, so the owner cannot vanish under it.
            auto alive = t.owner.lock();
            if (alive) t.fn();
        } else {
            t.fn();
        }
    }
}

// ---- Tweens -------------------------------------------------------------------

enum Field : std::uint8_t { Alpha, X, Y, Width, Height, Rotation, FieldCount };

struct Tween {
    detail::TweenId id = 0;
    std::weak_ptr<DisplayObject> object;
    const DisplayObject* target = nullptr; // the object's address, to find its tweens by
    double start = 0, time = 0;
    std::uint8_t fields = 0; // bit per Field
    float from[FieldCount] = {};
    float to[FieldCount] = {};
    bool done = false;
};

std::vector<Tween> gTweens; // in creation order: the later tween writes last
detail::TweenId gTweenId = 0;

float& fieldOf(DisplayObject& o, int f) {
    switch (f) {
    case Alpha: return o.alpha;
    case X: return o.x;
    case Y: return o.y;
    case Width: return o.width;
    case Height: return o.height;
    default: return o.rotation;
    }
}

void updateTweens() {
    bool anyDone = false;
    for (auto& tw : gTweens) {
        if (tw.done) {
            anyDone = true;
            continue;
        }
        auto object = tw.object.lock();
        // A picture that was freed or taken off its group ends its tween quietly.
        if (!object || !object->parent) {
            tw.done = anyDone = true;
            continue;
        }
        double elapsed = gNow - tw.start;
        bool finished = elapsed >= tw.time;
        double part = finished ? 1.0 : elapsed / tw.time;
        for (int f = 0; f < FieldCount; ++f) {
            if (!(tw.fields & (1u << f))) continue;
            fieldOf(*object, f) =
                finished ? tw.to[f] : static_cast<float>(tw.from[f] + (tw.to[f] - tw.from[f]) * part);
        }
        if (finished) tw.done = anyDone = true;
    }
    if (anyDone)
        gTweens.erase(std::remove_if(gTweens.begin(), gTweens.end(), [](const Tween& t) { return t.done; }),
                      gTweens.end());
}

// ---- Sprites ------------------------------------------------------------------

std::vector<std::weak_ptr<Sprite>> gSprites;

void updateSprites() {
    bool anyGone = false;
    for (auto& weak : gSprites) {
        auto sprite = weak.lock();
        if (!sprite) {
            anyGone = true;
            continue;
        }
        if (sprite->isPlaying()) sprite->update(gNow);
    }
    if (anyGone)
        gSprites.erase(std::remove_if(gSprites.begin(), gSprites.end(),
                                      [](const std::weak_ptr<Sprite>& w) { return w.expired(); }),
                       gSprites.end());
}

void updateMoving() {
    updateTweens();
    updateSprites();
}

} // namespace

// ---- Public -------------------------------------------------------------------

double now() { return gNow; }

void advance(double ms) {
    if (!(ms >= 0)) ms = 0;
    double end = gNow + ms;
    for (;;) {
        const double nextFrame = frameTime(gFrame + 1);
        // An advance that ends a rounding error away from a frame ends on the frame.
        if (std::fabs(end - nextFrame) < 1e-6) end = nextFrame;
        const bool reachesFrame = end >= nextFrame;
        const double stepEnd = reachesFrame ? nextFrame : end;
        // Timers due before the frame fire first; those due on it fire after the
        // frame's update, so that they find the tweens ending there at their targets.
        fireTimers(stepEnd, false);
        gNow = stepEnd;
        if (reachesFrame) ++gFrame;
        updateMoving();
        fireTimers(stepEnd, true);
        if (!reachesFrame || stepEnd >= end) break;
    }
}

void after(double ms, std::function<void()> fn) { addTimer(ms, false, {}, std::move(fn)); }

void after(double ms, std::weak_ptr<const void> owner, std::function<void()> fn) {
    addTimer(ms, true, std::move(owner), std::move(fn));
}

void tweenTo(const std::shared_ptr<DisplayObject>& object, const TweenTo& to) { detail::startTween(object, to); }

void resetClock() {
    gNow = 0;
    gFrame = 0;
    gTimers.clear();
    gTimerOrder = 0;
    gTweens.clear();
    gSprites.clear();
}

std::size_t pendingTimers() { return gTimers.size(); }
std::size_t runningTweens() { return gTweens.size(); }

bool isMoving() {
    if (!gTweens.empty()) return true;
    for (const auto& weak : gSprites)
        if (auto sprite = weak.lock(); sprite && sprite->isPlaying()) return true;
    return false;
}

double untilNextTimer() {
    if (gTimers.empty()) return std::numeric_limits<double>::infinity();
    return std::max(0.0, gTimers.front().due - gNow);
}

namespace detail {

TweenId startTween(const std::shared_ptr<DisplayObject>& object, const TweenTo& to) {
    if (!object) return 0;
    Tween tw;
    tw.id = ++gTweenId;
    tw.object = object;
    tw.target = object.get();
    tw.start = gNow;
    tw.time = std::max(0.0, to.time);
    const std::optional<float>* targets[FieldCount] = {&to.alpha, &to.x, &to.y, &to.width, &to.height, &to.rotation};
    for (int f = 0; f < FieldCount; ++f) {
        if (!*targets[f]) continue;
        tw.fields = static_cast<std::uint8_t>(tw.fields | (1u << f));
        tw.from[f] = fieldOf(*object, f);
        tw.to[f] = **targets[f];
    }
    if (tw.fields == 0) return 0;
    gTweens.push_back(std::move(tw));
    return gTweens.back().id;
}

void dropTween(TweenId id) {
    if (id == 0) return;
    gTweens.erase(std::remove_if(gTweens.begin(), gTweens.end(), [id](const Tween& t) { return t.id == id; }),
                  gTweens.end());
}

TweenTo tweenEnd(const DisplayObject& object) {
    TweenTo end;
    std::optional<float>* targets[FieldCount] = {&end.alpha, &end.x, &end.y, &end.width, &end.height, &end.rotation};
    for (const Tween& tw : gTweens) {
        if (tw.done) continue;
        // By address: a freed object's tween at a reused address only makes the
        // decoders look ahead once too often.
        if (tw.target != &object) continue;
        for (int f = 0; f < FieldCount; ++f)
            if (tw.fields & (1u << f)) *targets[f] = tw.to[f];
        end.time = std::max(end.time, tw.start + tw.time - gNow);
    }
    return end;
}

void watchSprite(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return;
    for (const auto& weak : gSprites)
        if (!weak.owner_before(sprite) && !sprite.owner_before(weak)) return; // already watched
    gSprites.push_back(sprite);
}

} // namespace detail

} // namespace engine
