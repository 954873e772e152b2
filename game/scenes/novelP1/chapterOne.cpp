// Placeholder until the chapter-one nodes land.
#include "scenes/novelP1/chapterOne.h"

namespace game {
void registerChapterOne() {}
} // namespace game
