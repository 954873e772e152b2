// Chapter one: registers the line banks, dialogue scripts and story nodes 1 to 15.
#pragma once

namespace game {
void registerChapterOne();
} // namespace game
