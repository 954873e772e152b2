// The story tests' fixture: entering nodes and looking at the screen.
#include "storyFixture.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "animation.h"
#include "engine/scene.h"
#include "main.h"
#include "scenes/novelP1/nodesOne.h"

namespace story_testing {

namespace {

const std::array<const char*, 12> kNames{"Doni", "Alex", "Muni", "Den", "Wil", "Julie",
                                         "Дони", "Алекс", "Муни", "Дэн", "Уил", "Жули"};

bool isName(const std::string& words) {
    return std::find(kNames.begin(), kNames.end(), words) != kNames.end();
}

bool visible(const Seen& seen) { return seen.alpha > 0 && seen.onScreen; }

} // namespace

game::Record at(int node, int count, Lang lang) {
    const int ru = lang == Lang::Ru ? 1 : 0;
    return testing_support::rec(ru, 1, 1, 1 - ru, count, node);
}

std::string fixtureLine(const std::string& bank, int n, Lang lang) {
    return bank + (lang == Lang::Ru ? " строка " : " line ") + std::to_string(n);
}

std::vector<int> Screen::faces() const {
    std::vector<int> out;
    for (const auto& seen : drawn) {
        int group = 0, variant = 0;
        if (visible(seen) && std::sscanf(seen.what.c_str(), "img/subjects/%d-%d.png", &group, &variant) == 2)
            out.push_back(3 * (group - 1) + variant);
    }
    return out;
}

std::vector<std::string> Screen::names() const {
    std::vector<std::string> out;
    for (const auto& seen : drawn)
        if (visible(seen) && seen.kind == engine::Kind::Text && isName(seen.what)) out.push_back(seen.what);
    return out;
}

std::vector<std::string> Screen::lines() const {
    std::vector<std::string> out;
    for (const auto& seen : drawn)
        if (visible(seen) && seen.kind == engine::Kind::Text && !isName(seen.what)) out.push_back(seen.what);
    return out;
}

bool Screen::shows(const std::string& path) const {
    return std::any_of(drawn.begin(), drawn.end(), [&](const Seen& s) { return s.what == path && visible(s); });
}

std::optional<Seen> Screen::find(const std::string& path) const {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if (it->what == path) return *it;
    return std::nullopt;
}

Screen look() {
    Screen screen;
    engine::forEachDrawn([&](const engine::DrawnObject& d) {
        Seen seen{d.object->kind, "", d.x, d.y, d.width, d.height, d.alpha, false};
        if (d.object->kind == engine::Kind::Image) seen.what = static_cast<const engine::Image*>(d.object)->path;
        else if (d.object->kind == engine::Kind::Text) seen.what = static_cast<const engine::Text*>(d.object)->words;
        else return;
        seen.onScreen = d.x + d.width / 2 > 0 && d.x - d.width / 2 < 720 && d.y + d.height / 2 > 0 &&
                        d.y - d.height / 2 < 1280;
        screen.drawn.push_back(std::move(seen));
    });
    return screen;
}

StoryTest::StoryTest() {
    game::setContentDir(kFixtureContent);
    // Where the title screen and the menu leave the backdrop: the full sheet at
    // the centre, which the way into a node folds and sends off.
    game.writeRecord(at(1, 1));
    game::backdrop().createEmptyBack();
    game::backdrop().changeSpriteSheet(1);
    game.clearConsole();
}

void StoryTest::enter(int node, int count, Lang lang) { enterWith(at(node, count, lang), node); }

void StoryTest::enterWith(const game::Record& saved, int node) {
    const auto scene = game::nodeScene(node);
    // A test may leave a node by entering another, or enter the node that is on
    // screen, which the engine would not build again. Every way out of a node
    // discards its script and bank, so the node is entered with neither loaded.
    if (engine::currentSceneName() == scene) engine::removeScene(scene);
    const auto& row = game::chapterOneNodes().at(static_cast<std::size_t>(node - 1));
    engine::unloadModule(row.script);
    engine::unloadModule(row.bank);
    game.writeRecord(saved);
    game::backdrop().closeForNovel();
    engine::removeHidden();
    engine::gotoScene(scene, 800);
}

game::Record StoryTest::record() const {
    auto saved = game.record();
    EXPECT_TRUE(saved.has_value()) << "settings.json holds no record";
    return saved.value_or(game::Record{});
}

bool StoryTest::consoleHasPrefix(const std::string& prefix) const {
    return std::any_of(game.console.begin(), game.console.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

} // namespace story_testing
