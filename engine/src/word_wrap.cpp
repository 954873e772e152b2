// The word wrap of the texts (see word_wrap.h), in time proportional to the
// paragraph: every word is measured once, the sum of the words and spaces guesses
// where a line ends, and the line itself is measured only to confirm the guess or
// move it by a word. A line grows wider with every word, so the words that fit are
// exactly those the guess settles on.
#include "word_wrap.h"

#include <algorithm>
#include <utility>

namespace engine::detail {

namespace {

// The words of a paragraph, as [begin, end) offsets; runs of spaces part them.
using Words = std::vector<std::pair<std::size_t, std::size_t>>;

void splitWords(const std::string& paragraph, Words& words) {
    words.clear();
    std::size_t at = 0;
    while (at < paragraph.size()) {
        std::size_t space = paragraph.find(' ', at);
        if (space == std::string::npos) space = paragraph.size();
        if (space > at) words.emplace_back(at, space);
        at = space + 1;
    }
}

// Words first to last - 1 of the paragraph, one space between each two.
void joinWords(const std::string& paragraph, const Words& words, std::size_t first, std::size_t last,
               std::string& line) {
    line.clear();
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) line += ' ';
        line.append(paragraph, words[i].first, words[i].second - words[i].first);
    }
}

} // namespace

std::size_t guessLineEnd(const std::vector<int>& wordWidths, int space, std::size_t first, int width) {
    std::size_t last = first + 1;
    for (int guess = wordWidths[first]; last < wordWidths.size() && guess + space + wordWidths[last] <= width; ++last)
        guess += space + wordWidths[last];
    return last;
}

void wrapParagraph(const std::string& paragraph, int width, const MeasureWords& measure,
                   std::vector<std::string>& lines) {
    thread_local Words words; // kept between layouts, as the lines are
    thread_local std::vector<int> wordWidths;
    thread_local std::string line;
    splitWords(paragraph, words);
    const std::size_t count = words.size();
    if (width <= 0 || count <= 1) {
        joinWords(paragraph, words, 0, count, line);
        lines.push_back(line);
        return;
    }
    wordWidths.clear();
    for (const auto& [begin, end] : words) wordWidths.push_back(measure(paragraph.substr(begin, end - begin)));
    const int space = std::max(0, measure("x x") - measure("xx"));
    auto fits = [&](std::size_t first, std::size_t last) {
        joinWords(paragraph, words, first, last, line);
        return measure(line) <= width;
    };
    for (std::size_t first = 0; first < count;) {
        std::size_t last = guessLineEnd(wordWidths, space, first, width);
        if (last > first + 1 && !fits(first, last)) {
            do --last;
            while (last > first + 1 && !fits(first, last));
        } else {
            while (last < count && fits(first, last + 1)) ++last;
        }
        joinWords(paragraph, words, first, last, line);
        lines.push_back(line);
        first = last;
    }
}

} // namespace engine::detail
