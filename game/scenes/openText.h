// The intro, module "scenes.openText": one sentence in the chosen language, drawn
// in the overlay layer outside any screen. Loading it does all its work: the
// sentence fades in, stays, fades out, and the run changes to the title screen.
#pragma once

#include <memory>
#include <string>

#include "engine/display.h"
#include "loadSettings.h"

namespace game {

// The sentence for a record: English when `langEn` is 1, else Russian.
const std::string& introSentence(const Record& record);

struct Intro : std::enable_shared_from_this<Intro> {
    static std::shared_ptr<Intro> load(); // makes the sentence and starts its course
    std::shared_ptr<engine::Text> sentence;
    // The background the title screen fades in, asked for while the sentence fades
    // out; never on the stage. None for a record outside the story's nodes.
    std::shared_ptr<engine::Image> titleBackground;

private:
    void fadeOut();
};

} // namespace game
