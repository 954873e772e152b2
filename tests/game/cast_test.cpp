// The cast and the line-text factory: what one build puts into a node's screen,
// the names in the record's language at each build, indices out of range, and
// the line texts a bank gets back.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "scenes/createSubj.h"
#include "scenes/createText.h"
#include "support/harness.h"

namespace {

using game::cast;
using testing_support::GameHarness;
using testing_support::rec;

// A new, empty group in the scene layer, standing in for a node's screen. Each call makes another
// one, so a test can keep two casts apart.
std::shared_ptr<engine::Group> screen() { return engine::newGroup(engine::sceneLayer()); }

// The 18 faces form six groups of three: face f belongs to group (f - 1) / 3 + 1 and is variant (f
// - 1) % 3 + 1. For face 8 that is 7 / 3 + 1 = 3 and 7 % 3 + 1 = 2, hence "3-2.png".
TEST(Cast, FacesAreNamedByGroupAndVariantAndSpeakUnderTheirGroupsName) {
    struct Case {
        int face;
        const char* picture;
        int name;
    };
    // The name's number is not the group's: groups 1 to 6 speak under names 2, 6, 3, 4, 1 and 5.
    // Faces 0 and 19 lie just outside and give an empty path and name 0, which is no name's
    // number.
    for (Case c : {Case{1, "img/subjects/1-1.png", 2}, Case{3, "img/subjects/1-3.png", 2},
                   Case{4, "img/subjects/2-1.png", 6}, Case{8, "img/subjects/3-2.png", 3},
                   Case{12, "img/subjects/4-3.png", 4}, Case{13, "img/subjects/5-1.png", 1},
                   Case{18, "img/subjects/6-3.png", 5}, Case{0, "", 0}, Case{19, "", 0}}) {
        EXPECT_EQ(game::facePicture(c.face), c.picture) << "face " << c.face;
        EXPECT_EQ(game::nameOfFace(c.face), c.name) << "face " << c.face;
    }
}

// The 26 are the frame, 18 faces, the text background and 6 names. Their order is also the drawing
// order: the text background covers the lower part of a portrait, and the names lie on top of it.
TEST(Cast, OneBuildPutsTwentySixHiddenObjectsInOrderIntoTheScreen) {
    GameHarness game;
    game.writeRecord(rec(0, 1, 1, 1, 1, 1));
    auto group = screen();
    cast().createSubjects(*group);
    ASSERT_EQ(group->children.size(), 26u);
    for (const auto& child : group->children) EXPECT_FLOAT_EQ(child->alpha, 0);

    auto& c = cast();
    EXPECT_EQ(group->children[0], c.frame);
    EXPECT_EQ(c.frame->path, "img/backgrounds/ramaT5.png");
    EXPECT_FLOAT_EQ(c.frame->x, 450);
    EXPECT_FLOAT_EQ(c.frame->y, 420);
    EXPECT_FLOAT_EQ(c.frame->width, 580);
    EXPECT_FLOAT_EQ(c.frame->height, 529);
    for (int f = 1; f <= 18; ++f) {
        // Faces and names are numbered from 1 in the cast's calls but stored from 0, hence the -
        // 1. The frame takes child 0, so face f is child f.
        const auto& face = c.faces[static_cast<std::size_t>(f - 1)];
        EXPECT_EQ(group->children[static_cast<std::size_t>(f)], face);
        EXPECT_EQ(face->path, game::facePicture(f));
        EXPECT_FLOAT_EQ(face->x, 450);
        EXPECT_FLOAT_EQ(face->y, 320);
        EXPECT_FLOAT_EQ(face->width, 363);
        EXPECT_FLOAT_EQ(face->height, 423);
    }
    EXPECT_EQ(group->children[19], c.textBackground);
    std::vector<std::string> names;
    for (int n = 1; n <= 6; ++n) {
        const auto& name = c.names[static_cast<std::size_t>(n - 1)];
        // Names follow the text background at child 19, so name 1 is child 20 and name 6 is child
        // 25.
        EXPECT_EQ(group->children[static_cast<std::size_t>(19 + n)], name);
        EXPECT_FLOAT_EQ(name->x, 370);
        EXPECT_FLOAT_EQ(name->y, 530);
        EXPECT_TRUE(name->style.bold);
        EXPECT_FLOAT_EQ(name->style.size, 52);
        EXPECT_NEAR(name->style.boxWidth, 327.27, 0.01);
        EXPECT_FLOAT_EQ(name->style.boxHeight, 90);
        // A sum of 0 means that every channel is 0, which is black.
        EXPECT_EQ(name->style.color.r + name->style.color.g + name->style.color.b, 0);
        names.push_back(name->words);
    }
    // The order is part of the rules: showName and hideName take the place in this list, counted
    // from 1, so a reordered list would put the wrong name under a portrait.
    EXPECT_EQ(names, (std::vector<std::string>{"Doni", "Alex", "Muni", "Den", "Wil", "Julie"}));
}

TEST(Cast, TheTallerTextBackgroundIsTheOnlyDifference) {
    GameHarness game;
    game.writeRecord(rec(0, 1, 1, 1, 1, 1));
    struct Case {
        bool taller;
        float top, bottom;
    };
    // Only the edges are given. The normal background is 600 high around y 640, the taller one 650
    // high around y 660, so it grows by 5 upwards and by 45 downwards.
    for (Case k : {Case{false, 340, 940}, Case{true, 335, 985}}) {
        auto group = screen();
        k.taller ? cast().createBSubjects(*group) : cast().createSubjects(*group);
        const auto& bg = cast().textBackground;
        EXPECT_EQ(bg->path, "img/backgrounds/bgText.png");
        EXPECT_FLOAT_EQ(bg->x, 410);
        EXPECT_FLOAT_EQ(bg->width, 640);
        // y is the centre, so half the height leads to each edge.
        EXPECT_FLOAT_EQ(bg->y - bg->height / 2, k.top);
        EXPECT_FLOAT_EQ(bg->y + bg->height / 2, k.bottom);
    }
}

TEST(Cast, NamesFollowTheRecordAtEveryBuildInTheSameRun) {
    GameHarness game;
    game.writeRecord(rec(1, 1, 1, 0, 1, 1));
    // The group isn't kept, since the names are read through cast() and not through the screen.
    cast().createSubjects(*screen());
    std::vector<std::string> russian;
    for (const auto& n : cast().names) russian.push_back(n->words);
    EXPECT_EQ(russian, (std::vector<std::string>{"Дони", "Алекс", "Муни", "Дэн", "Уил", "Жули"}));

    // Switches both language flags within the run; a language remembered from the first build
    // would leave "Жули" here.
    game.writeRecord(rec(0, 1, 1, 1, 1, 1));
    cast().createSubjects(*screen());
    EXPECT_EQ(cast().names[5]->words, "Julie");
}

// The first build uses Russian on purpose: with the file gone, a fall back to English would show
// as "Doni".
TEST(Cast, KeepsTheLastLanguageWhenTheRecordGoesMissing) {
    GameHarness game;
    game.writeRecord(rec(1, 1, 1, 0, 1, 1));
    cast().createSubjects(*screen());
    std::filesystem::remove(game.documents / game::kRecordFile);
    cast().createSubjects(*screen());
    EXPECT_EQ(cast().names[0]->words, "Дони");
}

TEST(Cast, ShowsAndHidesByIndexAndIgnoresIndicesOutOfRange) {
    GameHarness game;
    game.writeRecord(rec(0, 1, 1, 1, 1, 1));
    auto group = screen();
    cast().createSubjects(*group);
    auto& c = cast();
    // Copies the alphas of all the children, so that the state before the calls can be compared
    // with the state after them.
    auto alphas = [&] {
        std::vector<float> a;
        for (const auto& child : group->children) a.push_back(child->alpha);
        return a;
    };
    auto hidden = alphas();
    // Just past both ends of the faces (1..18) and names (1..6), plus a negative index, through
    // the instant and the slow calls.
    c.showFace(0);
    c.showFace(19);
    c.showSlowFace(-1);
    c.showSlowName(7);
    c.hideName(0);
    c.showName(7);
    // As long as a slow fade takes, so that a fade begun by mistake would be fully visible in the
    // comparison.
    game.wait(800);
    EXPECT_EQ(alphas(), hidden);

    c.showBg();
    game.wait(400);
    EXPECT_NEAR(c.frame->alpha, 0.5, 0.01);
    EXPECT_NEAR(c.textBackground->alpha, 0.5, 0.01);
    game.wait(400);
    EXPECT_FLOAT_EQ(c.frame->alpha, 1);
    EXPECT_FLOAT_EQ(c.textBackground->alpha, 1);
    for (const auto& f : c.faces) EXPECT_FLOAT_EQ(f->alpha, 0) << "showBg shows frame and background only";

    c.showSlowFace(5);
    c.showSlowName(6);
    game.wait(400);
    EXPECT_NEAR(c.faces[4]->alpha, 0.5, 0.01);
    EXPECT_NEAR(c.names[5]->alpha, 0.5, 0.01);
    game.wait(400);
    // Halfway through a fade started again from 0 the face would be at 0.5, so the 1 expected
    // after 400 ms rules out a flicker.
    c.showSlowFace(5); // already shown: stays shown
    game.wait(400);
    EXPECT_FLOAT_EQ(c.faces[4]->alpha, 1);
    // Hiding has no fade: the alphas are checked with no wait in between, and so are those of
    // showFace and showName below.
    c.hideFace(5);
    c.hideName(6);
    c.hideFace(6); // already hidden
    EXPECT_FLOAT_EQ(c.faces[4]->alpha, 0);
    EXPECT_FLOAT_EQ(c.names[5]->alpha, 0);
    EXPECT_FLOAT_EQ(c.faces[5]->alpha, 0);
    // The last face and the first name, valid indices right beside the ignored 19 and 0.
    c.showFace(18);
    c.showName(1);
    EXPECT_FLOAT_EQ(c.faces[17]->alpha, 1);
    EXPECT_FLOAT_EQ(c.names[0]->alpha, 1);
}

// A build makes cast() point at the new objects, while the first screen's objects stay as they
// were. Child 2 is face 2 and child 7 is face 7, as the frame is child 0.
TEST(Cast, ActsOnlyOnTheCastBuiltLast) {
    GameHarness game;
    game.writeRecord(rec(0, 1, 1, 1, 1, 1));
    auto first = screen();
    cast().createSubjects(*first);
    cast().showFace(2);
    auto second = screen();
    cast().createSubjects(*second);
    cast().showFace(7);
    // Face 2 was shown in the first cast only; this call reaches the second cast's face 2, which
    // is hidden anyway.
    cast().hideFace(2);
    EXPECT_FLOAT_EQ(first->children[2]->alpha, 1) << "the first cast keeps its alphas";
    EXPECT_FLOAT_EQ(first->children[7]->alpha, 0);
    EXPECT_FLOAT_EQ(second->children[7]->alpha, 1);
}

TEST(LineText, MakesHiddenLinesInTheBoxOnTopOfTheScreen) {
    GameHarness game;
    auto group = screen();
    auto first = game::createWords("A line long enough to need more than one row of the box to be read whole.", *group);
    // The same factory reached by its module name, and with an empty text, which must still give a
    // line object in its place.
    auto second = engine::require<game::LineTextFactory>("scenes.createText")->createWords("", *group);
    ASSERT_EQ(group->children.size(), 2u);
    EXPECT_EQ(group->children[0], first);
    EXPECT_EQ(group->children[1], second) << "the second lies above the first";
    for (const auto& line : {first, second}) {
        EXPECT_FLOAT_EQ(line->alpha, 0);
        EXPECT_FLOAT_EQ(line->x, 420);
        // The centre of a box 600 high, which therefore begins at y 890 - 300 = 590; with x 420
        // and a width of 480 it spans 180 to 660.
        EXPECT_FLOAT_EQ(line->y, 890);
        EXPECT_FALSE(line->style.bold);
        EXPECT_FLOAT_EQ(line->style.size, 36);
        EXPECT_FLOAT_EQ(line->style.boxWidth, 480);
        EXPECT_FLOAT_EQ(line->style.boxHeight, 600);
        EXPECT_EQ(line->style.align, engine::Align::Center);
        // With 255 as the most a channel can hold, only white adds up to this.
        EXPECT_EQ(line->style.color.r + line->style.color.g + line->style.color.b, 3 * 255);
    }
    EXPECT_EQ(second->words, "");
}

} // namespace
