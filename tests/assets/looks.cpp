// The placeholder pictures do what the screens ask of them: the click box lets
// the cast show through, the text panel carries white lines and a black name,
// the portraits stand on nothing and keep a character's look across moods, the
// paper unfolds, the backgrounds stay soft, and worded pictures follow the language.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include "pictures.h"

namespace {

using namespace asset_tests;

Picture need(const std::string& name, int scale = 1) {
    auto p = loadAsset(name, scale);
    if (!p) ADD_FAILURE() << "cannot load " << variant(name, scale) << ": " << IMG_GetError();
    return p ? *p : Picture{};
}

TEST(ClickBox, LetsEverythingBeneathShowThrough) {
    for (int scale : {1, 2, 4}) {
        Picture box = need("img/backgrounds/clickBox.png", scale);
        int strongest = 0;
        for (size_t i = 3; i < box.pixels.size(); i += 4) strongest = std::max<int>(strongest, box.pixels[i]);
        EXPECT_LE(strongest, 8) << "scale " << scale;
    }
}

// The panel is translucent: judge it over the worst ground for each text, a
// white ground for the white lines and a black one for the black name.
double luminanceOver(const Rgba& c, double ground) {
    return luminance(c.r * c.a + ground * (1 - c.a), c.g * c.a + ground * (1 - c.a), c.b * c.a + ground * (1 - c.a));
}

TEST(TextBackground, CarriesWhiteLinesAndABlackNameOnAnyBackground) {
    Picture panel = need("img/backgrounds/bgText.png");
    ASSERT_EQ(panel.width, 640);
    // Lines are set from screen y 590 on: panel y 250 and below.
    for (int y = 260; y < 560; y += 20)
        for (int x = 40; x < 600; x += 40) {
            double l = luminanceOver(panel.at(x, y), 1.0);
            ASSERT_GE(contrast(1.0, l), 4.5) << "white text unreadable at panel (" << x << ", " << y << ")";
        }
    // Names are 327 wide centred 40 left of the panel's middle; their letters stand in panel
    // y 154..204 in the ordinary drawing and 147..193 in the taller one.
    for (int y = 147; y < 205; y += 8)
        for (int x = 130; x < 430; x += 20) {
            double l = luminanceOver(panel.at(x, y), 0.0);
            ASSERT_GE(contrast(0.0, l), 7.0) << "black name unreadable at panel (" << x << ", " << y << ")";
        }
}

TEST(Portraits, StandOnATransparentGround) {
    for (int g = 1; g <= 6; ++g)
        for (int v = 1; v <= 3; ++v) {
            std::string name = "img/subjects/" + std::to_string(g) + "-" + std::to_string(v) + ".png";
            Picture p = need(name);
            SCOPED_TRACE(name);
            // The corners above the shoulders are empty; the face in the middle is solid.
            EXPECT_EQ(p.mean(0, 0, 40, 40).a, 0.0);
            EXPECT_EQ(p.mean(323, 0, 363, 40).a, 0.0);
            EXPECT_EQ(p.mean(170, 140, 194, 164).a, 1.0);
        }
}

TEST(Portraits, KeepEachCharactersLookAcrossMoodsAndTellThemApart) {
    // Clothes (low on the bust) and hair with the face (round the head) of
    // every portrait; the same within a character, different between characters.
    std::array<std::array<Rgba, 3>, 6> clothes{}, head{};
    for (int g = 0; g < 6; ++g)
        for (int v = 0; v < 3; ++v) {
            Picture p = need("img/subjects/" + std::to_string(g + 1) + "-" + std::to_string(v + 1) + ".png");
            clothes[g][v] = p.mean(110, 360, 250, 420);
            head[g][v] = p.mean(120, 60, 243, 120);
        }
    for (int g = 0; g < 6; ++g)
        for (int v = 1; v < 3; ++v) {
            EXPECT_LT(distance(clothes[g][0], clothes[g][v]), 0.02) << "character " << g + 1 << " mood " << v + 1;
            EXPECT_LT(distance(head[g][0], head[g][v]), 0.08) << "character " << g + 1 << " mood " << v + 1;
        }
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            EXPECT_GT(distance(clothes[a][0], clothes[b][0]) + distance(head[a][0], head[b][0]), 0.12)
                << "characters " << a + 1 << " and " << b + 1 << " look alike";
}

TEST(Portraits, ChangeTheFaceBetweenMoods) {
    // Eyes, brows and mouth lie in the face's middle; a mood must show there.
    for (int g = 1; g <= 6; ++g) {
        Picture neutral = need("img/subjects/" + std::to_string(g) + "-1.png");
        for (int v = 2; v <= 3; ++v) {
            Picture other = need("img/subjects/" + std::to_string(g) + "-" + std::to_string(v) + ".png");
            int changed = 0;
            for (int y = 120; y < 215; ++y)
                for (int x = 135; x < 230; ++x) changed += distance(neutral.at(x, y), other.at(x, y)) > 0.1;
            EXPECT_GT(changed, 300) << "portrait " << g << "-" << v << " shows the neutral face";
        }
    }
}

// ---- The paper sheet -------------------------------------------------------

struct Frame {
    double covered = 0; // share of the frame the paper covers
    double light = 0;   // mean luminance of the paper
};

Frame frameOf(const Picture& sheet, int frame, int scale) {
    const int w = 360 * scale, h = 540 * scale;
    const int x0 = ((frame - 1) % 5) * w, y0 = ((frame - 1) / 5) * h;
    Frame f;
    double lit = 0;
    for (int y = y0; y < y0 + h; y += scale)
        for (int x = x0; x < x0 + w; x += scale) {
            Rgba c = sheet.at(x, y);
            if (c.a > 0.5) {
                f.covered += 1;
                lit += luminance(c.r, c.g, c.b);
            }
        }
    f.light = f.covered > 0 ? lit / f.covered : 0;
    f.covered /= 360.0 * 540.0;
    return f;
}

TEST(PaperSheet, UnfoldsFromASmallPacketToAnOpenLightPage) {
    for (const char* name : {"img/animation/emptySprite.png", "img/animation/fullSprite.png"})
        for (int scale : {1, 2}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(scale) + "x");
            Picture sheet = need(name, scale);
            ASSERT_EQ(sheet.width, 1800 * scale);
            std::vector<Frame> frames;
            for (int i = 1; i <= 25; ++i) frames.push_back(frameOf(sheet, i, scale));
            EXPECT_GT(frames[0].covered, 0.03) << "frame 1 shows no folded paper";
            EXPECT_LT(frames[0].covered, 0.15) << "frame 1 is not folded small";
            EXPECT_GT(frames[12].covered, 2.0 * frames[0].covered) << "half-way the paper has not opened";
            EXPECT_GT(frames[24].covered, 2.0 * frames[12].covered);
            EXPECT_GT(frames[24].covered, 0.75) << "the open paper does not fill its frame";
            // Panels lifted towards the eye look a little larger, never much.
            for (int i = 0; i < 24; ++i) EXPECT_LE(frames[i].covered, 1.05 * frames[24].covered) << "frame " << i + 1;
            EXPECT_GT(frames[24].light, 0.75) << "the open paper is not light";
            // Nothing reaches the frame's edges, or it would bleed into the next frame.
            for (int i = 1; i <= 25; ++i) {
                const int w = 360 * scale, h = 540 * scale, x0 = ((i - 1) % 5) * w, y0 = ((i - 1) / 5) * h;
                double edge = 0;
                for (int x = x0; x < x0 + w; ++x) edge += sheet.at(x, y0).a + sheet.at(x, y0 + h - 1).a;
                for (int y = y0; y < y0 + h; ++y) edge += sheet.at(x0, y).a + sheet.at(x0 + w - 1, y).a;
                EXPECT_EQ(edge, 0.0) << "frame " << i << " touches its edge";
            }
        }
}

