// Placeholder until the chapter-two scenes land.
#include "scenes/novelP2/chapterTwo.h"

namespace game {
void registerChapterTwo() {}
} // namespace game
