// The names under which the story nodes are registered, by chapter.
#pragma once

#include <string>

namespace game {

inline constexpr int kLastNodeOfChapterOne = 15;

inline bool inChapterOne(int part) { return part >= 1 && part <= kLastNodeOfChapterOne; }

// "scenes.novelP1.novelS4", "scenes.novelP2.novelS40".
inline std::string nodeScene(int node) {
    return std::string(node <= kLastNodeOfChapterOne ? "scenes.novelP1.novelS" : "scenes.novelP2.novelS") +
           std::to_string(node);
}

} // namespace game