TEST(PaperSheet, FullSheetIsTheEmptyOneWrittenOn) {
    Picture empty = need("img/animation/emptySprite.png"), full = need("img/animation/fullSprite.png");
    ASSERT_EQ(empty.pixels.size(), full.pixels.size());
    // Same paper in every frame: the same shape...
    size_t shapeDiffers = 0, colourDiffers = 0;
    for (size_t i = 0; i < empty.pixels.size(); i += 4) {
        shapeDiffers += (empty.pixels[i + 3] > 127) != (full.pixels[i + 3] > 127);
        colourDiffers += empty.pixels[i] != full.pixels[i];
    }
    EXPECT_LT(shapeDiffers, 50u);
    // ...and on the open page, faint writing that the empty one has not.
    Frame open = frameOf(full, 25, 1), blank = frameOf(empty, 25, 1);
    EXPECT_GT(colourDiffers, 5000u);
    EXPECT_LT(open.light, blank.light);
    EXPECT_GT(open.light, blank.light - 0.08) << "the writing is not faint";
}

// ---- Backgrounds and words ---------------------------------------------------

const char* const kBackgroundWords[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};

TEST(Backgrounds, AreSoftAndEachOfItsOwnMood) {
    std::vector<Rgba> means;
    for (const char* word : kBackgroundWords) {
        Picture bg = need(std::string("img/backgrounds/background") + word + ".jpg");
        double sum = 0, squares = 0, n = 0;
        for (int y = 0; y < bg.height; y += 4)
            for (int x = 0; x < bg.width; x += 4) {
                Rgba c = bg.at(x, y);
                double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
                sum += luma, squares += luma * luma, n += 1;
            }
        double spread = std::sqrt(squares / n - (sum / n) * (sum / n));
        EXPECT_LT(spread, 0.16) << "background" << word << " is too contrasty to lie behind the screens";
        means.push_back(bg.mean(0, 0, bg.width, bg.height));
    }
    for (size_t a = 0; a < means.size(); ++a)
        for (size_t b = a + 1; b < means.size(); ++b)
            EXPECT_GT(distance(means[a], means[b]), 0.04) << "backgrounds " << a + 1 << " and " << b + 1;
}

