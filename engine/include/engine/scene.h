// Named scenes and plain modules.
//
// A scene is created from the registry on first use: its constructor is its
// module load, create() its build. A change to a scene fades the old screen out
// over the first half of the given time and the new one in over the second half;
// the new scene is created as the change starts and its "did" show comes when the
// fade has ended. While a change runs no tap reaches any scene.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"

namespace engine {

enum class Phase { Will, Did };

struct Scene : std::enable_shared_from_this<Scene> {
    virtual ~Scene() = default;
    virtual void create(Group& /*view*/) {}
    virtual void show(Phase /*phase*/) {}
    virtual void hide(Phase /*phase*/) {}
    virtual void destroy() {}

    std::shared_ptr<Group> view; // the scene's screen, owned by the scene
    std::string name;
};

using SceneFactory = std::function<std::shared_ptr<Scene>()>;

void registerScene(const std::string& name, SceneFactory factory);
bool isSceneRegistered(const std::string& name);

// Changes to the named scene with a fade of `fadeMs` in all. An unknown name is
// reported on the console and changes nothing.
void gotoScene(const std::string& name, double fadeMs);
// Discards a scene so that its next use creates it afresh. A scene that is fading
// out keeps its screen until its fade has ended. Unknown or unloaded names are ignored.
void removeScene(const std::string& name);
// Discards every loaded scene but the current one.
void removeHidden();

std::string currentSceneName(); // "" before the first change
bool isSceneLoaded(const std::string& name);
bool isChangingScene();

// ---- Plain modules ----------------------------------------------------------
// Loaded on first use by name, kept until discarded by name, loaded afresh on the
// next use. A discarded module lives on while someone still holds it.
using ModuleFactory = std::function<std::shared_ptr<void>()>;
void defineModule(const std::string& name, ModuleFactory factory);
std::shared_ptr<void> requireModule(const std::string& name); // null for an unknown name
void unloadModule(const std::string& name);                 // unknown names are ignored
bool isModuleLoaded(const std::string& name);

template <class T>
std::shared_ptr<T> require(const std::string& name) {
    return std::static_pointer_cast<T>(requireModule(name));
}

// Drops all scenes, registrations and modules (between tests).
void resetScenes();

} // namespace engine
