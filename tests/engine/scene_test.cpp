// Scenes and modules: when each scene hears build, show and hide, how the fade
// runs, that no scene takes taps during a change, and that discarded scenes and
// modules come back afresh.
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace {

using engine::Phase;

// Global so that scenes can write to it without knowing the fixture. It outlives a single test, so
// the fixture empties it on construction.
std::vector<std::string> gEvents; // "<scene> <event> @<ms>"

// The stream prints six significant digits, so whole milliseconds below 1000000 appear as plain
// integers, which the expected strings rely on.
void record(const std::string& scene, const std::string& event) {
    std::ostringstream line;
    line << scene << " " << event << " @" << engine::now();
    gEvents.push_back(line.str());
}

// A scene that logs each call it gets and counts taps on one button at 360, 640, the point the tap
// test uses. The name it logs is already set when create runs.
struct RecordingScene : engine::Scene {
    std::shared_ptr<engine::Image> button;
    int taps = 0;

    void create(engine::Group& screen) override {
        record(name, "create");
        button = engine::newImage(screen, "img/button.png", 200, 100);
        button->x = 360;
        button->y = 640;
        // The listener holds a bare pointer to the scene, so the button must not be tapped after
        // the scene is gone.
        button->addTapListener([this] { ++taps; });
    }
    void show(Phase p) override { record(name, p == Phase::Will ? "show will" : "show did"); }
    void hide(Phase p) override { record(name, p == Phase::Will ? "hide will" : "hide did"); }
    void destroy() override { record(name, "destroy"); }
};

struct SceneTest : EngineTest {
    std::map<std::string, int> made;                             // factory runs per scene
    // Weak on purpose: an owning pointer here would keep removed scenes alive, and the checks that
    // they are gone would fail.
    std::map<std::string, std::weak_ptr<RecordingScene>> latest; // the last one made

    SceneTest() {
        // Registering only stores the factory. It runs when a scene has to be built, so the
        // counter tells a fresh build from a reuse.
        for (const char* name : {"menu", "options", "language"})
            engine::registerScene(name, [this, name] {
                ++made[name];
                auto scene = std::make_shared<RecordingScene>();
                latest[name] = scene;
                return scene;
            });
        gEvents.clear();
    }
    // Answers null once the scene is gone. Tests that dereference the result directly must do so
    // while it still lives.
    std::shared_ptr<RecordingScene> scene(const std::string& name) { return latest[name].lock(); }
    // Taking the events also empties the log, so each comparison covers only what happened since
    // the last one.
    static std::vector<std::string> takeEvents() { return std::exchange(gEvents, {}); }
    using Events = std::vector<std::string>;
};

// ---- Changes ------------------------------------------------------------------

TEST_F(SceneTest, FirstSceneIsBuiltAtOnceAndShownOverTheFade) {
    engine::gotoScene("menu", 800);
    EXPECT_EQ(takeEvents(), (Events{"menu create @0"})) << "built as the change starts";
    EXPECT_EQ(engine::currentSceneName(), "menu");
    EXPECT_TRUE(engine::isChangingScene());
    auto view = scene("menu")->view;
    EXPECT_EQ(view->parent, &engine::sceneLayer());

    struct Row {
        double at;
        float alpha;
    };
    // The 800 ms split into two halves. The first belongs to the old scene and passes even when
    // there is none, so the menu stays at 0 until 400. At 600 it is at (600 - 400) / 400 = 0.5.
    for (const Row& row : {Row{0, 0}, Row{200, 0}, Row{400, 0}, Row{600, 0.5f}, Row{800, 1}}) {
        advanceTo(row.at);
        EXPECT_FLOAT_EQ(view->alpha, row.alpha) << "at " << row.at;
    }
    EXPECT_EQ(takeEvents(), (Events{"menu show will @400", "menu show did @800"}));
    EXPECT_FALSE(engine::isChangingScene());
}

TEST_F(SceneTest, ChangeFadesTheOldOutThenTheNewIn) {
    engine::gotoScene("menu", 800);
    // The first change ends at 800, so the next one starts from rest at 1000 and runs until 1800.
    advanceTo(1000);
    takeEvents();

    engine::gotoScene("options", 800);
    EXPECT_EQ(engine::currentSceneName(), "options") << "the new name as soon as the change starts";
    auto oldView = scene("menu")->view;
    auto newView = scene("options")->view;
    EXPECT_EQ(engine::sceneLayer().children.back(), newView) << "the new screen lies on top";

    struct Row {
        double at;
        float oldAlpha, newAlpha;
    };
    // At 1200 the old screen has done 200 of its 400 ms, giving 0.5. At 1400 both are invisible,
    // and only then does the new one begin to rise.
    for (const Row& row : {Row{1000, 1, 0}, Row{1200, 0.5f, 0}, Row{1400, 0, 0}, Row{1600, 0, 0.5f}, Row{1800, 0, 1}}) {
        advanceTo(row.at);
        EXPECT_FLOAT_EQ(oldView->alpha, row.oldAlpha) << "at " << row.at;
        EXPECT_FLOAT_EQ(newView->alpha, row.newAlpha) << "at " << row.at;
    }
    // The new scene is built before the old one hears that it is going. At the midpoint the old
    // one finishes hiding before the new one starts to show.
    EXPECT_EQ(takeEvents(), (Events{"options create @1000", "menu hide will @1000", "menu hide did @1400",
                                    "options show will @1400", "options show did @1800"}));
    EXPECT_EQ(oldView->parent, &engine::sceneLayer()) << "a hidden screen stays in the tree, invisible";
    EXPECT_TRUE(engine::isSceneLoaded("menu"));
}

TEST_F(SceneTest, GoingBackToALoadedSceneShowsItWithoutBuildingIt) {
    engine::gotoScene("menu", 200);
    engine::advance(200);
    engine::gotoScene("options", 200);
    engine::advance(200);
    takeEvents();

    engine::gotoScene("menu", 200);
    engine::advance(200);
    // The third change starts at 400 with halves of 100 ms. There is no create event, because the
    // menu was kept when it was hidden.
    EXPECT_EQ(takeEvents(), (Events{"options hide will @400", "options hide did @500", "menu show will @500",
                                    "menu show did @600"}));
    EXPECT_EQ(made["menu"], 1);
    EXPECT_FLOAT_EQ(scene("menu")->view->alpha, 1);
}

TEST_F(SceneTest, ChangeToTheCurrentSceneOrAnUnknownOneDoesNothing) {
    engine::gotoScene("menu", 200);
    engine::advance(300);
    takeEvents();

    engine::gotoScene("menu", 200);
    engine::gotoScene("scenes.nowhere", 200);
    EXPECT_FALSE(engine::isChangingScene());
    EXPECT_EQ(engine::currentSceneName(), "menu");
    engine::advance(300);
    EXPECT_TRUE(takeEvents().empty());
    // Only the unknown name is reported; asking for the current scene is silent. The size check
    // must stop the test, as the next line reads the first entry.
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find("scenes.nowhere"), std::string::npos);
}

