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

// Nodes 10 to 15 differ only in their script, their first speaker and the entry
// node of chapter two that both of their buttons lead to.
NodeRow lastNode(int node, const char* script, int face, int name, int entry) {
    return {.node = node,
            .bank = "scenes.text.TextTen",
            .script = script,
            .lines = 8,
            .endBound = 8,
            .kind = EndKind::Choice,
            .buttons = {{"b14", "onSlThreeBtn", entry}, {"b15", "onSlThreeBtn", entry}},
            .places = Places::Two,
            .exitFade = 800,
            .refresh = Refresh::OnExit,
            .firstFace = face,
            .firstName = name,
            .earlyEnd = true,
            .ads = true};
}

NodeRow sixChoiceNode(int node, const char* bank, const char* script) {
    return {.node = node,
            .bank = bank,
            .script = script,
            .lines = 26,
            .endBound = 26,
            .kind = EndKind::Choice,
            .buttons = {{"b8", "onSlTwoBtn", 10},
                        {"b9", "onSlThreeBtn", 11},
                        {"b10", "onSlFourBtn", 12},
                        {"b11", "onSlFiveBtn", 13},
                        {"b12", "onSlSixBtn", 14},
                        {"b13", "onSlSevenBtn", 15}},
            .places = Places::Six,
            .exitFade = 600,
            .refresh = Refresh::OnExit,
            .firstFace = 4,
            .firstName = 6,
            .tallerText = true,
            .ads = true};
}

const std::vector<ChoiceButton> kChoicesOfTwoAndThree{
    {"b3", "onSlTwoBtn", 5}, {"b4", "onSlThreeBtn", 6}, {"b5", "onSlFourBtn", 4}};

} // namespace

const std::vector<NodeRow>& chapterOneNodes() {
    static const std::vector<NodeRow> rows{
        {.node = 1,
         .bank = "scenes.text.TextOne",
         .script = "scenes.partOne.instrOne",
         .lines = 39,
         .endBound = 39,
         .kind = EndKind::Choice,
         .buttons = {{"b1", "onSlTwoBtn", 2}, {"b2", "onSlThreeBtn", 3}},
         .places = Places::Two,
         .exitFade = 600,
         .refresh = Refresh::OnExit,
         .firstFace = 10,
         .firstName = 4,
         .entryNode = true,
         .earlyEnd = true},
        {.node = 2,
         .bank = "scenes.text.TextTwo",
         .script = "scenes.partOne.instrTwo",
         .lines = 32,
         .endBound = 33,
         .kind = EndKind::Choice,
         .buttons = kChoicesOfTwoAndThree,
         .places = Places::ThreeMiddleWaiting,
         .exitFade = 600,
         .firstFace = 16,
         .firstName = 5,
         .earlyEnd = true,
         .ads = true},
        {.node = 3,
         .bank = "scenes.text.TextThree",
         .script = "scenes.partOne.instrThree",
         .lines = 32,
         .endBound = 33,
         .kind = EndKind::Choice,
         .buttons = kChoicesOfTwoAndThree,
         .places = Places::ThreeMiddleWaiting,
         .exitFade = 600,
         .firstFace = 13,
         .firstName = 1,
         .ads = true},
        {.node = 4,
         .bank = "scenes.text.TextFour",
         .bankParts = 4,
         .script = "scenes.partOne.instrFour",
         .lines = 41,
         .endBound = 42,
         .kind = EndKind::Auto,
         .next = 7,
         .exitFade = 600,
         .refresh = Refresh::OnExit,
         .firstFace = 4,
         .firstName = 6,
         .earlyEnd = true,
         .ads = true},
        {.node = 5,
         .bank = "scenes.text.TextFive",
         .bankParts = 3,
         .script = "scenes.partOne.instrFive",
         .lines = 34,
         .endBound = 35,
         .kind = EndKind::Auto,
         .next = 7,
         .exitFade = 600,
         .refresh = Refresh::OnExit,
         .firstFace = 1,
         .firstName = 2,
         .ads = true},
        {.node = 6,
         .bank = "scenes.text.TextSix",
         .bankParts = 6,
         .script = "scenes.partOne.instrSix",
         .lines = 60,
         .endBound = 61,
         .kind = EndKind::Auto,
         .next = 7,
         .exitFade = 600,
         .refresh = Refresh::OnExit,
         .firstFace = 16,
         .firstName = 5,
         .ads = true},
        {.node = 7,
         .bank = "scenes.text.TextSeven",
         .script = "scenes.partOne.instrSeven",
         .lines = 9,
         .endBound = 9,
         .kind = EndKind::Choice,
         .buttons = {{"b6", "onSlTwoBtn", 8}, {"b7", "onSlThreeBtn", 9}},
         .places = Places::TwoLowered,
         .exitFade = 600,
         .firstFace = 7,
         .firstName = 3,
         .tallerText = true},
        sixChoiceNode(8, "scenes.text.TextEight", "scenes.partOne.instrEight"),
        sixChoiceNode(9, "scenes.text.TextNine", "scenes.partOne.instrNine"),
        lastNode(10, "scenes.partOne.instrTen", 1, 2, 19),
        lastNode(11, "scenes.partOne.instrEleven", 7, 3, 20),
        lastNode(12, "scenes.partOne.instrTwelve", 10, 4, 16),
        lastNode(13, "scenes.partOne.instrThirteen", 4, 6, 18),
        lastNode(14, "scenes.partOne.instrFourteen", 16, 5, 21),
        lastNode(15, "scenes.partOne.instrFifteen", 13, 1, 17),
    };
    return rows;
}

} // namespace game
