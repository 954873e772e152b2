// Chapter one: its line banks, dialogue scripts and story nodes 1 to 15, each
// family one type fed by its chapter's rows.
#include "scenes/novelP1/chapterOne.h"

#include "scenes/novelP1/nodesOne.h"
#include "scenes/partOne/speakersOne.h"
#include "scenes/text/textOne.h"

namespace game {

void registerChapterOne() {
    registerChapterOneBanks();
    registerChapterOneScripts();
    defineNodes(chapterOneNodes());
}

} // namespace game