TEST(Backgrounds, KeepTheLinesReadableThroughTheTextPanel) {
    // The panel lies at screen x 90..730, y 340..940; the lines are set in a
    // 480 wide box centred at x 420, from y 590 on.
    Picture panel = need("img/backgrounds/bgText.png");
    for (const char* word : kBackgroundWords) {
        Picture bg = need(std::string("img/backgrounds/background") + word + ".jpg");
        double worst = 100;
        for (int y = 596; y < 926; y += 6)
            for (int x = 180; x < 660; x += 6) {
                Rgba p = panel.at(x - 90, y - 340), g = bg.at(x, y);
                auto over = [&](double pc, double gc) { return pc * p.a + gc * (1 - p.a); };
                worst = std::min(worst, contrast(1.0, luminance(over(p.r, g.r), over(p.g, g.g), over(p.b, g.b))));
            }
        EXPECT_GE(worst, 7.0) << "white lines over background" << word;
    }
}

// Each background keeps the hour its nodes are played at. A night is a dark sky
// above the portraits with a lamp or a window lit below the text panel (the
// taller panel ends at screen y 985), where the player sees it; a lit sky is a
// day's or a sunset's. Six, the rain on Bell Street, is not tied to an hour.
enum class Hour { LitSky, Night };

TEST(Backgrounds, KeepTheHourOfTheirNodes) {
    const struct {
        const char* word;
        Hour hour;
        const char* when;
    } cases[] = {
        {"One", Hour::LitSky, "the letter comes as it gets dark, three hours before midnight"},
        {"Two", Hour::Night, "the three roads at half past ten"},
        {"Three", Hour::Night, "the crossroads at 11:59"},
        {"Four", Hour::Night, "midnight striking"},
        {"Five", Hour::LitSky, "a warm afternoon in the field"},
        {"Seven", Hour::LitSky, "the sun half down behind the sea"},
        {"Eight", Hour::Night, "home at midnight"},
    };
    for (const auto& c : cases) {
        Picture bg = need(std::string("img/backgrounds/background") + c.word + ".jpg");
        double sky = 0, n = 0;
        for (int y = 0; y < 150; y += 2)
            for (int x = 0; x < bg.width; x += 2) {
                Rgba p = bg.at(x, y);
                sky += luminance(p.r, p.g, p.b), n += 1;
            }
        sky /= n;
        int warmLights = 0;
        for (int y = 990; y < bg.height; ++y)
            for (int x = 0; x < bg.width; ++x) {
                Rgba p = bg.at(x, y);
                warmLights += luminance(p.r, p.g, p.b) > 0.5 && p.r > p.b + 0.08;
            }
        if (c.hour == Hour::Night) {
            EXPECT_LT(sky, 0.08) << "background" << c.word << " (" << c.when << ") has no night sky";
            EXPECT_GE(warmLights, 100) << "background" << c.word << " (" << c.when << ") shows no light below the text";
        } else {
            EXPECT_GT(sky, 0.2) << "background" << c.word << " (" << c.when << ") has a dark sky";
        }
    }
}

