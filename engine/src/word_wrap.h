// The word wrap of the texts, on any measure of words: the fonts measure them as
// they will be drawn (text_render.cpp); the engine's tests measure them with widths
// they know. Private to engine/src; no SDL here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine::detail {

// The width in pixels of words as they will be drawn, spaces and all.
using MeasureWords = std::function<int(const std::string& words)>;

// Fills `lines` with one paragraph wrapped to `width` pixels, word by word: each
// line takes as many words as fit in the box, measured as it will be drawn; a word
// wider than the box gets a line of its own. Width 0: the paragraph stays one line.
// Runs of spaces part the words and become one space.
void wrapParagraph(const std::string& paragraph, int width, const MeasureWords& measure,
                   std::vector<std::string>& lines);

// Where a line that starts at word `first` is guessed to end (one past its last
// word): as many words as fit when their widths and one `space` between each two
// are added up, and at least the first.
std::size_t guessLineEnd(const std::vector<int>& wordWidths, int space, std::size_t first, int width);

} // namespace engine::detail
