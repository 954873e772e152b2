// Chapter two: registers the line banks, dialogue scripts and story nodes 16 to 64.
#pragma once

namespace game {
void registerChapterTwo();
} // namespace game
