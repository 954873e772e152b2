// The line-text factory, module "scenes.createText": the text object of one
// dialogue line, laid on the cast's text background just below the speaker names.
#include "scenes/createText.h"

#include "config.h"

namespace game {

std::shared_ptr<engine::Text> createWords(const std::string& text, engine::Group& group) {
    engine::TextStyle style;
    style.bold = false;
    style.size = 36;
    style.boxWidth = 480;
    style.boxHeight = 600;
    style.align = engine::Align::Center;
    style.color = engine::Color{255, 255, 255};
    auto line = engine::newText(group, text, config::kCentreX + 60, config::kCentreY + 250, style);
    line->alpha = 0;
    return line;
}

} // namespace game
