// Chapter two, for now: every node 16 to 64 is a plain screen that says, in both
// languages, that the chapter is coming, with a back button to the menu. The
// back button writes nothing, so the menu's chapter-two play button comes back
// to the same node; it leaves as every chapter-two node does, the entry nodes 16
// to 21 hiding their screen at once and unfolding the paper sooner.
#include "scenes/novelP2/chapterTwo.h"

#include <memory>
#include <string>

#include "animation.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "loadSettings.h"
#include "scenes/controls.h"
#include "scenes/story/storyNode.h"

namespace game {

namespace {

constexpr int kFirstNode = 16, kLastNode = 64;
constexpr int kLastEntryNode = 21;
constexpr double kUnfoldAfterBackMs = 2800, kEntryUnfoldAfterBackMs = 2000;

struct ChapterTwoComing : engine::Scene {
    explicit ChapterTwoComing(int n) : node(n) {}

    const int node;
    RecordCopy copy; // for the language of the back button's picture

    std::shared_ptr<engine::Image> backButton;

    void create(engine::Group& group) override {
        const bool russian = copy.record.langRu == 1;
        backButton = engine::newImage(group, russian ? "img/buttons/backRU.png" : "img/buttons/back.png", 180, 86);
        backButton->x = 120;
        backButton->y = 80;

        engine::TextStyle style;
        style.bold = true;
        style.size = 44;
        style.boxWidth = 600;
        style.boxHeight = 120;
        style.color = {59, 52, 68}; // the ink of the paper art, readable on every background
        engine::newText(group, "Глава вторая скоро", 360, 520, style);
        engine::newText(group, "Chapter two is coming soon", 360, 620, style);
    }

    void show(engine::Phase phase) override {
        if (phase != engine::Phase::Did) return;
        backButton->addTapListener(onTap(*this, &ChapterTwoComing::onBackBtn));
    }

    void onBackBtn() {
        if (left) return;
        left = true;
        const bool entry = node <= kLastEntryNode;
        if (entry && view) view->alpha = 0;
        engine::gotoScene("scenes.menu", 1800);
        backdrop().openPaper();
        // The unfold belongs to the backdrop, which outlives this screen.
        engine::after(entry ? kEntryUnfoldAfterBackMs : kUnfoldAfterBackMs, [] { backdrop().playOpen(); });
    }

    bool left = false;
};

} // namespace

void registerChapterTwo() {
    for (int node = kFirstNode; node <= kLastNode; ++node)
        engine::registerScene(nodeScene(node), [node] { return std::make_shared<ChapterTwoComing>(node); });
}

} // namespace game
