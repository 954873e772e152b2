// Random play for the kill and monkey tests: the taps and waits of a player who
// taps what the screen shows, drawn from one seed so that a run can be replayed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

// CROSSROADS_SEED from the environment (CI sets a fresh one and prints it), or 1.
std::uint64_t testSeed();
// "seed 1234 (CROSSROADS_SEED=1234 replays it)", for the log and for failures.
std::string seedNote(std::uint64_t seed);

using Random = std::mt19937_64;

// One object that takes taps now: a tap listener, drawn above alpha 0, its drawn
// box cut to the design space.
struct TapTarget {
    float left = 0, top = 0, right = 0, bottom = 0;
    float area() const { return (right - left) * (bottom - top); }
};
std::vector<TapTarget> tapTargets();

struct Tap {
    float x = 0, y = 0;
};
// Mostly a point on one of the targets, larger ones more often (a player taps the
// story area more than the back button); now and then anywhere in the design space.
Tap randomTap(Random& random);
// A reader's tap: most often on the largest thing that takes taps (the story area
// of a node, a play button of the menu), otherwise a randomTap.
Tap readerTap(Random& random);
// Mostly short, sometimes long enough for the intro or a scene change to end.
double randomWait(Random& random);

} // namespace testing_support