TEST_F(SceneTest, NoSceneTakesTapsWhileAChangeRuns) {
    // The backdrop covers the whole screen behind the scenes, including the spot of the menu's
    // button, so a tap there shows which of the two took it.
    auto backdrop = engine::newImage(engine::backLayer(), "img/bg.jpg", 720, 1280);
    backdrop->x = 360;
    backdrop->y = 640;
    int backdropTaps = 0;
    backdrop->addTapListener([&] { ++backdropTaps; });

    engine::gotoScene("menu", 800);
    // At 799 the menu is almost fully visible and still takes no tap: what counts is the running
    // change, not the alpha.
    for (double at : {0.0, 400.0, 799.0}) {
        advanceTo(at);
        EXPECT_TRUE(engine::tapAt(360, 640)) << "the layer behind the scenes still takes it, at " << at;
    }
    EXPECT_EQ(scene("menu")->taps, 0);
    EXPECT_EQ(backdropTaps, 3);

    // Once the change has ended the button takes the tap and does not pass it on, so the
    // backdrop's count stays at 3.
    advanceTo(800);
    EXPECT_TRUE(engine::tapAt(360, 640));
    EXPECT_EQ(scene("menu")->taps, 1);
    EXPECT_EQ(backdropTaps, 3);
}

TEST_F(SceneTest, ChangeAskedForDuringAChangeFinishesTheRunningOneFirst) {
    engine::gotoScene("menu", 800);
    advanceTo(100);
    engine::gotoScene("options", 800);
    // The events still owed by the cut-short change all come at 100, in their usual order and
    // before the next scene is built. No scene misses a phase.
    EXPECT_EQ(takeEvents(), (Events{"menu create @0", "menu show will @100", "menu show did @100",
                                    "options create @100", "menu hide will @100"}));
    EXPECT_FLOAT_EQ(scene("menu")->view->alpha, 1) << "the finished change left its scene fully shown";

    // The second change runs from 100 to 900, so 500 is its midpoint. Options has heard "show
    // will" by then, and only "show did" is left to deliver when the third change cuts in.
    advanceTo(500);
    EXPECT_FLOAT_EQ(scene("menu")->view->alpha, 0);
    engine::gotoScene("language", 800); // in the second half this time
    advanceTo(2000);
    EXPECT_EQ(takeEvents(), (Events{"menu hide did @500", "options show will @500", "options show did @500",
                                    "language create @500", "options hide will @500", "options hide did @900",
                                    "language show will @900", "language show did @1300"}));
    // A fade-in left running would have brought options back to 1 by now, since the clock is far
    // past its planned end at 900.
    EXPECT_FLOAT_EQ(scene("options")->view->alpha, 0) << "the cut-short fade-in does not go on writing";
    EXPECT_FLOAT_EQ(scene("language")->view->alpha, 1);
}

