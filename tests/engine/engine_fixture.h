// A clean engine for every test: an empty stage, the clock at 0 with no timers or
// tweens, no scenes or modules, and the console captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/display.h"
#include "engine/scene.h"

struct EngineTest : ::testing::Test {
    std::vector<std::string> console;

    // In the constructor, so that a derived fixture's members are made on a clean stage.
    EngineTest() {
        resetEngine();
        engine::console::setSink([this](const std::string& line) { console.push_back(line); });
    }
    ~EngineTest() override {
        resetEngine();
        engine::console::setSink({});
    }

    static void resetEngine() {
        engine::resetScenes();
        engine::resetStage();
        engine::resetClock();
    }

    // Moves the virtual clock to an absolute time.
    static void advanceTo(double ms) { engine::advance(ms - engine::now()); }
};
