// Chapter two's line banks: one row per bank, named by its running number within
// the chapter (the twelfth is spelt TextTvelweG2). Nine of them serve alternative
// nodes; TextSixG2 builds through its one part, subOne, instead of createAllText.
#include "scenes/textTwo/textTwo.h"

#include <string>

namespace game {

namespace {

// "TextOneG2" -> the module "scenes.textTwo.TextOneG2", its words in "text/TextOneG2.json".
BankRow bank(const std::string& name, std::vector<int> parts = {}) {
    return {"scenes.textTwo." + name, name, "text/" + name + ".json", std::move(parts)};
}

} // namespace

const std::vector<BankRow>& chapterTwoBanks() {
    static const std::vector<BankRow> rows{
        bank("TextOneG2"),          // nodes 16 to 21
        bank("TextTwoG2"),          // 22
        bank("TextThreeG2"),        // 23 to 25
        bank("TextFourG2"),         // 26, 27
        bank("TextFiveG2"),         // 28, 29
        bank("TextSixG2", {3}),     // 30 to 32
        bank("TextSevenG2"),        // 33
        bank("TextEightG2"),        // 34, 35
        bank("TextNineG2"),         // 36
        bank("TextTenG2"),          // 37, 38
        bank("TextElevenG2"),       // 39
        bank("TextTvelweG2"),       // 40
        bank("TextThirteenG2"),     // 41
        bank("TextFourteenG2"),     // 42
        bank("TextFifteenG2"),      // 43
        bank("TextSixteenG2"),      // 44
        bank("TextSeventeenG2"),    // 45 to 50
        bank("TextEighteenG2"),     // 51
        bank("TextNineteenG2"),     // 52
        bank("TextTwentyG2"),       // 53
        bank("TextTwentyOneG2"),    // 54
        bank("TextTwentyTwoG2"),    // 55
        bank("TextTwentyThreeG2"),  // 56 to 61
        bank("TextTwentyFourG2"),   // 62
        bank("TextTwentyFiveG2"),   // 63
        bank("TextTwentySixG2"),    // 64
    };
    return rows;
}

void registerChapterTwoBanks() { defineBanks(chapterTwoBanks()); }

} // namespace game