// A handler that starts another change ends the running one at once; nothing of
// the ended change may go on writing afterwards.
struct ChangingScene : RecordingScene {
    // An empty name means no further change.
    std::string onCreate, onShowWill; // the scene to change to from that handler
    void create(engine::Group& screen) override {
        RecordingScene::create(screen);
        // The name is emptied before the call, so the handler starts its change only once. This
        // runs inside the engine's own call to create, while the change to this scene is still
        // being set up.
        if (!onCreate.empty()) engine::gotoScene(std::exchange(onCreate, {}), 800);
    }
    void show(Phase p) override {
        RecordingScene::show(p);
        if (p == Phase::Will && !onShowWill.empty()) engine::gotoScene(std::exchange(onShowWill, {}), 800);
    }
};

TEST_F(SceneTest, AChangeStartedByAHandlerRunsAloneFromItsStart) {
    struct Case {
        const char* handler;
        bool fromCreate;
    };
    for (const Case& c : {Case{"create", true}, Case{"show will", false}}) {
        SCOPED_TRACE(c.handler);
        // Both cases register the same names, so each starts from a reset engine and sets up its
        // own scenes.
        resetEngine();
        std::weak_ptr<ChangingScene> hall;
        engine::registerScene("menu", [] { return std::make_shared<RecordingScene>(); });
        // The case is captured by value and the weak pointer by reference, so that the test can
        // reach the scene the factory makes without keeping it alive.
        engine::registerScene("hall", [&hall, c] {
            auto scene = std::make_shared<ChangingScene>();
            (c.fromCreate ? scene->onCreate : scene->onShowWill) = "options";
            hall = scene;
            return scene;
        });
        engine::registerScene("options", [this] {
            auto scene = std::make_shared<RecordingScene>();
            latest["options"] = scene;
            return scene;
        });
        // A change of zero length completes on an advance of zero and leaves the menu as the old
        // scene for the next change.
        engine::gotoScene("menu", 0);
        engine::advance(0);
        const double start = engine::now();
        engine::gotoScene("hall", 800);
        // In the create case the second change has already begun when gotoScene returns. In the
        // other it begins at the midpoint, so the times below are measured from the clock read
        // next.
        if (!c.fromCreate) advanceTo(start + 400); // hall's show will, and from there the change on
        const double changed = engine::now();
        auto hallView = hall.lock()->view;
        auto optionsView = scene("options")->view;
        ASSERT_EQ(engine::currentSceneName(), "options");

        struct Row {
            double after;
            float hall, options;
        };
        // Read before the clock moves on, as the fade-out starts from here. With a value of 1, the
        // row at 200 expects 0.5, half of the 400 ms fade-out being over.
        const float hallBefore = hallView->alpha;
        for (const Row& row : {Row{200, hallBefore / 2, 0}, Row{400, 0, 0}, Row{600, 0, 0.5f}, Row{800, 0, 1}}) {
            advanceTo(changed + row.after);
            EXPECT_FLOAT_EQ(hallView->alpha, row.hall) << row.after << " ms after the second change";
            EXPECT_FLOAT_EQ(optionsView->alpha, row.options) << row.after << " ms after the second change";
        }
        // The second change may start while the first is still placing its own screen, so the
        // final order is checked as well as the alphas.
        EXPECT_EQ(engine::sceneLayer().children.back(), optionsView) << "the screen shown lies on top";
        EXPECT_FALSE(engine::isChangingScene());
    }
}

// ---- Discarding scenes ----------------------------------------------------------

TEST_F(SceneTest, RemovedSceneIsBuiltAfreshOnItsNextUse) {
    engine::gotoScene("menu", 200);
    engine::advance(200);
    engine::gotoScene("options", 200);
    engine::advance(200);
    // Kept apart from the fixture's map, whose entry is overwritten when the menu is built again.
    std::weak_ptr<RecordingScene> firstMenu = scene("menu");
    takeEvents();

    engine::removeScene("menu");
    EXPECT_EQ(takeEvents(), (Events{"menu destroy @400"}));
    EXPECT_FALSE(engine::isSceneLoaded("menu"));
    EXPECT_TRUE(firstMenu.expired()) << "its screen and everything on it went with it";
    EXPECT_EQ(engine::sceneLayer().children.size(), 1u);

    // Removing a scene that is not loaded, or not known, is silent and calls no handler.
    engine::removeScene("menu");          // no longer loaded
    engine::removeScene("scenes.nowhere"); // never registered
    EXPECT_TRUE(takeEvents().empty());

    engine::gotoScene("menu", 200);
    // The factory runs again, so no state of the first menu carries over, and create is heard as
    // on a first visit.
    EXPECT_EQ(made["menu"], 2);
    EXPECT_EQ(takeEvents(), (Events{"menu create @400", "options hide will @400"}));
}

