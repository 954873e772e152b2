// The word wrap at its bounds, on words whose widths the test knows: a made-up font
// of 10 pixels a character (a space too), fonts whose lines measure wider or narrower
// than their words and spaces add up to, the guess of where a line ends, the cost of a
// paragraph, and the system's real font at the pixel where a line stops fitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../engine/src/word_wrap.h"
#include "platform_fixture.h"

namespace {

using Rows = std::vector<std::string>;

int spacesIn(const std::string& words) { return static_cast<int>(std::count(words.begin(), words.end(), ' ')); }

// Every character 10 pixels, the space too: "aa bb" is 50 wide.
int even(const std::string& words) { return 10 * static_cast<int>(words.size()); }
// A line of two spaces or more measures 3 pixels more for each space past the first
// than its words and spaces add up to (the guess comes out too long)...
int loose(const std::string& words) { return even(words) + 3 * std::max(0, spacesIn(words) - 1); }
// ...or 40 pixels more (the guess comes out two words too long)...
int spread(const std::string& words) { return even(words) + 40 * std::max(0, spacesIn(words) - 1); }
// ...or 3 pixels less (the guess comes out too short).
int tight(const std::string& words) { return even(words) - 3 * std::max(0, spacesIn(words) - 1); }

Rows wrap(const std::string& paragraph, int width, const engine::detail::MeasureWords& measure = even) {
    Rows rows;
    engine::detail::wrapParagraph(paragraph, width, measure, rows);
    return rows;
}

TEST(WordWrap, ALineTakesTheWordsThatFitItsBoxToThePixel) {
    struct Case {
        const char* paragraph;
        int width;
        Rows rows;
    };
    const Case cases[] = {
        {"aaaa bbbb", 90, {"aaaa bbbb"}},         // exactly as wide as its box
        {"aaaa bbbb", 89, {"aaaa", "bbbb"}},      // two words, a pixel too wide together
        {"aa bb cc", 80, {"aa bb cc"}},           // three words exactly as wide as the box
        {"aa bb cc", 79, {"aa bb", "cc"}},
        {"aa bb cc", 50, {"aa bb", "cc"}},        // the first line exactly as wide as the box
        {"aa bb cc", 49, {"aa", "bb", "cc"}},
        {"aa bb cc dd", 50, {"aa bb", "cc dd"}},  // every line exactly as wide
        {"aaaa", 30, {"aaaa"}},                   // one word wider than the box stays whole
        {"aaaaaa bb cc", 50, {"aaaaaa", "bb cc"}}, // a word wider than the box alone on its line
        {"aa aaaaaa bb", 50, {"aa", "aaaaaa", "bb"}},
        {"aa  bb   cc ", 50, {"aa bb", "cc"}},    // runs of spaces part words and become one
        {"aa bb cc", 0, {"aa bb cc"}},            // no box: one line
        {"", 50, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap(c.paragraph, c.width), c.rows) << c.paragraph << " in " << c.width;
}

TEST(WordWrap, ALineIsMeasuredAsDrawnWhereTheGuessIsWrong) {
    struct Case {
        const char* paragraph;
        int width;
        int (*measure)(const std::string&);
        Rows rows;
    };
    const Case cases[] = {
        // "aa bb cc" adds up to 80 but measures 83: it does not fit 80, nor 82.
        {"aa bb cc", 83, loose, {"aa bb cc"}},
        {"aa bb cc", 82, loose, {"aa bb", "cc"}},
        {"aa bb cc", 80, loose, {"aa bb", "cc"}},
        {"aa bb cc dd ee", 110, loose, {"aa bb cc", "dd ee"}}, // adds up to 110, measures 116; 3 words 83
        // "aa bb cc dd" adds up to 110 but measures 190, and "aa bb cc" 120: two words back.
        {"aa bb cc dd", 110, spread, {"aa bb", "cc dd"}},
        // "aa bb cc" adds up to 80 but measures 77: it fits 77 and 79.
        {"aa bb cc", 77, tight, {"aa bb cc"}},
        {"aa bb cc", 79, tight, {"aa bb cc"}},
        {"aa bb cc", 76, tight, {"aa bb", "cc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap(c.paragraph, c.width, c.measure), c.rows) << c.paragraph << " in " << c.width;
}

TEST(WordWrap, TheGuessTakesTheWordsWhoseWidthsAndSpacesAddUpToTheBox) {
    const std::vector<int> widths{30, 40, 50}; // a space of 5 between each two
    struct Case {
        std::size_t first;
        int width;
        std::size_t end;
    };
    const Case cases[] = {
        {0, 75, 2},  {0, 74, 1},   // 30 + 5 + 40
        {0, 130, 3}, {0, 129, 2},  // 30 + 5 + 40 + 5 + 50
        {1, 95, 3},  {1, 94, 2},   // 40 + 5 + 50, from the second word
        {0, 10, 1},                // the first word alone, though wider than the box
        {2, 1000, 3},              // the last word ends the paragraph
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::detail::guessLineEnd(widths, 5, c.first, c.width), c.end)
            << "from word " << c.first << " in " << c.width;
}

TEST(WordWrap, AParagraphCostsAMeasureForEachWordAndAtMostTwoForEachLine) {
    std::string paragraph;
    for (int i = 0; i < 60; ++i) paragraph += i ? " aaaa" : "aaaa";
    int measured = 0;
    Rows rows;
    engine::detail::wrapParagraph(
        paragraph, 490, [&measured](const std::string& words) { return ++measured, even(words); }, rows);
    ASSERT_EQ(rows.size(), 6u) << "ten words of 40 and nine spaces of 10 fill 490 exactly";
    EXPECT_LE(measured, 60 + 2 + 2 * 6) << "each word once, the space once, each line to confirm and to stop";
}

// ---- The system's font --------------------------------------------------------------------

class RealFontWrapTest : public HeadlessStageTest {
protected:
    RealFontWrapTest() : HeadlessStageTest("crossroads-word-wrap") {}

    // The width of the words on one line as they are drawn: a text made without a box
    // takes the size of its words.
    static int widthOf(const std::string& words, const engine::TextStyle& style) {
        engine::TextStyle unboxed = style;
        unboxed.boxWidth = unboxed.boxHeight = 0;
        return static_cast<int>(engine::newText(engine::sceneLayer(), words, 360, 640, unboxed)->width);
    }
};

TEST_F(RealFontWrapTest, ALineExactlyAsWideAsItsBoxStaysOneRowAndAPixelLessSendsItsLastWordOn) {
    struct Case {
        const char* first; // the words that stay on the first row
        const char* last;  // the word that goes on when the box is a pixel narrower
        float size;
        bool bold;
    };
    const Case cases[] = {
        {"Den", "Julie", 36, false},
        {"The key to this series of", "games", 36, false},
        {"Ключевое", "значение", 32, true},
    };
    for (const Case& c : cases) {
        engine::TextStyle style;
        style.size = c.size, style.bold = c.bold;
        const std::string line = std::string(c.first) + " " + c.last;
        const int width = widthOf(line, style);
        ASSERT_GT(width, widthOf(c.first, style)) << line;
        style.boxHeight = 600;
        style.boxWidth = static_cast<float>(width);
        EXPECT_EQ(engine::wrappedRows(line, style), (Rows{line})) << line << " in " << width;
        style.boxWidth = static_cast<float>(width - 1);
        EXPECT_EQ(engine::wrappedRows(line, style), (Rows{c.first, c.last})) << line << " in " << width - 1;
    }
}

} // namespace
