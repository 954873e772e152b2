// Chapter one's line banks: one row per bank. The banks of the long nodes 4 to 6
// build in parts of ten lines (the last part takes the rest); TextTen serves
// nodes 10 to 15 alike.
#include "scenes/text/textOne.h"

namespace game {

const std::vector<BankRow>& chapterOneBanks() {
    static const std::vector<BankRow> rows{
        {"scenes.text.TextOne", "TextOne", "text/TextOne.json", {}},
        {"scenes.text.TextTwo", "TextTwo", "text/TextTwo.json", {}},
        {"scenes.text.TextThree", "TextThree", "text/TextThree.json", {}},
        {"scenes.text.TextFour", "TextFour", "text/TextFour.json", {10, 10, 10, 11}},
        {"scenes.text.TextFive", "TextFive", "text/TextFive.json", {10, 10, 14}},
        {"scenes.text.TextSix", "TextSix", "text/TextSix.json", {10, 10, 10, 10, 10, 10}},
        {"scenes.text.TextSeven", "TextSeven", "text/TextSeven.json", {}},
        {"scenes.text.TextEight", "TextEight", "text/TextEight.json", {}},
        {"scenes.text.TextNine", "TextNine", "text/TextNine.json", {}},
        {"scenes.text.TextTen", "TextTen", "text/TextTen.json", {}},
    };
    return rows;
}

void registerChapterOneBanks() { defineBanks(chapterOneBanks()); }

} // namespace game