TEST_F(SceneTest, SceneRemovedDuringItsFadeOutKeepsItsScreenUntilTheFadeEnds) {
    engine::gotoScene("menu", 800);
    engine::advance(800);
    takeEvents();

    engine::gotoScene("options", 800);
    engine::removeScene("menu"); // the screen discards itself right after starting the change
    // The view is reached through the scene, which therefore still exists after its removal. Only
    // a weak pointer is kept, or the test itself would hold the screen in memory.
    auto menuView = std::weak_ptr<engine::Group>(scene("menu")->view);
    EXPECT_EQ(takeEvents(), (Events{"options create @800", "menu hide will @800", "menu destroy @800"}));
    EXPECT_FALSE(engine::isSceneLoaded("menu"));

    // The fade-out runs from 800 to 1200, so 1000 is halfway and the alpha is 0.5.
    advanceTo(1000);
    ASSERT_FALSE(menuView.expired());
    EXPECT_EQ(menuView.lock()->parent, &engine::sceneLayer()) << "still fading out";
    EXPECT_FLOAT_EQ(menuView.lock()->alpha, 0.5f);

    advanceTo(1200);
    EXPECT_TRUE(menuView.expired()) << "gone once the fade-out has ended";
    EXPECT_EQ(engine::sceneLayer().children.size(), 1u);
    advanceTo(1600);
    // The missing event is the menu's "hide did", which would have come at 1200 had it not been
    // destroyed.
    EXPECT_EQ(takeEvents(), (Events{"options show will @1200", "options show did @1600"}))
        << "a destroyed scene hears nothing more";
}

TEST_F(SceneTest, RemoveHiddenKeepsOnlyTheCurrentScene) {
    // Each change gets its full 100 ms, so at 300 all three are loaded and only the last is shown.
    for (const char* name : {"menu", "options", "language"}) {
        engine::gotoScene(name, 100);
        engine::advance(100);
    }
    takeEvents();
    engine::removeHidden();
    EXPECT_FALSE(engine::isSceneLoaded("menu"));
    EXPECT_FALSE(engine::isSceneLoaded("options"));
    EXPECT_TRUE(engine::isSceneLoaded("language"));
    EXPECT_EQ(takeEvents(), (Events{"menu destroy @300", "options destroy @300"}));
}

TEST_F(SceneTest, TimerOwnedByARemovedSceneNeverFires) {
    engine::gotoScene("menu", 0);
    engine::advance(0);
    int fired = 0;
    // The timer holds its owner weakly. The menu is gone once its fade-out ends, long before 1800
    // ms, and the timer lapses with it.
    engine::after(1800, scene("menu")->weak_from_this(), [&] { ++fired; }); // the end test of a screen
    engine::gotoScene("options", 200);
    engine::removeScene("menu");
    engine::advance(5000);
    EXPECT_EQ(fired, 0);
}

// ---- Modules ------------------------------------------------------------------

struct Cast {
    // The number of the load that made this object, which tells a fresh module from a kept one.
    int generation;
};

TEST_F(SceneTest, ModulesLoadOnceAndAfreshAfterBeingDiscarded) {
    int loads = 0;
    engine::defineModule("scenes.createSubj", [&] { return std::make_shared<Cast>(Cast{++loads}); });

    // Defining a module does not load it; the loader runs on the first require.
    EXPECT_FALSE(engine::isModuleLoaded("scenes.createSubj"));
    auto held = engine::require<Cast>("scenes.createSubj");
    EXPECT_EQ(engine::require<Cast>("scenes.createSubj"), held);
    EXPECT_EQ(loads, 1);

    // Unloading drops only the engine's own reference. Code still holding the old object goes on
    // with it, while the next require runs the loader again and gives a different one.
    engine::unloadModule("scenes.createSubj");
    EXPECT_FALSE(engine::isModuleLoaded("scenes.createSubj"));
    EXPECT_EQ(held->generation, 1) << "a holder keeps its copy";

    auto fresh = engine::require<Cast>("scenes.createSubj");
    EXPECT_EQ(fresh->generation, 2);
    EXPECT_NE(fresh, held);

    // An unknown module answers null, and unloading it does nothing.
    EXPECT_EQ(engine::requireModule("scenes.nowhere"), nullptr);
    engine::unloadModule("scenes.nowhere");
    EXPECT_FALSE(engine::isModuleLoaded("scenes.nowhere"));
}

} // namespace
