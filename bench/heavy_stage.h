// The engine benchmark's heavy stage: 300 shown objects (a background, pictures,
// wrapped texts, playing sprites), about nine screens of blended pixels, one picture
// in five stretched, on the headless software renderer. engine_bench times its frames;
// story-bench draws it whole a few times as the yardstick that tells a figure taken
// on a quiet host from one taken on a busy one. Pictures come from the built
// placeholder assets when the build says where they are (CROSSROADS_BINARY_DIR), else
// from temporary PNGs made here.
#pragma once

#include <cstddef>

#include "engine/display.h"

namespace heavy_stage {

constexpr int kObjects = 300;
constexpr std::size_t kTweens = 50;

// Starts the headless platform and builds the stage once (later calls do nothing),
// then draws it whole once, so that the text textures are made, as when a screen is built.
void build();
// Starts tweens until 50 run, so that as many keep running however long a benchmark goes.
void keepTweensRunning();
// The last object of the stage, which the small-change benchmark moves.
engine::DisplayObject& lastObject();

} // namespace heavy_stage
