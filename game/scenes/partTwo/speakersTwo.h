// Chapter two's dialogue scripts, instrSixteen to instrSixtyFour, as rows of data.
#pragma once

#include <vector>

#include "scenes/story/dialogueScript.h"

namespace game {

const std::vector<ScriptRow>& chapterTwoScripts();
// Defines every chapter-two script as a module under its own name.
void registerChapterTwoScripts();

} // namespace game
