// Content configuration: the design space every screen is laid out in.
#pragma once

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

} // namespace game::config
