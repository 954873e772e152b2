// The story tests' fixture: entering nodes and looking at the screen.
#include "storyFixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "animation.h"
#include "engine/scene.h"
#include "main.h"
#include "support/theStory.h"

namespace story_testing {

namespace {

// Names as they appear on screen in English and in Russian. names() and lines() tell a speaker's
// name from a spoken line by this list alone, so a name missing here would be counted as a line.
const std::array<const char*, 12> kNames{"Doni", "Alex", "Muni", "Den", "Wil", "Julie",
                                         "Дони", "Алекс", "Муни", "Дэн", "Уил", "Жули"};

// The whole text must match; a line that merely contains a name is still a line.
bool isName(const std::string& words) {
    return std::find(kNames.begin(), kNames.end(), words) != kNames.end();
}

bool visible(const Seen& seen) { return seen.alpha > 0 && seen.onScreen; }

} // namespace

game::Record at(int node, int count, Lang lang) {
    const int ru = lang == Lang::Ru ? 1 : 0;
    // The first and fourth arguments are always opposite: 1 and 0 for Russian, 0 and 1 for
    // English. Note that rec() takes the count before the node, the other way round from this
    // function.
    return testing_support::rec(ru, 1, 1, 1 - ru, count, node);
}

std::string fixtureLine(const std::string& bank, int n, Lang lang, int variant) {
    std::string words = bank + (lang == Lang::Ru ? " строка " : " line ") + std::to_string(n);
    if (variant) words += (lang == Lang::Ru ? " для " : " for ") + std::to_string(variant);
    return words;
}

std::string nodeLine(int node, int n, Lang lang) {
    // The lines that vary by node in the fixture banks, as the banks of the story vary.
    static const std::map<std::string, std::set<int>> kVariantLines{
        {"TextOneG2", {9}}, {"TextThreeG2", {1}}, {"TextFourG2", {1}}, {"TextFiveG2", {1}},
        {"TextSixG2", {1}}, {"TextEightG2", {1, 2, 3, 4}}, {"TextTenG2", {1}},
    };
    const std::string& module = facts(node).bank;
    // Keeps what follows the last dot: "scenes.textTwo.TextOneG2" becomes "TextOneG2". With no
    // dot, npos + 1 wraps to 0 and the whole name is kept.
    const std::string bank = module.substr(module.rfind('.') + 1);
    const auto varying = kVariantLines.find(bank);
    const bool variant = varying != kVariantLines.end() && varying->second.count(n) > 0;
    return fixtureLine(bank, n, lang, variant ? node : 0);
}

int faceOfLine(int node, int n) {
    std::vector<int> faces;
    std::istringstream table(facts(node).speakers);
    for (std::string entry; table >> entry;) {
        const auto x = entry.find('x');
        const int count = x == std::string::npos ? 1 : std::stoi(entry.substr(x + 1));
        faces.insert(faces.end(), static_cast<std::size_t>(count), std::stoi(entry.substr(0, x)));
    }
    return faces.at(static_cast<std::size_t>(n - 1));
}

std::string friendOf(int face) {
    static const std::array<const char*, 6> kFriends{"Alex", "Julie", "Muni", "Den", "Doni", "Wil"};
    // Each friend has three faces in a row: face 5 gives (5 - 1) / 3 = 1, Julie. Face 0 turns into
    // a huge unsigned number and throws, as does any face above 18.
    return kFriends.at(static_cast<std::size_t>(face - 1) / 3);
}

std::vector<int> Screen::faces() const {
    std::vector<int> out;
    for (const auto& seen : drawn) {
        int group = 0, variant = 0;
        // Both numbers must be read from the path, so other images are passed over.
        // "img/subjects/2-3.png" gives 3 * (2 - 1) + 3 = 6, the numbering friendOf() expects.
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
    // Searches from the end, so of several objects with the same path the one drawn last is
    // returned. Unlike shows(), it also finds objects that are transparent or off screen.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if (it->what == path) return *it;
    return std::nullopt;
}

Screen look() {
    Screen screen;
    engine::forEachDrawn([&](const engine::DrawnObject& d) {
        Seen seen{d.object->kind, "", d.x, d.y, d.width, d.height, d.alpha, false};
        // The kind decides which type the object is cast to, so the check must come before the
        // cast. Objects of other kinds are left out.
        if (d.object->kind == engine::Kind::Image) seen.what = static_cast<const engine::Image*>(d.object)->path;
        else if (d.object->kind == engine::Kind::Text) seen.what = static_cast<const engine::Text*>(d.object)->words;
        else return;
        // x and y are the centre of the object, hence the half sizes, on a screen of 720 by 1280.
        // An object that only touches an edge is off: at x = -50 with width 100 its right edge is
        // 0, which is not above 0.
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
    // Comes last, so that a test's console holds no messages from this setup.
    game.clearConsole();
}

void StoryTest::enter(int node, int count, Lang lang) { enterWith(at(node, count, lang), node); }

// The record and the node are passed separately, so a test can enter a node with a record that
// does not match it.
void StoryTest::enterWith(const game::Record& saved, int node) {
    const std::string& scene = facts(node).scene;
    // A test leaves the node on screen by entering another (or the same one,
    // which the engine would not build again). It leaves it as a forward exit
    // does, dropping its scene, script and bank, so that every node is entered
    // with none of them loaded, as in play.
    for (const NodeFacts& shown : theStory())
        if (shown.scene == engine::currentSceneName()) {
            engine::removeScene(shown.scene);
            engine::unloadModule(shown.script);
            engine::unloadModule(shown.bank);
        }
    // The node to be entered may not be the one on screen, yet its script and bank may still be
    // loaded. Dropping them before the new record is written keeps a bank from holding on to the
    // language of the old one.
    engine::unloadModule(facts(node).script);
    engine::unloadModule(facts(node).bank);
    game.writeRecord(saved);
    game::backdrop().closeForNovel();
    engine::removeHidden();
    // Nothing here calls game.wait(), so a test that needs the scene change finished has to let
    // the time pass itself.
    engine::gotoScene(scene, 800);
}

game::Record StoryTest::record() const {
    auto saved = game.record();
    // A check that lets the function go on, since one that returns early cannot be used where a
    // value is returned. The default record then stands in for the absent one.
    EXPECT_TRUE(saved.has_value()) << "settings.json holds no record";
    return saved.value_or(game::Record{});
}

bool StoryTest::consoleHasPrefix(const std::string& prefix) const {
    // Searching backwards from position 0 can match only at the very start, so a line with the
    // prefix further in does not count.
    return std::any_of(game.console.begin(), game.console.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

} // namespace story_testing
