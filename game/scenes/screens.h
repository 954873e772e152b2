// The screens of the shell, each a scene registered under its name: the title
// "scenes.openEye", the main menu "scenes.menu", the options "scenes.configs"
// and the language screen "scenes.lang".
#pragma once

#include <memory>

#include "engine/scene.h"

namespace game {

std::shared_ptr<engine::Scene> newOpenEye();
std::shared_ptr<engine::Scene> newMenu();
std::shared_ptr<engine::Scene> newConfigs();
std::shared_ptr<engine::Scene> newLang();

// The chapter-two entry table: the node that the menu's chapter-two play button
// moves a saved chapter-one node to; 0 for a node of chapter two, which resumes.
int chapterTwoEntry(int part);

} // namespace game
