// The backdrop, module "animation": the chapter background and the paper sheet in
// the layer behind every scene. Made on first use, which also starts the
// advertising service; never discarded.
#pragma once

#include <memory>
#include <string>

#include "engine/ads.h"
#include "engine/display.h"
#include "loadSettings.h"

namespace game {

// The background word for a node: "One" .. "Eight"; empty outside 1..64.
std::string backgroundWord(int part);
// The chapter background's picture for a background word.
std::string backgroundPicture(const std::string& word);

struct Backdrop : std::enable_shared_from_this<Backdrop> {
    Backdrop();
    void createEmptyBack();
    void createBackground();
    void openPaper();
    void playOpen();
    void playClose();
    void changeSpriteSheet(int k); // 0 empty sheet, 1 full sheet
    // The full sheet is about to unfold: its frames go to the decoders with the next frame.
    void askForFullSheet() const;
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
    // Re-read at every createBackground; keeps the last good record should the
    // file go bad while the game runs.
    RecordCopy copy;
    // Counts the slides asked for, so that a slide-off still waiting for the fold
    // gives way to a later call of openPaper.
    int slides = 0;
    void newPaper(const std::shared_ptr<const engine::ImageSheet>& sheet);
    void play(const char* sequence);
};

Backdrop& backdrop(); // the loaded module "animation"

} // namespace game
