// The line-text factory, module "scenes.createText": one hidden dialogue line in
// a node's screen, white, regular font 36, centred in a 480 x 600 box at (420, 890).
#pragma once

#include <memory>
#include <string>

#include "engine/display.h"

namespace game {

// Makes the line on top of `group`, at alpha 0; the caller keeps the reference.
std::shared_ptr<engine::Text> createWords(const std::string& text, engine::Group& group);

// What the module "scenes.createText" answers: its one operation.
struct LineTextFactory {
    std::shared_ptr<engine::Text> createWords(const std::string& text, engine::Group& group) const {
        return game::createWords(text, group);
    }
};

} // namespace game
