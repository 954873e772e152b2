// Chapter one's line banks, TextOne to TextTen, as rows of data.
#pragma once

#include <vector>

#include "scenes/story/lineBank.h"

namespace game {

const std::vector<BankRow>& chapterOneBanks();
// Defines every chapter-one bank as a module under its own name.
void registerChapterOneBanks();

} // namespace game
