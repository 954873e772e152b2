// The words of every worded picture stay inside its ornament, in both languages
// and at every scale: clear of a heading's flourishes, of a label's dot, of a
// button's inner border and back arrow, inside the ring of a language token,
// above the title's brush stroke, and, on the buttons of the six-choice screens,
// inside the part of the button that the player sees whole.
//
// The words' ink is found without knowing the words: the generator draws the
// same pictures again from a copy of assets/ whose every lettering ink is made
// fully transparent, so the fit, the sizes and the line breaks stay the same,
// and what differs from the built picture is the ink.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "pictures.h"

namespace {

using namespace asset_tests;
namespace fs = std::filesystem;

// A box in the 1x units of a picture.
struct Box {
    double left, top, right, bottom;
};

// A worded picture, the inside of its ornament, and the least room its words
// leave to the ornament, across and up and down: the same in both languages.
struct Worded {
    std::string name;
    Box inside;
    double acrossRoom, upDownRoom;
};

// The insides, read off the artwork (assets/*.svg and the button template).
const Box kHeading{37, 0, 314, 100};          // between the two ink flourishes (x 5..37, 314..346)
const Box kLabel{19, 0, 251, 80};             // right of the dot (x 9.5..18.5)
const Box kMenuButton{16, 16.5, 222.5, 90};   // the inner border of a 238 x 111 card
const Box kWideButton{17.5, 18, 310.5, 100};  // the inner border of a 328 x 123 card
const Box kBack{26, 12.8, 167.6, 69.8};       // right of the arrow (x 12.9..26), inside the inner border
const Box kToken{17, 34.5, 83, 65.5};         // inside the dotted ring of radius 38 about (50, 50)
const Box kTitle{0, 0, 269, 86};              // above the brush stroke and the crossed roads
// Choice buttons, 540 x 100: between the two diamonds (x 19..35, 505..521), inside the inner border.
const Box kChoice{35, 10, 505, 86};
// 420 x 90 on the six-choice screens: the part the player sees whole. A left-hand button hangs 30
// past the screen's left edge, and for 26 rows at its top and bottom its right end lies under the
// right-hand buttons from x 360 on; a right-hand button hangs 30 past the screen's right edge, and
// has its left diamond (x 14..28.6).
const Box kSixLeft{30, 9, 360, 77.5};
const Box kSixRight{28.6, 9, 390, 77.5};

// Where the English is tightest today: "Options" 31 from the flourishes, "Language" 13 from the dot,
// "Back" 18 from the inner border.
constexpr double kHeadingRoom = 30, kLabelRoom = 12, kCardRoom = 18;

// The choice buttons of both chapters; `sixOnly` keeps those of the six-choice screens. Of each
// six, the first, third and fifth made go to the left column, the others to the right.
std::vector<Worded> choiceButtons(bool sixOnly) {
    struct Chapter {
        std::vector<const char*> folders;
        int buttons;
        std::vector<int> left, right;
    };
    const Chapter chapters[] = {
        {{"buttonsEnG1", "buttonsG1"}, 15, {8, 10, 12}, {9, 11, 13}},
        {{"buttonsEnG2", "buttonsG2"}, 37, {21, 23, 25, 30, 32, 34}, {22, 24, 26, 31, 33, 35}},
    };
    std::vector<Worded> all;
    for (const Chapter& chapter : chapters)
        for (const char* folder : chapter.folders)
            for (int b = 1; b <= chapter.buttons; ++b) {
                auto in = [b](const std::vector<int>& list) { return std::find(list.begin(), list.end(), b) != list.end(); };
                const bool left = in(chapter.left), right = in(chapter.right);
                if (sixOnly && !left && !right) continue;
                all.push_back({std::string("img/buttons/") + folder + "/b" + std::to_string(b) + ".png",
                               left ? kSixLeft : right ? kSixRight : kChoice, 8, 2});
            }
    return all;
}

std::vector<Worded> wordedPictures() {
    std::vector<Worded> all;
    for (const char* name : {"img/Options.png", "img/configsRu.png"}) all.push_back({name, kHeading, kHeadingRoom, 8});
    for (const char* name : {"img/Music.png", "img/musicRu.png", "img/Sounds.png", "img/soundsRu.png",
                             "img/Language.png", "img/languageRu.png"})
        all.push_back({name, kLabel, kLabelRoom, 8});
    auto button = [](const char* name) { return std::string("img/buttons/") + name + ".png"; };
    for (const char* name : {"play", "playRu", "Soon", "soonRu"}) all.push_back({button(name), kMenuButton, kCardRoom, 8});
    for (const char* name : {"Next", "acceptRu", "reset", "resetRU"})
        all.push_back({button(name), kWideButton, kCardRoom, 8});
    for (const char* name : {"back", "backRU"}) all.push_back({button(name), kBack, kCardRoom, 8});
    for (const char* name : {"EN", "RU"}) all.push_back({button(name), kToken, 0, 0});
    all.push_back({"img/title.png", kTitle, 8, 8});
    for (Worded& w : choiceButtons(false)) all.push_back(std::move(w));
    return all;
}

// A copy of assets/ whose lettering is drawn in transparent ink.
void copyWithInvisibleInk(const fs::path& from, const fs::path& to) {
    fs::copy(from, to, fs::copy_options::recursive);
    std::ifstream in(from / "pictures.json");
    nlohmann::json table = nlohmann::json::parse(in);
    for (auto& [name, style] : table.at("buttonStyles").items()) style.at("words")["ink"] = "#00000000";
    for (auto& row : table.at("pictures"))
        if (row.contains("words")) row["words"]["ink"] = "#00000000";
    std::ofstream(to / "pictures.json") << table.dump(2);
}

// Makes only the named pictures; true when the generator succeeded.
bool make(const fs::path& sources, const fs::path& labels, const fs::path& out, const std::vector<Worded>& pictures) {
    std::string command = std::string("\"") + CROSSROADS_BINARY_DIR + "/tools/make-assets\" --sources \"" +
                          sources.string() + "\" --labels \"" + labels.string() + "\" --out \"" + out.string() + "\"";
    for (const Worded& w : pictures) command += " --only " + w.name;
    command += " > \"" + out.string() + ".log\" 2>&1";
    return std::system(command.c_str()) == 0;
}

struct Ink {
    bool any = false;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9; // 1x units
};

Ink inkOf(const Picture& drawn, const Picture& bare, int scale) {
    Ink ink;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            if (distance(drawn.at(x, y), bare.at(x, y)) < 0.06) continue;
            ink.any = true;
            ink.left = std::min(ink.left, static_cast<double>(x) / scale);
            ink.top = std::min(ink.top, static_cast<double>(y) / scale);
            ink.right = std::max(ink.right, static_cast<double>(x + 1) / scale);
            ink.bottom = std::max(ink.bottom, static_cast<double>(y + 1) / scale);
        }
    return ink;
}

