// Chapter one's story nodes 1 to 15, as rows of node parameters.
#pragma once

#include <vector>

#include "scenes/story/storyNode.h"

namespace game {

const std::vector<NodeRow>& chapterOneNodes();

} // namespace game
