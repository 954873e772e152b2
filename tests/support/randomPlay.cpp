// Random play: what takes a tap on screen, and random taps and waits.
#include "support/randomPlay.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

#include "engine/display.h"

namespace testing_support {

namespace {
// Turns the drawn stage into tap rectangles, and draws taps and waits from the caller's generator.
// Both tap pickers call tapTargets() afresh, so a choice follows what is on screen at that moment,
// and readerTap falls back on randomTap for part of its taps. The generator is the only state
// carried between calls, so a replay needs the same order of calls as well as the same seed.
constexpr float kWidth = 720, kHeight = 1280;
}

std::uint64_t testSeed() {
    const char* given = std::getenv("CROSSROADS_SEED");
    // An unset or empty variable gives 1; text that does not begin with a number gives 0, because
    // strtoull then converts nothing.
    return given && *given ? std::strtoull(given, nullptr, 10) : 1;
}

std::string seedNote(std::uint64_t seed) {
    return "seed " + std::to_string(seed) + " (CROSSROADS_SEED=" + std::to_string(seed) + " replays it)";
}

std::vector<TapTarget> tapTargets() {
    std::vector<TapTarget> targets;
    engine::forEachDrawn([&targets](const engine::DrawnObject& d) {
        if (d.object->tapListeners.empty()) return;
        const float halfWidth = std::abs(d.width) / 2, halfHeight = std::abs(d.height) / 2;
        TapTarget t{std::max(0.f, d.x - halfWidth), std::max(0.f, d.y - halfHeight),
                    std::min(kWidth, d.x + halfWidth), std::min(kHeight, d.y + halfHeight)};
        // A box wholly outside the design space comes out inverted and is dropped: x 800 with
        // width 100 gives left 750 but right 720. This also keeps every area positive for the
        // weighted pick in randomTap.
        if (t.right > t.left && t.bottom > t.top) targets.push_back(t);
    });
    return targets;
}

Tap randomTap(Random& random) {
    std::uniform_real_distribution<float> unit(0, 1);
    const auto targets = tapTargets();
    // Braces evaluate left to right, so x is drawn before y and a seed keeps its meaning.
    if (targets.empty() || unit(random) < 0.15f) return {unit(random) * kWidth, unit(random) * kHeight};
    std::vector<float> areas;
    for (const auto& t : targets) areas.push_back(t.area());
    std::discrete_distribution<std::size_t> pick(areas.begin(), areas.end());
    const TapTarget& t = targets[pick(random)];
    return {t.left + unit(random) * (t.right - t.left), t.top + unit(random) * (t.bottom - t.top)};
}

Tap readerTap(Random& random) {
    std::uniform_real_distribution<float> unit(0, 1);
    const auto targets = tapTargets();
    if (targets.empty() || unit(random) < 0.3f) return randomTap(random);
    const auto& t = *std::max_element(targets.begin(), targets.end(),
                                      [](const TapTarget& a, const TapTarget& b) { return a.area() < b.area(); });
    return {t.left + unit(random) * (t.right - t.left), t.top + unit(random) * (t.bottom - t.top)};
}

double randomWait(Random& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    // One draw picks the band and a second the place in it: 0.6 and then 0.5 give 100 + 700 = 800
    // ms.
    const double kind = unit(random);
    if (kind < 0.5) return std::floor(unit(random) * 100);       // a quick second tap
    if (kind < 0.85) return std::floor(100 + unit(random) * 1400); // reading a line
    return std::floor(1500 + unit(random) * 4500);                 // a fade, the intro, a pause
}

} // namespace testing_support
