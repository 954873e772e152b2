// The cast, module "scenes.createSubj": portrait frame, 18 portraits (six
// characters, three faces each), the text background and the six speaker names,
// built hidden into a node's screen. Operations act on the cast built last; an
// index out of range does nothing.
#pragma once

#include <array>
#include <memory>

#include "engine/display.h"

namespace game {

// Face f belongs to portrait group ceil(f / 3); each group's speaker name.
int nameOfFace(int face);

struct Cast {
    void createSubjects(engine::Group& group);  // ordinary text background
    void createBSubjects(engine::Group& group); // taller text background
    void showBg();
    void showSlowFace(int face);
    void showSlowName(int name);
    void showFace(int face);
    void hideFace(int face);
    void showName(int name);
    void hideName(int name);

    // The objects of the cast built last (null before the first build).
    std::shared_ptr<engine::Image> frame, textBackground;
    std::array<std::shared_ptr<engine::Image>, 18> faces;
    std::array<std::shared_ptr<engine::Text>, 6> names;

private:
    void build(engine::Group& group, bool taller);
};

Cast& cast(); // the loaded module "scenes.createSubj"

} // namespace game
