// The backdrop, module "animation": the chapter background and the paper sheet in
// the layer behind every scene. Made on first use, which also starts the
// advertising service; never discarded.
#pragma once

#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/display.h"

namespace game {

// The background word for a node: "One" .. "Eight"; empty outside 1..64.
std::string backgroundWord(int part);

struct Backdrop {
    Backdrop();
    void createEmptyBack();
    void createBackground();
    void openPaper();
    void playOpen();
    void playClose();
    void changeSpriteSheet(int k); // 0 empty sheet, 1 full sheet
    void closeOpen();
    void closeOpenEF();
    void closeForNovel();
    static void adListener(const engine::ads::Event& event);

    std::shared_ptr<engine::Group> layer;
    std::shared_ptr<engine::Sprite> paper;
    std::shared_ptr<engine::Image> background;
    std::string word; // the background word chosen last

private:
    std::shared_ptr<const engine::ImageSheet> emptySheet, fullSheet;
    void newPaper(const std::shared_ptr<const engine::ImageSheet>& sheet);
    void play(const char* sequence);
};

Backdrop& backdrop(); // the loaded module "animation"

} // namespace game
