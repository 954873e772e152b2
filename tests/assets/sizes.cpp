// Every picture the game names is there at its drawn size, in the variants
// the engine picks by display scale: 1x, @2x and @4x (the paper sheets 1x and
// @2x, the engine falling back to @2x on the largest screens).
#include <gtest/gtest.h>

#include "pictures.h"

namespace {

using namespace asset_tests;

struct Named {
    std::string name;
    int width, height;
    std::vector<int> scales = {1, 2, 4};
};

std::vector<Named> everyPicture() {
    std::vector<Named> all;
    for (const char* word : {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"})
        all.push_back({std::string("img/backgrounds/background") + word + ".jpg", 720, 1280});
    all.push_back({"img/backgrounds/ramaT5.png", 580, 529});
    all.push_back({"img/backgrounds/bgText.png", 640, 600});
    all.push_back({"img/backgrounds/clickBox.png", 720, 1080});
    for (int g = 1; g <= 6; ++g)
        for (int v = 1; v <= 3; ++v)
            all.push_back({"img/subjects/" + std::to_string(g) + "-" + std::to_string(v) + ".png", 363, 423});
    all.push_back({"img/title.png", 269, 125});
    all.push_back({"img/stampTwo.png", 361, 351});
    for (const char* heading : {"img/Options.png", "img/configsRu.png"}) all.push_back({heading, 351, 100});
    for (const char* label : {"img/Music.png", "img/musicRu.png", "img/Sounds.png", "img/soundsRu.png",
                              "img/Language.png", "img/languageRu.png"})
        all.push_back({label, 251, 80});
    for (const char* menu : {"play", "playRu", "Soon", "soonRu"})
        all.push_back({std::string("img/buttons/") + menu + ".png", 238, 111});
    for (const char* icon : {"configs", "Exit"}) all.push_back({std::string("img/buttons/") + icon + ".png", 80, 80});
    for (const char* icon : {"Music", "MusicOff", "Sound", "SoundOff", "EN", "RU"})
        all.push_back({std::string("img/buttons/") + icon + ".png", 100, 100});
    for (const char* wide : {"Next", "acceptRu", "reset", "resetRU"})
        all.push_back({std::string("img/buttons/") + wide + ".png", 328, 123});
    for (const char* back : {"back", "backRU"}) all.push_back({std::string("img/buttons/") + back + ".png", 180, 86});
    // The six-choice nodes draw their buttons at 420 x 90: b8 to b13 in chapter one (nodes 8 and 9),
    // b21 to b26 (node 44) and b30 to b35 (nodes 55 and 64) in chapter two; every other button 540 x 100.
    struct Chapter {
        std::vector<const char*> folders;
        int buttons;
        std::vector<std::pair<int, int>> six;
    };
    for (const Chapter& chapter : {Chapter{{"buttonsEnG1", "buttonsG1"}, 15, {{8, 13}}},
                                   Chapter{{"buttonsEnG2", "buttonsG2"}, 37, {{21, 26}, {30, 35}}}})
        for (const char* folder : chapter.folders)
            for (int b = 1; b <= chapter.buttons; ++b) {
                bool six = std::any_of(chapter.six.begin(), chapter.six.end(),
                                       [b](auto run) { return b >= run.first && b <= run.second; });
                all.push_back({std::string("img/buttons/") + folder + "/b" + std::to_string(b) + ".png",
                               six ? 420 : 540, six ? 90 : 100});
            }
    for (const char* sheet : {"img/animation/emptySprite.png", "img/animation/fullSprite.png"})
        all.push_back({sheet, 1800, 2700, {1, 2}});
    return all;
}

// Names the case by its file in test listings.
void PrintTo(const Named& picture, std::ostream* out) { *out << picture.name; }

class EveryPicture : public testing::TestWithParam<Named> {};

TEST_P(EveryPicture, ComesInEachVariantAtExactlyItsScale) {
    const Named& p = GetParam();
    for (int scale : p.scales) {
        SCOPED_TRACE(variant(p.name, scale).string());
        SDL_Surface* s = IMG_Load((assetsDir() / variant(p.name, scale)).string().c_str());
        ASSERT_NE(s, nullptr) << "missing or unreadable: " << IMG_GetError();
        EXPECT_EQ(s->w, p.width * scale);
        EXPECT_EQ(s->h, p.height * scale);
        SDL_FreeSurface(s);
    }
}

std::string testName(const testing::TestParamInfo<Named>& info) {
    std::string out;
    for (char c : info.param.name.substr(4)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Assets, EveryPicture, testing::ValuesIn(everyPicture()), testName);

TEST(Sheets, AreNotMadeAtFourTimesTheirSize) {
    // 7200 x 10800 would be far too large to load; the engine takes @2x instead.
    for (const char* sheet : {"img/animation/emptySprite.png", "img/animation/fullSprite.png"})
        EXPECT_FALSE(std::filesystem::exists(assetsDir() / variant(sheet, 4))) << sheet;
}

} // namespace
