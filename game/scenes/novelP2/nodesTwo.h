// Chapter two's story nodes 16 to 64, as rows of node parameters.
#pragma once

#include <vector>

#include "scenes/story/storyNode.h"

namespace game {

const std::vector<NodeRow>& chapterTwoNodes();

} // namespace game
