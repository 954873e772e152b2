// The scene manager and the plain modules.
//
// A change of scene is one fade: the old screen goes to alpha 0 over the first
// half of the time, the new one comes up over the second half. Its steps run from
// one-shot timers owned by the change itself, so a change that is finished at
// once (a new change asked for while it ran) leaves nothing behind that could
// fire later. Scenes removed while they fade out keep their screen until the
// fade-out is over; a destroyed scene hears no further events.
#include <map>
#include <utility>
#include <vector>

#include "core_internal.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/scene.h"

namespace engine {

namespace {

struct Change {
    std::shared_ptr<Scene> from, to; // from is null for the first scene
    double halfMs = 0;
    bool secondHalf = false;
    detail::TweenId fadeOut = 0, fadeIn = 0;
    std::vector<std::shared_ptr<Group>> viewsToDrop; // of scenes removed while fading out
};

std::map<std::string, SceneFactory> gFactories;
std::map<std::string, std::shared_ptr<Scene>> gLoaded;
std::string gCurrent;
std::shared_ptr<Change> gChange; // set while a change runs

bool isLive(const std::shared_ptr<Scene>& scene) {
    if (!scene) return false;
    auto it = gLoaded.find(scene->name);
    return it != gLoaded.end() && it->second == scene;
}

std::shared_ptr<Scene> loadScene(const std::string& name) {
    if (auto it = gLoaded.find(name); it != gLoaded.end()) return it->second;
    auto factory = gFactories.at(name); // a copy: the factory may register scenes
    auto scene = factory ? factory() : nullptr;
    if (!scene) {
        console::print("scene " + name + " could not be made");
        return nullptr;
    }
    scene->name = name;
    scene->view = newGroup(sceneLayer());
    scene->view->alpha = 0; // until its fade brings it up
    gLoaded[name] = scene;
    scene->create(*scene->view);
    return scene;
}

void endChange(const std::shared_ptr<Change>& ch) {
    if (gChange == ch) gChange.reset();
    detail::dropTween(ch->fadeIn);
    if (isLive(ch->to) && ch->to->view) ch->to->view->alpha = 1;
    if (isLive(ch->to)) ch->to->show(Phase::Did);
}

// The middle of the fade: the old screen has gone, the new one starts to come up.
void turnChange(const std::shared_ptr<Change>& ch, bool thenWait) {
    ch->secondHalf = true;
    detail::dropTween(ch->fadeOut);
    if (isLive(ch->from)) ch->from->hide(Phase::Did);
    if (ch->from && ch->from->view) ch->from->view->alpha = 0;
    for (auto& view : ch->viewsToDrop) view->removeSelf();
    ch->viewsToDrop.clear();
    ch->from.reset(); // a scene discarded during its fade-out may go now
    if (isLive(ch->to)) {
        ch->to->show(Phase::Will);
        if (gChange != ch && thenWait) return; // the handler started another change, which ended this one
        if (thenWait && ch->to->view) {
            TweenTo fade;
            fade.time = ch->halfMs;
            fade.alpha = 1.0f;
            ch->fadeIn = detail::startTween(ch->to->view, fade);
        }
    }
    if (thenWait) {
        std::weak_ptr<Change> weak = ch;
        after(ch->halfMs, weak, [weak] {
            if (auto c = weak.lock()) endChange(c);
        });
    }
}

// Brings a running change to its end at once: the new scene is shown now.
void finishChangeNow() {
    auto ch = gChange;
    if (!ch) return;
    gChange.reset(); // its timers now find no owner
    if (!ch->secondHalf) turnChange(ch, false);
    endChange(ch);
}

} // namespace

void registerScene(const std::string& name, SceneFactory factory) { gFactories[name] = std::move(factory); }

bool isSceneRegistered(const std::string& name) { return gFactories.count(name) > 0; }

void gotoScene(const std::string& name, double fadeMs) {
    if (!isSceneRegistered(name)) {
        console::print("gotoScene: no scene named " + name);
        return;
    }
    if (gChange) finishChangeNow();
    if (name == gCurrent && !gChange) return;

    auto from = gCurrent.empty() ? nullptr : (isSceneLoaded(gCurrent) ? gLoaded[gCurrent] : nullptr);
    auto ch = std::make_shared<Change>();
    ch->from = from;
    ch->halfMs = fadeMs > 0 ? fadeMs / 2 : 0;
    gChange = ch;
    gCurrent = name;

    // The new scene is loaded and built as the change starts.
    ch->to = loadScene(name);
    if (gChange != ch) return; // its build started another change, which ended this one
    if (ch->to && ch->to->view) {
        ch->to->view->alpha = 0;
        ch->to->view->toFront();
    }
    if (isLive(ch->from)) {
        ch->from->hide(Phase::Will);
        if (ch->from->view) {
            TweenTo fade;
            fade.time = ch->halfMs;
            fade.alpha = 0.0f;
            ch->fadeOut = detail::startTween(ch->from->view, fade);
        }
    }
    if (gChange != ch) return; // a handler above started another change
    std::weak_ptr<Change> weak = ch;
    after(ch->halfMs, weak, [weak] {
        if (auto c = weak.lock()) turnChange(c, true);
    });
}

void removeScene(const std::string& name) {
    auto it = gLoaded.find(name);
    if (it == gLoaded.end()) return;
    auto scene = it->second;
    gLoaded.erase(it); // first: a destroy handler that asks again finds nothing
    scene->destroy();
    const bool fadingOut = gChange && gChange->from == scene && !gChange->secondHalf;
    if (scene->view) {
        if (fadingOut) gChange->viewsToDrop.push_back(scene->view);
        else scene->view->removeSelf();
    }
    if (name == gCurrent) gCurrent.clear(); // so that the next change to it builds it anew
}

void removeHidden() {
    std::vector<std::string> hidden;
    for (const auto& [name, scene] : gLoaded)
        if (name != gCurrent) hidden.push_back(name);
    for (const auto& name : hidden) removeScene(name);
}

std::string currentSceneName() { return gCurrent; }

bool isSceneLoaded(const std::string& name) { return gLoaded.count(name) > 0; }

bool isChangingScene() { return gChange != nullptr; }

namespace detail {

const Group* comingView() {
    if (!gChange || !isLive(gChange->to) || !gChange->to->view) return nullptr;
    return gChange->to->view.get();
}

} // namespace detail

// ---- Plain modules ------------------------------------------------------------

namespace {

std::map<std::string, ModuleFactory> gModuleFactories;
std::map<std::string, std::shared_ptr<void>> gModules;

} // namespace

void defineModule(const std::string& name, ModuleFactory factory) { gModuleFactories[name] = std::move(factory); }

std::shared_ptr<void> requireModule(const std::string& name) {
    if (auto it = gModules.find(name); it != gModules.end()) return it->second;
    auto def = gModuleFactories.find(name);
    if (def == gModuleFactories.end() || !def->second) return nullptr;
    auto factory = def->second; // a copy: loading may define or load other modules
    auto module = factory();
    if (module) gModules[name] = module;
    return module;
}

void unloadModule(const std::string& name) {
    auto it = gModules.find(name);
    if (it == gModules.end()) return;
    auto last = std::move(it->second); // freed after the erase: its teardown may touch modules
    gModules.erase(it);
}

bool isModuleLoaded(const std::string& name) { return gModules.count(name) > 0; }

void resetScenes() {
    // Moved out first: what they free may reach back into the registries.
    auto change = std::move(gChange);
    auto loaded = std::move(gLoaded);
    auto factories = std::move(gFactories);
    auto modules = std::move(gModules);
    auto moduleFactories = std::move(gModuleFactories);
    gChange.reset();
    gLoaded.clear();
    gFactories.clear();
    gModules.clear();
    gModuleFactories.clear();
    gCurrent.clear();
    for (auto& [name, scene] : loaded)
        if (scene && scene->view) scene->view->removeSelf();
}

} // namespace engine
