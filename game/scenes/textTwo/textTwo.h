// Chapter two's line banks, TextOneG2 to TextTwentySixG2, as rows of data.
#pragma once

#include <vector>

#include "scenes/story/lineBank.h"

namespace game {

const std::vector<BankRow>& chapterTwoBanks();
// Defines every chapter-two bank as a module under its own name.
void registerChapterTwoBanks();

} // namespace game
