// Chapter two's story nodes: one row of node parameters per node.
//
// The story graph: the entry nodes 16 to 21 go on by themselves to 22; node 22
// leads to 23, 24 or 25; these to 26 or 27; those to 28 or 29; those to 30, 31
// or 32; these to 33 or straight to 36; 33 to 34 or 35, which go on to 36; 36 to
// 37 or 38; these to 39 (which goes on to 40) or 40; 40 goes on to 41; 41 leads
// to 42 or 43, which go on to 44; the six buttons of 44 lead to 45 to 50, which
// go on to 51; 51 leads to 52, 53 or 54, which go on to 55; the six buttons of 55
// lead to 56 to 61; these to 62 or 63, which go on to 64, the ending, whose six
// buttons all lead back to the menu.
//
// Backgrounds: 16-38 "Five", 39-50 "Six", 51-60 "Seven", 61-64 "Eight". Nodes 37
// and 38 pick it anew on leaving, node 51 when it is built, node 61 on leaving;
// nodes 28 and 29 pick it on leaving too, within the same range.
#include "scenes/novelP2/nodesTwo.h"

namespace game {

namespace {

// The choice buttons of each node, in creation order: picture, handler, target.
// Alternative nodes share theirs.
const std::vector<ChoiceButton> kNoButtons{};
const std::vector<ChoiceButton> kButtonsOf22{
    {"b1", "onSlTwoBtn", 23}, {"b2", "onSlThreeBtn", 24}, {"b3", "onSlFourBtn", 25}};
// In nodes 23 to 27 the second button runs onSlFourBtn.
const std::vector<ChoiceButton> kButtonsOf23To25{{"b4", "onSlTwoBtn", 26}, {"b5", "onSlFourBtn", 27}};
const std::vector<ChoiceButton> kButtonsOf26And27{{"b6", "onSlTwoBtn", 28}, {"b7", "onSlFourBtn", 29}};
const std::vector<ChoiceButton> kButtonsOf28And29{
    {"b8", "onSlTwoBtn", 30}, {"b9", "onSlThreeBtn", 31}, {"b10", "onSlFourBtn", 32}};
const std::vector<ChoiceButton> kButtonsOf30To32{{"b11", "onSlTwoBtn", 33}, {"b14", "onSlThreeBtn", 36}};
const std::vector<ChoiceButton> kButtonsOf33{{"b12", "onSlTwoBtn", 34}, {"b13", "onSlThreeBtn", 35}};
const std::vector<ChoiceButton> kButtonsOf36{{"b15", "onSlTwoBtn", 37}, {"b16", "onSlThreeBtn", 38}};
const std::vector<ChoiceButton> kButtonsOf37And38{{"b17", "onSlTwoBtn", 39}, {"b18", "onSlThreeBtn", 40}};
const std::vector<ChoiceButton> kButtonsOf41{{"b19", "onSlTwoBtn", 42}, {"b20", "onSlThreeBtn", 43}};
const std::vector<ChoiceButton> kButtonsOf44{
    {"b21", "onSlTwoBtn", 45}, {"b22", "onSlThreeBtn", 46}, {"b23", "onSlFourBtn", 47},
    {"b24", "onSlFiveBtn", 48}, {"b25", "onSlSixBtn", 49},  {"b26", "onSlSevenBtn", 50}};
const std::vector<ChoiceButton> kButtonsOf51{
    {"b27", "onSlTwoBtn", 52}, {"b28", "onSlThreeBtn", 53}, {"b29", "onSlFourBtn", 54}};
const std::vector<ChoiceButton> kButtonsOf55{
    {"b30", "onSlTwoBtn", 56}, {"b31", "onSlThreeBtn", 57}, {"b32", "onSlFourBtn", 58},
    {"b33", "onSlFiveBtn", 59}, {"b34", "onSlSixBtn", 60},  {"b35", "onSlSevenBtn", 61}};
const std::vector<ChoiceButton> kButtonsOf56To61{{"b36", "onSlTwoBtn", 62}, {"b37", "onSlThreeBtn", 63}};
// The ending shows node 55's pictures, and every one of them is a way back to the menu.
const std::vector<ChoiceButton> kButtonsOf64{
    {"b30", "onBackBtn", 0}, {"b31", "onBackBtn", 0}, {"b32", "onBackBtn", 0},
    {"b33", "onBackBtn", 0}, {"b34", "onBackBtn", 0}, {"b35", "onBackBtn", 0}};

// Node 36's own places: each 32 lower than the two-button places.
const std::vector<Place> kPlacesOf36{{450, 928}, {450, 1056}};

} // namespace

const std::vector<NodeRow>& chapterTwoNodes() {
    using enum EndKind;
    using enum Places;
    using enum Refresh;
    using namespace columns;
    // The columns are chapter one's. parts: 0 builds with createAllText, else the
    // number of build parts. next: the node an automatic advance goes on to. face,
    // name: line 1 on a fresh start. entry: the entry-node timing variant.
    static const std::vector<NodeRow> rows{
        // clang-format off
        //      node bank                parts script               L   T   kind    next buttons            places fade  refresh face name text      entry early ads back
        nodeRow(16, "TextOneG2",         0,    "instrSixteen",      9,  10, Auto,   22,  kNoButtons,        Two,   600,  None,   10,  4,   ordinary, yes,  yes,  no, hide),
        nodeRow(17, "TextOneG2",         0,    "instrSeventeen",    9,  10, Auto,   22,  kNoButtons,        Two,   600,  None,   13,  1,   ordinary, yes,  yes,  no, hide),
        nodeRow(18, "TextOneG2",         0,    "instrEighteen",     9,  10, Auto,   22,  kNoButtons,        Two,   600,  None,   4,   6,   ordinary, yes,  yes,  no, hide),
        nodeRow(19, "TextOneG2",         0,    "instrNineteen",     9,  10, Auto,   22,  kNoButtons,        Two,   600,  None,   1,   2,   ordinary, yes,  yes,  no, hide),
        nodeRow(20, "TextOneG2",         0,    "instrTwenty",       9,  10, Auto,   22,  kNoButtons,        Two,   600,  None,   7,   3,   ordinary, yes,  yes,  no, hide),
        nodeRow(21, "TextOneG2",         0,    "instrTwentyOne",    9,  10, Auto,   22,  kNoButtons,        Two,   600,  None,   16,  5,   ordinary, yes,  yes,  no, hide),
        nodeRow(22, "TextTwoG2",         0,    "instrTwentyTwo",    18, 18, Choice, 0,   kButtonsOf22,      Three, 600,  None,   6,   6,   ordinary, no,   yes,  no, keep),
        nodeRow(23, "TextThreeG2",       0,    "instrTwentyThree",  4,  4,  Choice, 0,   kButtonsOf23To25,  Two,   600,  None,   10,  4,   ordinary, no,   no,   no, keep),
        nodeRow(24, "TextThreeG2",       0,    "instrTwentyFour",   4,  4,  Choice, 0,   kButtonsOf23To25,  Two,   600,  None,   10,  4,   ordinary, no,   yes,  no, keep),
        nodeRow(25, "TextThreeG2",       0,    "instrTwentyFive",   4,  4,  Choice, 0,   kButtonsOf23To25,  Two,   600,  None,   10,  4,   ordinary, no,   yes,  no, keep),
        nodeRow(26, "TextFourG2",        0,    "instrTwentySix",    8,  8,  Choice, 0,   kButtonsOf26And27, Two,   600,  None,   1,   2,   ordinary, no,   no,   no, keep),
        nodeRow(27, "TextFourG2",        0,    "instrTwentySeven",  8,  8,  Choice, 0,   kButtonsOf26And27, Two,   600,  None,   16,  5,   ordinary, no,   no,   no, keep),
        nodeRow(28, "TextFiveG2",        0,    "instrTwentyEight",  16, 16, Choice, 0,   kButtonsOf28And29, Three, 600,  OnExit, 16,  5,   ordinary, no,   no,   no, keep),
        nodeRow(29, "TextFiveG2",        0,    "instrTwentyNine",   16, 16, Choice, 0,   kButtonsOf28And29, Three, 600,  OnExit, 13,  1,   ordinary, no,   no,   no, keep),
        nodeRow(30, "TextSixG2",         1,    "instrThirty",       3,  3,  Choice, 0,   kButtonsOf30To32,  Two,   600,  None,   16,  5,   ordinary, no,   yes,  no, keep),
        nodeRow(31, "TextSixG2",         1,    "instrThirtyOne",    3,  3,  Choice, 0,   kButtonsOf30To32,  Two,   600,  None,   16,  5,   ordinary, no,   yes,  no, keep),
        nodeRow(32, "TextSixG2",         1,    "instrThirtyTwo",    3,  3,  Choice, 0,   kButtonsOf30To32,  Two,   600,  None,   16,  5,   ordinary, no,   yes,  no, keep),
        nodeRow(33, "TextSevenG2",       0,    "instrThirtyThree",  6,  6,  Choice, 0,   kButtonsOf33,      Two,   600,  None,   10,  4,   ordinary, no,   yes,  no, keep),
        nodeRow(34, "TextEightG2",       0,    "instrThirtyFour",   4,  5,  Auto,   36,  kNoButtons,        Two,   800,  None,   4,   6,   ordinary, no,   yes,  no, keep),
        nodeRow(35, "TextEightG2",       0,    "instrThirtyFive",   4,  5,  Auto,   36,  kNoButtons,        Two,   800,  None,   1,   2,   ordinary, no,   yes,  no, keep),
        nodeRow(36, "TextNineG2",        0,    "instrThirtySix",    26, 26, Choice, 0,   kButtonsOf36,      Own,   600,  None,   1,   2,   taller,   no,   yes,  no, keep, kPlacesOf36),
        nodeRow(37, "TextTenG2",         0,    "instrThirtySeven",  8,  8,  Choice, 0,   kButtonsOf37And38, Two,   600,  OnExit, 13,  1,   ordinary, no,   yes,  no, keep),
        nodeRow(38, "TextTenG2",         0,    "instrThirtyEight",  8,  8,  Choice, 0,   kButtonsOf37And38, Two,   600,  OnExit, 13,  1,   ordinary, no,   yes,  no, keep),
        nodeRow(39, "TextElevenG2",      0,    "instrThirtyNine",   6,  7,  Auto,   40,  kNoButtons,        Two,   800,  None,   16,  5,   ordinary, no,   yes,  no, keep),
        nodeRow(40, "TextTvelweG2",      0,    "instrFourty",       13, 14, Auto,   41,  kNoButtons,        Two,   800,  None,   12,  4,   ordinary, no,   yes,  no, keep),
        nodeRow(41, "TextThirteenG2",    0,    "instrFourtyOne",    5,  5,  Choice, 0,   kButtonsOf41,      Two,   600,  None,   7,   3,   ordinary, no,   yes,  no, keep),
        nodeRow(42, "TextFourteenG2",    0,    "instrFourtyTwo",    5,  6,  Auto,   44,  kNoButtons,        Two,   800,  None,   10,  4,   ordinary, no,   yes,  no, keep),
        nodeRow(43, "TextFifteenG2",     0,    "instrFourtyThree",  4,  5,  Auto,   44,  kNoButtons,        Two,   800,  None,   6,   6,   ordinary, no,   yes,  no, keep),
        nodeRow(44, "TextSixteenG2",     0,    "instrFourtyFour",   16, 16, Choice, 0,   kButtonsOf44,      Six,   600,  None,   4,   6,   ordinary, no,   no,   no, keep),
        nodeRow(45, "TextSeventeenG2",   0,    "instrFourtyFive",   8,  9,  Auto,   51,  kNoButtons,        Two,   800,  None,   1,   2,   ordinary, no,   yes,  no, keep),
        nodeRow(46, "TextSeventeenG2",   0,    "instrFourtySix",    8,  9,  Auto,   51,  kNoButtons,        Two,   800,  None,   13,  1,   ordinary, no,   yes,  no, keep),
        nodeRow(47, "TextSeventeenG2",   0,    "instrFourtySeven",  8,  9,  Auto,   51,  kNoButtons,        Two,   800,  None,   10,  4,   ordinary, no,   yes,  no, keep),
        nodeRow(48, "TextSeventeenG2",   0,    "instrFourtyEight",  8,  9,  Auto,   51,  kNoButtons,        Two,   800,  None,   16,  5,   ordinary, no,   yes,  no, keep),
        nodeRow(49, "TextSeventeenG2",   0,    "instrFourtyNine",   8,  9,  Auto,   51,  kNoButtons,        Two,   800,  None,   7,   3,   ordinary, no,   yes,  no, keep),
        nodeRow(50, "TextSeventeenG2",   0,    "instrFifty",        8,  9,  Auto,   51,  kNoButtons,        Two,   800,  None,   4,   6,   ordinary, no,   yes,  no, keep),
        nodeRow(51, "TextEighteenG2",    0,    "instrFiftyOne",     11, 11, Choice, 0,   kButtonsOf51,      Three, 600,  AtBuild,4,   6,   ordinary, no,   yes,  no, keep),
        nodeRow(52, "TextNineteenG2",    0,    "instrFiftyTwo",     6,  7,  Auto,   55,  kNoButtons,        Two,   800,  None,   3,   2,   ordinary, no,   yes,  no, keep),
        nodeRow(53, "TextTwentyG2",      0,    "instrFiftyThree",   6,  7,  Auto,   55,  kNoButtons,        Two,   800,  None,   1,   2,   ordinary, no,   yes,  no, keep),
        nodeRow(54, "TextTwentyOneG2",   0,    "instrFiftyFour",    4,  5,  Auto,   55,  kNoButtons,        Two,   800,  None,   10,  4,   ordinary, no,   yes,  no, keep),
        nodeRow(55, "TextTwentyTwoG2",   0,    "instrFiftyFive",    10, 10, Choice, 0,   kButtonsOf55,      Six,   600,  None,   16,  5,   ordinary, no,   yes,  no, keep),
        nodeRow(56, "TextTwentyThreeG2", 0,    "instrFiftySix",     21, 21, Choice, 0,   kButtonsOf56To61,  Two,   600,  None,   1,   2,   ordinary, no,   yes,  no, keep),
        nodeRow(57, "TextTwentyThreeG2", 0,    "instrFiftySeven",   21, 21, Choice, 0,   kButtonsOf56To61,  Two,   600,  None,   7,   3,   ordinary, no,   yes,  no, keep),
        nodeRow(58, "TextTwentyThreeG2", 0,    "instrFiftyEight",   21, 21, Choice, 0,   kButtonsOf56To61,  Two,   600,  None,   16,  5,   ordinary, no,   yes,  no, keep),
        nodeRow(59, "TextTwentyThreeG2", 0,    "instrFiftyNine",    21, 21, Choice, 0,   kButtonsOf56To61,  Two,   600,  None,   4,   6,   ordinary, no,   yes,  no, keep),
        nodeRow(60, "TextTwentyThreeG2", 0,    "instrSixty",        21, 21, Choice, 0,   kButtonsOf56To61,  Two,   600,  None,   10,  4,   ordinary, no,   yes,  no, keep),
        nodeRow(61, "TextTwentyThreeG2", 0,    "instrSixtyOne",     21, 21, Choice, 0,   kButtonsOf56To61,  Two,   600,  OnExit, 13,  1,   ordinary, no,   yes,  no, keep),
        nodeRow(62, "TextTwentyFourG2",  0,    "instrSixtyTwo",     8,  9,  Auto,   64,  kNoButtons,        Two,   800,  None,   7,   3,   ordinary, no,   yes,  no, keep),
        nodeRow(63, "TextTwentyFiveG2",  0,    "instrSixtyThree",   11, 12, Auto,   64,  kNoButtons,        Two,   800,  None,   16,  5,   ordinary, no,   yes,  no, keep),
        nodeRow(64, "TextTwentySixG2",   0,    "instrSixtyFour",    14, 14, Final,  0,   kButtonsOf64,      Six,   none, None,   13,  1,   ordinary, no,   yes,  no, keep),
        // clang-format on
    };
    return rows;
}

} // namespace game
