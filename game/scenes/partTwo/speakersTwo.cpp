// Chapter two's speaker tables: the face of every line of nodes 16 to 64, in the
// compact form (a face, or a face "x" the number of lines in a row it stays).
// Alternative nodes that play one bank have a script each, under their own name,
// even where the tables are equal (23 to 25, 30 to 32, 37 and 38).
#include "scenes/partTwo/speakersTwo.h"

#include <string>

namespace game {

namespace {

ScriptRow script(const std::string& name, const std::string& bank, const std::string& speakers) {
    return {"scenes.partTwo." + name, "scenes.textTwo." + bank, speakers};
}

// Nodes 56 to 61 differ only in who says line 1; lines 2 to 21 are these.
const std::string kAfterLineOneOf56To61 = " 13 7 11 9 4 16 2 9 13 9 11 2 14 17 6 13 4 7 10 16";

} // namespace

const std::vector<ScriptRow>& chapterTwoScripts() {
    static const std::vector<ScriptRow> rows{
        // The entry nodes: lines 1 to 3 belong to the friend who made the wish.
        script("instrSixteen", "TextOneG2", "10 11x2 2 6x2 2 11 2"),
        script("instrSeventeen", "TextOneG2", "13 14x2 2 6x2 2 11 2"),
        script("instrEighteen", "TextOneG2", "4 6x2 2 14x2 2 11 2"),
        script("instrNineteen", "TextOneG2", "1 2x2 11 6x2 2 11 16"),
        script("instrTwenty", "TextOneG2", "7 9x2 2 6x2 2 11 2"),
        script("instrTwentyOne", "TextOneG2", "16 17x2 2 6x2 2 11 2"),
        script("instrTwentyTwo", "TextTwoG2", "6x2 1 11 1 11 13 10 16 7 16 1 7x2 17 4 13 10"),
        script("instrTwentyThree", "TextThreeG2", "10 7 1x2"),
        script("instrTwentyFour", "TextThreeG2", "10 7 1x2"),
        script("instrTwentyFive", "TextThreeG2", "10 7 1x2"),
        script("instrTwentySix", "TextFourG2", "1 16 4 8 4 15x2 10"),
        script("instrTwentySeven", "TextFourG2", "16x2 4 8 4 15x2 10"),
        script("instrTwentyEight", "TextFiveG2", "16 7 1 16 8x3 1 4 1 16 13 10 13 7 16"),
        script("instrTwentyNine", "TextFiveG2", "13 7 1 16 8x3 1 4 1 16 13 10 13 7 16"),
        script("instrThirty", "TextSixG2", "16 4 7"),
        script("instrThirtyOne", "TextSixG2", "16 4 7"),
        script("instrThirtyTwo", "TextSixG2", "16 4 7"),
        script("instrThirtyThree", "TextSevenG2", "10 1 13 10 11x2"),
        script("instrThirtyFour", "TextEightG2", "4 13 7 12"),
        script("instrThirtyFive", "TextEightG2", "1 10 13 18"),
        script("instrThirtySix", "TextNineG2", "1 4 1 16 13 7x2 13 7x3 16 13 4 16x3 7 10 7 13x2 16 4 7 6"),
        script("instrThirtySeven", "TextTenG2", "13 16 7 1 10 4 9 2"),
        script("instrThirtyEight", "TextTenG2", "13 16 7 1 10 4 9 2"),
        script("instrThirtyNine", "TextElevenG2", "16 7 9 10 7 10"),
        script("instrFourty", "TextTvelweG2", "12 7 13 6 7 13 10 1 6 9 10 2 14"),
        script("instrFourtyOne", "TextThirteenG2", "7 1 13 4 16"),
        script("instrFourtyTwo", "TextFourteenG2", "10 6 13 2 7"),
        script("instrFourtyThree", "TextFifteenG2", "6 13 7 16"),
        script("instrFourtyFour", "TextSixteenG2", "4 13 1 16 7 4x2 1 10 18 9 10 16 1 13 9"),
        // Nodes 45 to 50: one bank, lines 1 and 3 said by another friend in each.
        script("instrFourtyFive", "TextSeventeenG2", "1 7 1 10 16 2 13 16"),
        script("instrFourtySix", "TextSeventeenG2", "13 7 13 10 16 2 13 16"),
        script("instrFourtySeven", "TextSeventeenG2", "10 7 10x2 16 2 13 16"),
        script("instrFourtyEight", "TextSeventeenG2", "16 7 16 10 16 2 13 16"),
        script("instrFourtyNine", "TextSeventeenG2", "7x3 10 16 2 13 16"),
        script("instrFifty", "TextSeventeenG2", "4 7 4 10 16 2 13 16"),
        script("instrFiftyOne", "TextEighteenG2", "4 10 7 16 2 4 13 7x2 16 7"),
        script("instrFiftyTwo", "TextNineteenG2", "3 9 11 13 2 7"),
        script("instrFiftyThree", "TextTwentyG2", "1 16 9 11 13 16"),
        script("instrFiftyFour", "TextTwentyOneG2", "10 7 4 7"),
        script("instrFiftyFive", "TextTwentyTwoG2", "16 13x2 10 16 7 4 1 10 1"),
        script("instrFiftySix", "TextTwentyThreeG2", "1" + kAfterLineOneOf56To61),
        script("instrFiftySeven", "TextTwentyThreeG2", "7" + kAfterLineOneOf56To61),
        script("instrFiftyEight", "TextTwentyThreeG2", "16" + kAfterLineOneOf56To61),
        script("instrFiftyNine", "TextTwentyThreeG2", "4" + kAfterLineOneOf56To61),
        script("instrSixty", "TextTwentyThreeG2", "10" + kAfterLineOneOf56To61),
        script("instrSixtyOne", "TextTwentyThreeG2", "13" + kAfterLineOneOf56To61),
        script("instrSixtyTwo", "TextTwentyFourG2", "7 10 6 1 10 17 14 7"),
        script("instrSixtyThree", "TextTwentyFiveG2", "16 1 4 13 10x2 13 16 4 16 7"),
        script("instrSixtyFour", "TextTwentySixG2", "13 16x2 10x2 7 10 16 1 10 4 16 7 13"),
    };
    return rows;
}

void registerChapterTwoScripts() { defineScripts(chapterTwoScripts()); }

} // namespace game