// The words of `w` as drawn in `drawn`, against the same picture in `bare`, at every scale.
void expectInside(const Worded& w, const fs::path& drawnSet, const fs::path& bareSet) {
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(variant(w.name, scale).string());
        auto drawn = loadPicture(drawnSet / variant(w.name, scale));
        auto bare = loadPicture(bareSet / variant(w.name, scale));
        ASSERT_TRUE(drawn && bare) << "not made";
        ASSERT_EQ(drawn->pixels.size(), bare->pixels.size());
        const Ink ink = inkOf(*drawn, *bare, scale);
        ASSERT_TRUE(ink.any) << "no words drawn";
        // A pixel's worth of slack for the smoothing of the letters' edges.
        const double slack = 1.0 / scale;
        const Box& in = w.inside;
        EXPECT_GE(ink.left + slack, in.left + w.acrossRoom) << "words crowd the ornament's left: ink from " << ink.left;
        EXPECT_LE(ink.right - slack, in.right - w.acrossRoom) << "words crowd the ornament's right: ink to " << ink.right;
        EXPECT_GE(ink.top + slack, in.top + w.upDownRoom) << "words crowd the ornament's top: ink from " << ink.top;
        EXPECT_LE(ink.bottom - slack, in.bottom - w.upDownRoom) << "words crowd the ornament's bottom: ink to "
                                                                << ink.bottom;
    }
}

fs::path scratch() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() /
                   ("crossroads-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// ---- The pictures as built ------------------------------------------------------

TEST(WordedPictures, KeepTheirWordsInsideTheirOrnaments) {
    const fs::path dir = scratch();
    const std::vector<Worded> all = wordedPictures();
    copyWithInvisibleInk(fs::path(CROSSROADS_SOURCE_DIR) / "assets", dir / "sources");
    ASSERT_TRUE(make(dir / "sources", fs::path(CROSSROADS_SOURCE_DIR) / "content/buttons.json", dir / "bare", all))
        << "make-assets failed; see " << (dir / "bare.log");
    for (const Worded& w : all) expectInside(w, assetsDir(), dir / "bare");
    fs::remove_all(dir);
}

// ---- Long words on the six-choice buttons ---------------------------------------

// One long word, as long as a label may be, on every six-choice button of both chapters: it
// cannot be broken, only shrunk, and it still keeps to the part of the button that shows.
TEST(SixChoiceButtons, KeepLongWordsToThePartThatShows) {
    const fs::path dir = scratch();
    const std::string longRu = "Достопримечательности", longEn = "Incomprehensibilities";
    nlohmann::json labels = {{"chapterOne", nlohmann::json::object()}, {"chapterTwo", nlohmann::json::object()}};
    const std::vector<Worded> six = choiceButtons(true);
    for (const Worded& w : six) {
        const bool chapterOne = w.name.find("G1/") != std::string::npos;
        const std::string id = fs::path(w.name).stem().string();
        labels[chapterOne ? "chapterOne" : "chapterTwo"][id] = {{"en", longEn}, {"ru", longRu}};
    }
    ASSERT_EQ(six.size(), 36u) << "six buttons for each of nodes 8 and 9, 44, and 55 and 64, in two languages";
    std::ofstream(dir / "labels.json") << labels.dump();
    copyWithInvisibleInk(fs::path(CROSSROADS_SOURCE_DIR) / "assets", dir / "sources");
    ASSERT_TRUE(make(fs::path(CROSSROADS_SOURCE_DIR) / "assets", dir / "labels.json", dir / "drawn", six));
    ASSERT_TRUE(make(dir / "sources", dir / "labels.json", dir / "bare", six));
    for (const Worded& w : six) expectInside(w, dir / "drawn", dir / "bare");
    fs::remove_all(dir);
}

} // namespace
