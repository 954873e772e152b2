// Content configuration: the design space every screen is laid out in, how it is
// shown on a screen of another shape, the frame rate and the picture variants.
// The platform is started with content(), so these are the values it runs with.
#pragma once

#include "engine/platform.h"

namespace game::config {

constexpr float kWidth = 720;
constexpr float kHeight = 1280;
constexpr float kCentreX = kWidth / 2;  // 360
constexpr float kCentreY = kHeight / 2; // 640
constexpr const char* kScaleMode = "letterbox";
constexpr int kFps = 60;
// Picture variants by the scale at which the design space is shown.
constexpr float kScale2x = 1.5f; // "@2x"
constexpr float kScale4x = 3.0f; // "@4x"

// The engine's clock steps timers, tweens and sprite frames by a fixed 1000 / 60 ms
// (engine::kFrameMs) in the window, the tests and the replay tool alike; kFps sets
// only the window's frame limiter. Another rate here would not change the frame the
// story is timed and tested by, so the two are held equal.
static_assert(kFps == 60, "the game's frame rate is the engine clock's frame");

inline engine::ContentConfig content() {
    engine::ContentConfig content;
    content.width = kWidth;
    content.height = kHeight;
    content.scaleMode = kScaleMode;
    content.fps = kFps;
    content.suffixes = {{"@2x", kScale2x, 2}, {"@4x", kScale4x, 4}};
    return content;
}

} // namespace game::config
