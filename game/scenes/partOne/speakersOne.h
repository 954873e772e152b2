// Chapter one's dialogue scripts, instrOne to instrFifteen, as rows of data.
#pragma once

#include <vector>

#include "scenes/story/dialogueScript.h"

namespace game {

const std::vector<ScriptRow>& chapterOneScripts();
// Defines every chapter-one script as a module under its own name.
void registerChapterOneScripts();

} // namespace game
