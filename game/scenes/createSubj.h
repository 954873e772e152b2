// The cast, module "scenes.createSubj": portrait frame, 18 portraits (six
// characters, three faces each), the text background and the six speaker names,
// built hidden into a node's screen. Operations act on the cast built last; an
// index out of range does nothing.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/display.h"
#include "loadSettings.h"

namespace game {

// Face f belongs to portrait group ceil(f / 3); each group's speaker name.
// 0 for a face outside 1..18.
int nameOfFace(int face);
// The picture of face f: "img/subjects/<group>-<variant>.png"; empty outside 1..18.
std::string facePicture(int face);
// Speaker name n (1..6) in the language of the record; empty outside 1..6.
const std::string& speakerName(int name, const Record& record);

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
    // Asks the engine to make ready, ahead of the frame that shows them, what showBg
    // brings in and the face and name a line is shown with; nothing else of the cast.
    void prefetchBg() const;
    void prefetchSpeaker(int face, int name) const;

    // The objects of the cast built last (null before the first build).
    std::shared_ptr<engine::Image> frame, textBackground;
    std::array<std::shared_ptr<engine::Image>, 18> faces;
    std::array<std::shared_ptr<engine::Text>, 6> names;

private:
    // Read again at every build, so each node's names follow the language the
    // record holds then; keeps the last good record should the file go bad.
    RecordCopy copy;
    void build(engine::Group& group, bool taller);
    engine::Image* face(int f) const;
    engine::Text* name(int n) const;
};

Cast& cast(); // the loaded module "scenes.createSubj"

} // namespace game
