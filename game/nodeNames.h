// The names under which the story nodes, their banks and their scripts are
// registered, by chapter.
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

// A node's line bank and dialogue script lie in its chapter's folders:
// "scenes.text.TextTen" / "scenes.textTwo.TextOneG2", "scenes.partOne.instrOne" /
// "scenes.partTwo.instrSixteen".
inline std::string bankModule(int node, const std::string& bank) {
    return (node <= kLastNodeOfChapterOne ? "scenes.text." : "scenes.textTwo.") + bank;
}
inline std::string scriptModule(int node, const std::string& script) {
    return (node <= kLastNodeOfChapterOne ? "scenes.partOne." : "scenes.partTwo.") + script;
}

} // namespace game
