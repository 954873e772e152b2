// Chapter one's speaker tables: the face of every line of nodes 1 to 15, in the
// compact form (a face, or a face "x" the number of lines in a row it stays).
// The name shown with a line is always its face's character.
#include "scenes/partOne/speakersOne.h"

namespace game {

const std::vector<ScriptRow>& chapterOneScripts() {
    static const std::vector<ScriptRow> rows{
        {"scenes.partOne.instrOne", "scenes.text.TextOne",
         "10x2 13x2 16 18 1x3 7x9 6 5 7x4 6 1 10x3 15x3 12 1x2 7x4"},
        {"scenes.partOne.instrTwo", "scenes.text.TextTwo",
         "16x2 7x3 2 7x2 5 16 17 7x2 2 7x2 10 12 16x2 7 6 4 13 15 3 10 7 16 13 1 7"},
        {"scenes.partOne.instrThree", "scenes.text.TextThree",
         "13x3 10 16x2 3x2 7 16 17 7x2 2 7x2 10 12 16x2 7 6 4 13 15 3 10 7 16 13 1 7"},
        {"scenes.partOne.instrFour", "scenes.text.TextFour",
         "4 16x2 7 18 10 4x2 18 5 17 6 13x2 17 6 13 4 13x3 4 16 4 11 2 4 7 4 7 10 9 13 15 4 16 13 16 7 10 3"},
        {"scenes.partOne.instrFive", "scenes.text.TextFive",
         "1 4x2 13 5 15 10 1 16 13 16 1 6 7 17 13 17 13 5 7 2 13 16 4x2 16 4 3 13 16 7x2 10 3"},
        {"scenes.partOne.instrSix", "scenes.text.TextSix",
         "16x2 7 1 10 3x2 4 3 16x2 1 13 9 13 15 4 16 4 5 16x2 7 18 10 4x2 18 5 17 6 13x2 17 6 13 4 13x3 4 16 4 11 "
         "2 4 7 4 7 10 9 13 15 4 16 13 16 7 10 3"},
        {"scenes.partOne.instrSeven", "scenes.text.TextSeven", "7 4 10 1 4 12 1 7 1"},
        {"scenes.partOne.instrEight", "scenes.text.TextEight",
         "4 7 16x3 7 4 16x2 13 4 7 10 1 10x2 16 13 10 4 7x2 3 4 16 10"},
        {"scenes.partOne.instrNine", "scenes.text.TextNine",
         "4 7 16x3 7 4 16x2 13 4 7 10 1 10x2 16 13 10 4 7x2 3 4 16 10"},
        {"scenes.partOne.instrTen", "scenes.text.TextTen", "1 7 6 14 9 17 2x2"},
        {"scenes.partOne.instrEleven", "scenes.text.TextTen", "7 6 2 14 11 17 2 9"},
        {"scenes.partOne.instrTwelve", "scenes.text.TextTen", "10 6 2 14 9 17 2 11"},
        {"scenes.partOne.instrThirteen", "scenes.text.TextTen", "4 2 17 14 11 17 2 6"},
        {"scenes.partOne.instrFourteen", "scenes.text.TextTen", "16 6 2 14 11 9 2 17"},
        {"scenes.partOne.instrFifteen", "scenes.text.TextTen", "13 6 2 14 11 17 2 14"},
    };
    return rows;
}

void registerChapterOneScripts() { defineScripts(chapterOneScripts()); }

} // namespace game
