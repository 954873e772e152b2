// Chapter one's story nodes: one row of node parameters per node.
//
// The story graph: node 1 leads to 2 or 3; nodes 2 and 3 to 5, 6 or 4; nodes 4,
// 5 and 6 go on by themselves to 7; node 7 leads to 8 or 9; button k of node 8
// or 9 leads to node 9 + k; nodes 10 to 15 lead into chapter two's entry nodes.
// The background is picked anew on every exit that crosses into another
// background range (1 | 2-6 | 7-9 | 10-15 | 16-).
#include "scenes/novelP1/nodesOne.h"

namespace game {

namespace {

// The choice buttons of each node, in creation order: picture, handler, target.
const std::vector<ChoiceButton> kNoButtons{};
const std::vector<ChoiceButton> kButtonsOfOne{{"b1", "onSlTwoBtn", 2}, {"b2", "onSlThreeBtn", 3}};
// The third button, made last, waits hidden between the other two.
const std::vector<ChoiceButton> kButtonsOfTwoAndThree{
    {"b3", "onSlTwoBtn", 5}, {"b4", "onSlThreeBtn", 6}, {"b5", "onSlFourBtn", 4}};
const std::vector<ChoiceButton> kButtonsOfSeven{{"b6", "onSlTwoBtn", 8}, {"b7", "onSlThreeBtn", 9}};
// Button k leads to node 9 + k.
const std::vector<ChoiceButton> kButtonsOfEightAndNine{
    {"b8", "onSlTwoBtn", 10},  {"b9", "onSlThreeBtn", 11}, {"b10", "onSlFourBtn", 12},
    {"b11", "onSlFiveBtn", 13}, {"b12", "onSlSixBtn", 14},  {"b13", "onSlSevenBtn", 15}};

// Nodes 10 to 15: two pictures and one handler, both buttons into the node's
// entry node of chapter two.
std::vector<ChoiceButton> intoChapterTwo(int entry) {
    return {{"b14", "onSlThreeBtn", entry}, {"b15", "onSlThreeBtn", entry}};
}

} // namespace

const std::vector<NodeRow>& chapterOneNodes() {
    using enum EndKind;
    using enum Places;
    using enum Refresh;
    using namespace columns;
    // parts: 0 builds with createAllText, else the number of build parts. next: the
    // node an automatic advance goes on to; the automatic advances have no buttons,
    // and their places are never used. face, name: line 1 on a fresh start. back:
    // what the back button does to the screen.
    static const std::vector<NodeRow> rows{
        // clang-format off
        //      node bank         parts script           L   T   kind    next buttons                 places              fade refresh face name text      entry early ads back
        nodeRow(1,  "TextOne",   0,    "instrOne",      39, 39, Choice, 0,   kButtonsOfOne,          Two,                600, OnExit, 10,  4,   ordinary, yes,  yes,  no, keep),
        nodeRow(2,  "TextTwo",   0,    "instrTwo",      32, 33, Choice, 0,   kButtonsOfTwoAndThree,  ThreeMiddleWaiting, 600, None,   16,  5,   ordinary, no,   yes,  yes, keep),
        nodeRow(3,  "TextThree", 0,    "instrThree",    32, 33, Choice, 0,   kButtonsOfTwoAndThree,  ThreeMiddleWaiting, 600, None,   13,  1,   ordinary, no,   no,   yes, keep),
        nodeRow(4,  "TextFour",  4,    "instrFour",     41, 42, Auto,   7,   kNoButtons,             Two,                600, OnExit, 4,   6,   ordinary, no,   yes,  yes, keep),
        nodeRow(5,  "TextFive",  3,    "instrFive",     34, 35, Auto,   7,   kNoButtons,             Two,                600, OnExit, 1,   2,   ordinary, no,   no,   yes, keep),
        nodeRow(6,  "TextSix",   6,    "instrSix",      60, 61, Auto,   7,   kNoButtons,             Two,                600, OnExit, 16,  5,   ordinary, no,   no,   yes, keep),
        nodeRow(7,  "TextSeven", 0,    "instrSeven",    9,  9,  Choice, 0,   kButtonsOfSeven,        TwoLowered,         600, None,   7,   3,   taller,   no,   no,   no, keep),
        nodeRow(8,  "TextEight", 0,    "instrEight",    26, 26, Choice, 0,   kButtonsOfEightAndNine, Six,                600, OnExit, 4,   6,   taller,   no,   no,   yes, keep),
        nodeRow(9,  "TextNine",  0,    "instrNine",     26, 26, Choice, 0,   kButtonsOfEightAndNine, Six,                600, OnExit, 4,   6,   taller,   no,   no,   yes, keep),
        nodeRow(10, "TextTen",   0,    "instrTen",      8,  8,  Choice, 0,   intoChapterTwo(19),     Two,                800, OnExit, 1,   2,   ordinary, no,   yes,  yes, keep),
        nodeRow(11, "TextTen",   0,    "instrEleven",   8,  8,  Choice, 0,   intoChapterTwo(20),     Two,                800, OnExit, 7,   3,   ordinary, no,   yes,  yes, keep),
        nodeRow(12, "TextTen",   0,    "instrTwelve",   8,  8,  Choice, 0,   intoChapterTwo(16),     Two,                800, OnExit, 10,  4,   ordinary, no,   yes,  yes, keep),
        nodeRow(13, "TextTen",   0,    "instrThirteen", 8,  8,  Choice, 0,   intoChapterTwo(18),     Two,                800, OnExit, 4,   6,   ordinary, no,   yes,  yes, keep),
        nodeRow(14, "TextTen",   0,    "instrFourteen", 8,  8,  Choice, 0,   intoChapterTwo(21),     Two,                800, OnExit, 16,  5,   ordinary, no,   yes,  yes, keep),
        nodeRow(15, "TextTen",   0,    "instrFifteen",  8,  8,  Choice, 0,   intoChapterTwo(17),     Two,                800, OnExit, 13,  1,   ordinary, no,   yes,  yes, keep),
        // clang-format on
    };
    return rows;
}

} // namespace game