// The title rests at 369 x 165 centred at (360, 250) over the saved node's
// background, night or day. Its word must read there: the ground just round the
// letters, as the player sees it, stands well apart from their ink. The word's
// box is the title's y 14 to 84; the ornament below it is left out.
TEST(Backgrounds, LeaveTheTitleReadable) {
    Picture title = need("img/title.png");
    ASSERT_EQ(title.width, 269);
    const double scale = 369.0 / 269.0, left = 360 - 369 / 2.0, top = 250 - 165 / 2.0;
    auto isInk = [&](int x, int y) {
        Rgba t = title.at(x, y);
        return t.a > 0.9 && luminance(t.r, t.g, t.b) < 0.1;
    };
    for (const char* word : kBackgroundWords) {
        Picture bg = need(std::string("img/backgrounds/background") + word + ".jpg");
        auto seen = [&](int x, int y) {
            Rgba t = title.at(x, y);
            Rgba g = bg.at(static_cast<int>(left + (x + 0.5) * scale), static_cast<int>(top + (y + 0.5) * scale));
            auto over = [&](double tc, double gc) { return tc * t.a + gc * (1 - t.a); };
            return luminance(over(t.r, g.r), over(t.g, g.g), over(t.b, g.b));
        };
        double ink = 0, ground = 0;
        int inkPixels = 0, groundPixels = 0;
        for (int y = 16; y < 82; ++y)
            for (int x = 2; x < title.width - 2; ++x) {
                if (isInk(x, y)) {
                    ink += seen(x, y), ++inkPixels;
                    continue;
                }
                // Two pixels from the nearest ink: the ground the letters stand on.
                bool near = false, touching = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        if (!isInk(x + dx, y + dy)) continue;
                        near = true;
                        touching |= std::abs(dx) <= 1 && std::abs(dy) <= 1;
                    }
                if (near && !touching) ground += seen(x, y), ++groundPixels;
            }
        ASSERT_GT(inkPixels, 500) << "the title has no word";
        ASSERT_GT(groundPixels, 100);
        EXPECT_GE(contrast(ink / inkPixels, ground / groundPixels), 4.5) << "the title over background" << word;
    }
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WordedPictures, HaveTheirOwnWordsInEachLanguage) {
    const std::pair<const char*, const char*> pairs[] = {
        {"img/Options.png", "img/configsRu.png"},           {"img/Music.png", "img/musicRu.png"},
        {"img/Sounds.png", "img/soundsRu.png"},             {"img/Language.png", "img/languageRu.png"},
        {"img/buttons/play.png", "img/buttons/playRu.png"}, {"img/buttons/Soon.png", "img/buttons/soonRu.png"},
        {"img/buttons/Next.png", "img/buttons/acceptRu.png"}, {"img/buttons/reset.png", "img/buttons/resetRU.png"},
        {"img/buttons/back.png", "img/buttons/backRU.png"},
        {"img/buttons/buttonsEnG1/b1.png", "img/buttons/buttonsG1/b1.png"},
        {"img/buttons/buttonsEnG2/b1.png", "img/buttons/buttonsG2/b1.png"},
    };
    for (auto [english, russian] : pairs) {
        std::string en = bytesOf(assetsDir() / english), ru = bytesOf(assetsDir() / russian);
        ASSERT_FALSE(en.empty()) << english;
        EXPECT_NE(en, ru) << english << " and " << russian << " are the same picture";
    }
}

double chroma(const Picture& p) {
    double sum = 0, n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Rgba c = p.at(x, y);
            if (c.a < 0.9) continue;
            sum += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            n += 1;
        }
    return sum / n;
}

TEST(MenuButtons, SoonLooksInertBesidePlay) {
    for (auto [play, soon] : {std::pair{"img/buttons/play.png", "img/buttons/Soon.png"},
                              std::pair{"img/buttons/playRu.png", "img/buttons/soonRu.png"}}) {
        double playChroma = chroma(need(play)), soonChroma = chroma(need(soon));
        EXPECT_LT(soonChroma, 0.1) << soon << " is not greyed";
        EXPECT_LT(soonChroma * 2.5, playChroma) << soon;
    }
}

} // namespace
