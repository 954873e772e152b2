// The main menu "scenes.menu": the way into the story. A play button resumes the
// saved node when it lies in the button's chapter, or first moves the story to
// the start of that chapter. The menu discards itself whenever it is left, so
// every visit builds it anew from the record.
#include <array>

#include "animation.h"
#include "config.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "loadSettings.h"
#include "nodeNames.h"
#include "scenes/controls.h"
#include "scenes/screens.h"

namespace game {

namespace {

// The chapter-two entry table: where the chapter-two play button takes a saved
// chapter-one node. Nodes 10 to 15 are those whose choices lead to the same
// entry nodes.
struct Entry {
    int first, last, entry;
};
constexpr std::array<Entry, 7> kChapterTwoEntries{{
    {1, 9, 21},
    {10, 10, 19},
    {11, 11, 20},
    {12, 12, 16},
    {13, 13, 18},
    {14, 14, 21},
    {15, 15, 17},
}};

struct Menu : engine::Scene {
    RecordCopy copy;
    engine::audio::Sound click = -1;
    std::shared_ptr<engine::Image> playOne, playTwo, soonOne, soonTwo, soonThree, configs, exitButton;

    // ---- Load -----------------------------------------------------------------
    Menu() { click = engine::audio::loadStream("audio/click.wav"); }

    // ---- Build ----------------------------------------------------------------
    void create(engine::Group& group) override {
        const Record& r = copy.record;
        const float cx = config::kCentreX, cy = config::kCentreY;
        std::string play = "img/buttons/" + inLanguage(r, "play", "playRu") + ".png";
        std::string soon = "img/buttons/" + inLanguage(r, "Soon", "soonRu") + ".png";
        playOne = hiddenPicture(group, play, 238, 111, cx, cy - 390);
        playTwo = hiddenPicture(group, play, 238, 111, cx, cy - 180);
        soonOne = hiddenPicture(group, soon, 238, 111, cx, cy + 15);
        soonTwo = hiddenPicture(group, soon, 238, 111, cx, cy + 220);
        soonThree = hiddenPicture(group, soon, 238, 111, cx, cy + 420);
        configs = hiddenPicture(group, "img/buttons/configs.png", 80, 80, cx - 200, 80);
        exitButton = hiddenPicture(group, "img/buttons/Exit.png", 80, 80, cx + 200, 80);
    }

    // ---- Show -----------------------------------------------------------------
    // The handlers are there at once; at alpha 0 the controls take no taps, so
    // nothing reacts before the fade-in begins.
    void show(engine::Phase phase) override {
        if (phase != engine::Phase::Did) return;
        prefetchControls(controls());
        engine::after(400, weak_from_this(), [this] { showMenu(); });
        playOne->addTapListener(onTap(*this, &Menu::onPlayBtn));
        playTwo->addTapListener(onTap(*this, &Menu::onSoonBtn));
        configs->addTapListener(onTap(*this, &Menu::onConfigBtn));
        exitButton->addTapListener(onTap(*this, &Menu::closeapp));
    }

    Controls controls() const { return {playOne, playTwo, soonOne, soonTwo, soonThree, configs, exitButton}; }
    void showMenu() { fadeInControls(controls()); }

    // ---- Handlers -------------------------------------------------------------
    // The record is written before the change, because the node, its script and
    // its bank read it while they are loaded during that change.
    void enterNode(const std::string& scene) {
        backdrop().closeForNovel();
        // Drops the title screen and any node left by its back button, so the node
        // entered is always built anew.
        engine::removeHidden();
        engine::gotoScene(scene, 800);
        engine::removeScene("scenes.menu");
    }

    void onPlayBtn() {
        clickRule(copy.record, click);
        if (copy.record.part > kLastNodeOfChapterOne) {
            copy.moveTo(1); // one save slot: the chapter-two position is given up
            backdrop().createBackground();
        }
        int target = inChapterOne(copy.record.part) ? copy.record.part : 1;
        enterNode(nodeScene(target));
    }

    void onSoonBtn() {
        clickRule(copy.record, click);
        int target = copy.record.part;
        if (int entry = chapterTwoEntry(copy.record.part)) {
            copy.moveTo(entry);
            backdrop().createBackground();
            target = entry;
        }
        enterNode(nodeScene(target));
    }

    void onConfigBtn() {
        clickRule(copy.record, click);
        engine::gotoScene("scenes.configs", 800);
        engine::removeScene("scenes.menu");
        backdrop().changeSpriteSheet(0);
        backdrop().closeOpen();
    }

    void closeapp() {
        clickRule(copy.record, click);
        if (engine::system::platformName() == "Android") engine::system::requestClose();
        else engine::system::exitApp();
    }
};

} // namespace

int chapterTwoEntry(int part) {
    for (const Entry& e : kChapterTwoEntries)
        if (part >= e.first && part <= e.last) return e.entry;
    return 0;
}

std::shared_ptr<engine::Scene> newMenu() { return std::make_shared<Menu>(); }

} // namespace game
