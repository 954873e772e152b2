// Chapter two: its line banks, dialogue scripts and story nodes 16 to 64, each
// family one type fed by its chapter's rows.
#include "scenes/novelP2/chapterTwo.h"

#include "scenes/novelP2/nodesTwo.h"
#include "scenes/partTwo/speakersTwo.h"
#include "scenes/textTwo/textTwo.h"

namespace game {

void registerChapterTwo() {
    registerChapterTwoBanks();
    registerChapterTwoScripts();
    defineNodes(chapterTwoNodes());
}

} // namespace game
