// The story nodes of chapter one, played as the player plays them: fresh entries
// and resumes at a saved position, the road of one tap, the end bound of each
// kind, every exit with its target and background, the six-button places, the
// back button, taps during a scene change and a change of language.
#include <nlohmann/json.hpp>

#include "animation.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "main.h"
#include "scenes/novelP1/nodesOne.h"
#include "scenes/screens.h"
#include "storyFixture.h"

namespace story_testing {
namespace {

using game::EndKind;
using game::NodeRow;

const NodeRow& nodeRow(int node) { return game::chapterOneNodes().at(static_cast<std::size_t>(node - 1)); }

std::string bankName(int node) { return nodeRow(node).bank.substr(std::string("scenes.text.").size()); }

std::string buttonPicture(int node, std::size_t k, Lang lang = Lang::En) {
    return "img/buttons/" + game::buttonFolder(node, lang == Lang::Ru) + "/" + nodeRow(node).buttons[k].picture +
           ".png";
}

bool waitingMiddle(int node, std::size_t k) {
    return nodeRow(node).places == game::Places::ThreeMiddleWaiting && k == 2;
}

// Every button of the node in its place after the end, the waiting one shown.
bool buttonsUp(int node) {
    const auto screen = look();
    const auto places = game::revealPlaces(nodeRow(node));
    for (std::size_t k = 0; k < nodeRow(node).buttons.size(); ++k) {
        auto seen = screen.find(buttonPicture(node, k));
        if (!seen || seen->x != places[k].x || seen->y != places[k].y || seen->alpha < 1) return false;
    }
    return true;
}

bool clickBoxOn() { return look().shows("img/backgrounds/clickBox.png"); }

struct StoryNodeTest : StoryTest {
    // Every button of the node parked off-screen, the waiting one hidden in its place.
    bool buttonsDown(int node) const {
        const auto screen = look();
        for (std::size_t k = 0; k < nodeRow(node).buttons.size(); ++k) {
            if (waitingMiddle(node, k)) {
                auto middle = game.picture(buttonPicture(node, k));
                if (!middle || middle->alpha != 0 || middle->x != 450 || middle->y != 1024) return false;
                continue;
            }
            auto seen = screen.find(buttonPicture(node, k));
            if (!seen || seen->x != 1080 || seen->y != 1920) return false;
        }
        return true;
    }
    void expectLine(int node, int line, int face, const std::string& name) {
        const auto screen = look();
        EXPECT_EQ(screen.lines(), std::vector<std::string>{fixtureLine(bankName(node), line)});
        EXPECT_EQ(screen.faces(), std::vector<int>{face});
        EXPECT_EQ(screen.names(), std::vector<std::string>{name});
    }
    bool tapButton(int node, std::size_t k) {
        const auto place = game::revealPlaces(nodeRow(node))[k];
        return game.tap(place.x, place.y);
    }
    // After a back button: the paper slides back to the centre, unfolds `unfoldAfter`
    // ms after the tap, the menu is shown and the record is what it was.
    void expectTheWayBackToTheMenu(double unfoldAfter, const std::optional<std::string>& saved) {
        game.wait(1600);
        EXPECT_FLOAT_EQ(game::backdrop().paper->x, 360) << "the paper slides back to the centre";
        game.wait(unfoldAfter - 1600 - 20);
        EXPECT_FALSE(game::backdrop().paper->isPlaying());
        game.wait(40);
        EXPECT_TRUE(game::backdrop().paper->isPlaying()) << "the paper unfolds";
        game.wait(1000);
        EXPECT_EQ(game.scene(), "scenes.menu");
        EXPECT_EQ(game.recordText(), saved);
    }
};

// ---- Starting and resuming ----------------------------------------------------

TEST_F(StoryNodeTest, TheRoadOfOneTap) {
    enter(1, 1);
    game.wait(kUntilPlaying);
    expectLine(1, 1, 10, "Den");

    struct Tap {
        int countAfter, line, face;
        const char* name;
    };
    const Tap taps[] = {
        {2, 1, 10, "Den"},  // the first tap only writes 2: line 1 stays
        {3, 2, 10, "Den"},  // the same portrait: only the line changes
        {4, 3, 13, "Doni"}, // another speaker: portrait and name change
        {5, 4, 13, "Doni"}, {6, 5, 16, "Wil"},
        {7, 6, 18, "Wil"},  // the same character, another portrait: the name stays
        {8, 7, 1, "Alex"},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE("the tap that writes " + std::to_string(tap.countAfter));
        ASSERT_TRUE(tapStory());
        EXPECT_EQ(record(), at(1, tap.countAfter));
        expectLine(1, tap.line, tap.face, tap.name);
    }
}

TEST_F(StoryNodeTest, AFreshEntryShowsLineOneAndThenTurnsTheClickBoxOn) {
    struct Case {
        int node;
        double lineStarts; // after the entry: at "did" in node 1, 400 ms later elsewhere
        double firstTap;   // the first moment the click box takes a tap
        int face;
        const char* name;
    };
    const Case cases[] = {
        {1, 800, 2800, 10, "Den"},  {2, 1200, 2000, 16, "Wil"}, {4, 1200, 2000, 4, "Julie"},
        {7, 1200, 2000, 7, "Muni"}, {9, 1200, 2000, 4, "Julie"}, {13, 1200, 2000, 4, "Julie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node));
        enter(c.node, 1);
        game.wait(c.lineStarts - 10);
        EXPECT_TRUE(look().lines().empty());
        EXPECT_FALSE(look().shows("img/buttons/back.png"));
        game.wait(40);
        EXPECT_EQ(look().lines(), std::vector<std::string>{fixtureLine(bankName(c.node), 1)}) << "fading in";
        game.wait(c.firstTap - c.lineStarts - 50);
        EXPECT_FALSE(tapStory());
        game.wait(40);
        EXPECT_TRUE(tapStory());
        EXPECT_EQ(record(), at(c.node, 2));
        game.wait(1000);
        expectLine(c.node, 1, c.face, c.name);
        EXPECT_TRUE(buttonsDown(c.node));
        EXPECT_TRUE(look().shows("img/buttons/back.png"));
    }
}

TEST_F(StoryNodeTest, AResumeRedrawsTheLineBeforeTheSavedPosition) {
    struct Case {
        int node, count, line, face;
        const char* name;
        bool playing; // the click box on, the buttons parked; else ended, buttons up
    };
    const Case cases[] = {
        {1, 2, 1, 10, "Den", true},    {1, 31, 30, 15, "Doni", true}, {1, 39, 38, 7, "Muni", true},
        {1, 40, 39, 7, "Muni", false}, {2, 33, 32, 7, "Muni", true},  {2, 34, 32, 7, "Muni", false},
        {3, 34, 32, 7, "Muni", false}, {4, 42, 41, 3, "Alex", true},  {6, 21, 20, 5, "Julie", true},
        {7, 10, 9, 1, "Alex", false},  {8, 2, 1, 4, "Julie", true},   {8, 26, 25, 16, "Wil", true},
        {8, 27, 26, 10, "Den", false}, {10, 8, 7, 2, "Alex", true},   {10, 9, 8, 2, "Alex", false},
        {14, 9, 8, 17, "Wil", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node) + " resumed at " + std::to_string(c.count));
        enter(c.node, c.count);
        game.wait(kUntilPlaying);
        expectLine(c.node, c.line, c.face, c.name);
        EXPECT_EQ(clickBoxOn(), c.playing);
        if (!nodeRow(c.node).buttons.empty()) {
            EXPECT_EQ(buttonsDown(c.node), c.playing);
            EXPECT_EQ(buttonsUp(c.node), !c.playing);
        }
        EXPECT_EQ(record(), at(c.node, c.count)) << "a resume writes nothing";
    }
}

TEST_F(StoryNodeTest, AnEndedNodeEndsAgainWhenItsEndTestRuns) {
    // Nodes with the early end test show their buttons as their lines start;
    // the others at the end test 1800 ms after their build. The same holds for
    // an automatic advance found beyond its bound (node 4 early, node 5 late).
    struct Case {
        int node, count;
        double endsAt;
    };
    const Case cases[] = {
        {1, 40, 800}, {2, 34, 1200}, {3, 34, 1800}, {7, 10, 1800}, {8, 27, 1800},
        {10, 9, 1200}, {4, 43, 1200}, {5, 36, 1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node) + " resumed at " + std::to_string(c.count));
        const bool advances = nodeRow(c.node).kind == EndKind::Auto;
        enter(c.node, c.count);
        game.wait(c.endsAt - 10);
        EXPECT_EQ(record(), at(c.node, c.count));
        if (!advances) {
            EXPECT_TRUE(buttonsDown(c.node));
        }
        game.wait(20);
        if (advances) {
            EXPECT_EQ(record(), at(nodeRow(c.node).next, 1));
            game.wait(700);
            EXPECT_EQ(game.scene(), game::nodeScene(nodeRow(c.node).next));
        } else {
            EXPECT_TRUE(buttonsUp(c.node));
            EXPECT_FALSE(tapStory()) << "an ended node takes no taps on its story area";
        }
    }
}

TEST_F(StoryNodeTest, ANodeThatTheRecordDoesNotNameShowsNoStory) {
    enterWith(at(5, 3), 3);
    game.wait(kUntilPlaying + 2000);
    const auto screen = look();
    EXPECT_TRUE(screen.lines().empty());
    EXPECT_TRUE(screen.faces().empty());
    EXPECT_TRUE(screen.names().empty());
    EXPECT_TRUE(screen.shows("img/buttons/back.png"));
    EXPECT_TRUE(screen.shows("img/backgrounds/ramaT5.png"));
    EXPECT_FALSE(tapStory());
    EXPECT_EQ(record(), at(5, 3));
    EXPECT_EQ(game.scene(), "scenes.novelP1.novelS3");
}

TEST_F(StoryNodeTest, TheEndTestPrintsTheLinePosition) {
    enter(3, 5);
    game.wait(1810);
    EXPECT_TRUE(game.consoleHas("5"));
}

TEST_F(StoryNodeTest, NodesWithAdvertisingStartItAtTheBuildAndAskForAVideoWhenShown) {
    for (const auto& row : game::chapterOneNodes()) {
        SCOPED_TRACE("node " + std::to_string(row.node));
        game.clearConsole();
        enter(row.node, 1);
        EXPECT_EQ(game.consoleHas("ads: started"), row.ads);
        game.wait(790);
        EXPECT_FALSE(game.consoleHas("ads: show rewardedVideo"));
        game.wait(20);
        EXPECT_EQ(game.consoleHas("ads: show rewardedVideo"), row.ads);
        game.wait(kUntilPlaying);
    }
    for (int node : {1, 7}) EXPECT_FALSE(nodeRow(node).ads) << node;
}

// ---- The end bound ----------------------------------------------------------

TEST_F(StoryNodeTest, EachNodeEndsOnceItsPositionExceedsItsEndBound) {
    for (const auto& row : game::chapterOneNodes()) {
        const int T = row.endBound;
        SCOPED_TRACE("node " + std::to_string(row.node) + ", end bound " + std::to_string(T));
        enter(row.node, T);
        game.wait(kUntilPlaying);
        ASSERT_TRUE(clickBoxOn()) << "at the end bound the node still plays";
        ASSERT_TRUE(buttonsDown(row.node));

        ASSERT_TRUE(tapStory());
        if (row.kind == EndKind::Auto) {
            EXPECT_EQ(record(), at(row.next, 1)) << "the next node is written before its scene is built";
            game.wait(row.exitFade + 50);
            EXPECT_EQ(game.scene(), game::nodeScene(row.next));
            game.wait(kUntilPlaying);
            expectLine(row.next, 1, nodeRow(row.next).firstFace, "Muni");
            continue;
        }
        EXPECT_EQ(record(), at(row.node, T + 1));
        EXPECT_TRUE(buttonsUp(row.node)) << "on the same tap";
        EXPECT_FALSE(clickBoxOn());
        // T = L: the tap showed the last line with the buttons; T = L + 1: the
        // last line stayed one tap longer.
        EXPECT_EQ(look().lines(), std::vector<std::string>{fixtureLine(bankName(row.node), row.lines)});
        EXPECT_FALSE(tapStory());
        EXPECT_EQ(record(), at(row.node, T + 1));
    }
}

TEST_F(StoryNodeTest, AnEndThatComesWhileTheClickBoxFadesInTurnsItOffForGood) {
    enter(8, 26);
    game.wait(2100); // the click box began to fade in at 2000
    ASSERT_TRUE(tapStory());
    EXPECT_EQ(record(), at(8, 27));
    EXPECT_TRUE(buttonsUp(8));
    game.wait(1000);
    EXPECT_FALSE(clickBoxOn());
    EXPECT_FALSE(tapStory());
    ASSERT_TRUE(tapButton(8, 0)) << "the buttons beneath the click box take the taps";
    EXPECT_EQ(record(), at(10, 1));
}

// ---- Exits ------------------------------------------------------------------

TEST_F(StoryNodeTest, EveryExitWritesItsTargetAndRefreshesTheBackgroundWhereTheRangeChanges) {
    struct Exit {
        int node;
        int button; // -1: the automatic advance
        int target;
        bool refresh;
    };
    std::vector<Exit> exits{
        {1, 0, 2, true},   {1, 1, 3, true},   {2, 0, 5, false},  {2, 1, 6, false}, {2, 2, 4, false},
        {3, 0, 5, false},  {3, 1, 6, false},  {3, 2, 4, false},  {4, -1, 7, true}, {5, -1, 7, true},
        {6, -1, 7, true},  {7, 0, 8, false},  {7, 1, 9, false},
    };
    for (int node : {8, 9})
        for (int k = 0; k < 6; ++k) exits.push_back({node, k, 10 + k, true});
    const int entryOf[] = {19, 20, 16, 18, 21, 17};
    for (int node = 10; node <= 15; ++node)
        for (int k = 0; k < 2; ++k) exits.push_back({node, k, entryOf[node - 10], true});

    for (const auto& e : exits) {
        const NodeRow& row = nodeRow(e.node);
        SCOPED_TRACE("node " + std::to_string(e.node) + (e.button < 0 ? " advancing" : " button " + std::to_string(e.button + 1)));
        // The background is picked anew exactly where the story crosses into
        // another background range.
        EXPECT_EQ(e.refresh, game::backgroundWord(e.node) != game::backgroundWord(e.target));
        enter(e.node, e.button < 0 ? row.endBound : row.endBound + 1);
        game::backdrop().createBackground(); // as the way into the node left it
        game.wait(kUntilPlaying);
        game.clearConsole();
        ASSERT_TRUE(e.button < 0 ? tapStory() : tapButton(e.node, static_cast<std::size_t>(e.button)));

        EXPECT_EQ(record(), at(e.target, 1));
        EXPECT_EQ(game.consoleHas("part = " + std::to_string(e.target)), e.refresh);
        EXPECT_EQ(game::backdrop().word, game::backgroundWord(e.refresh ? e.target : e.node));
        EXPECT_FALSE(engine::isModuleLoaded(row.script));
        EXPECT_FALSE(engine::isModuleLoaded(row.bank));
        game.wait(row.exitFade + 50);
        EXPECT_EQ(game.scene(), game::nodeScene(e.target));
        EXPECT_FALSE(engine::isSceneLoaded(game::nodeScene(e.node)));
    }
}

// Both buttons of nodes 10 to 15 lead where the menu's chapter-two play button
// takes a player saved in that node.
TEST(LastNodesOfChapterOne, LeadIntoTheEntryNodeOfTheChapterTwoEntryTable) {
    for (int node = 10; node <= 15; ++node) {
        SCOPED_TRACE("node " + std::to_string(node));
        ASSERT_EQ(nodeRow(node).buttons.size(), 2u);
        for (const auto& button : nodeRow(node).buttons) EXPECT_EQ(button.target, game::chapterTwoEntry(node));
    }
}

TEST_F(StoryNodeTest, SixButtonsStandInTwoColumnsAndATapOnAnOverlapLeadsToOneNode) {
    enter(8, 27);
    game.wait(kUntilPlaying);
    const auto screen = look();
    const std::pair<float, float> places[] = {{180, 1088}, {540, 1152}, {180, 960},
                                              {540, 1024}, {180, 832},  {540, 896}};
    for (std::size_t k = 0; k < 6; ++k) {
        auto seen = screen.find(buttonPicture(8, k));
        ASSERT_TRUE(seen) << k;
        EXPECT_EQ(std::make_pair(seen->x, seen->y), places[k]) << "button " << k + 1;
        EXPECT_EQ(std::make_pair(seen->width, seen->height), std::make_pair(420.f, 90.f));
    }

    // Each right-hand button overlaps its left-hand neighbours at their inner
    // corners and lies on top of them, being made later.
    struct Overlap {
        float x, y;
        int target;
    };
    const Overlap overlaps[] = {
        {360, 1120, 11}, // button 1 under button 2
        {360, 1056, 13}, // button 1 under button 4
        {360, 992, 13},  // button 3 under button 4
        {360, 928, 15},  // button 3 under button 6
        {360, 864, 15},  // button 5 under button 6
    };
    for (const auto& o : overlaps) {
        SCOPED_TRACE("a tap at (" + std::to_string(o.x) + ", " + std::to_string(o.y) + ")");
        enter(8, 27);
        game.wait(kUntilPlaying);
        ASSERT_TRUE(game.tap(o.x, o.y));
        EXPECT_EQ(record(), at(o.target, 1));
        game.wait(650);
        EXPECT_EQ(game.scene(), game::nodeScene(o.target));
        EXPECT_EQ(record(), at(o.target, 1));
    }
}

TEST_F(StoryNodeTest, TwoButtonsStandLowerInNodeSevenThanInNodeOne) {
    for (int node : {1, 7, 12}) {
        enter(node, nodeRow(node).endBound + 1);
        game.wait(kUntilPlaying);
        const float lower = node == 7 ? 32 : 0;
        const auto screen = look();
        for (std::size_t k = 0; k < 2; ++k) {
            auto seen = screen.find(buttonPicture(node, k));
            ASSERT_TRUE(seen);
            const float y = (k == 0 ? 896.f : 1024.f) + lower;
            EXPECT_EQ(std::make_pair(seen->x, seen->y), std::make_pair(450.f, y)) << node;
            EXPECT_EQ(std::make_pair(seen->width, seen->height), std::make_pair(540.f, 100.f));
        }
    }
}

TEST_F(StoryNodeTest, TheMiddleButtonOfNodesTwoAndThreeWaitsHiddenInItsPlace) {
    for (int node : {2, 3}) {
        SCOPED_TRACE("node " + std::to_string(node));
        enter(node, 33);
        game.wait(kUntilPlaying);
        auto middle = game.picture(buttonPicture(node, 2));
        ASSERT_TRUE(middle);
        EXPECT_EQ(std::make_pair(middle->x, middle->y), std::make_pair(450.f, 1024.f));
        EXPECT_EQ(middle->alpha, 0.f);
        EXPECT_TRUE(buttonsDown(node));

        ASSERT_TRUE(game.tap(450, 1024)) << "the click box takes the tap";
        EXPECT_EQ(record(), at(node, 34));
        EXPECT_TRUE(buttonsUp(node));
        const auto screen = look();
        EXPECT_EQ(screen.find(buttonPicture(node, 0))->y, 896.f);
        EXPECT_EQ(screen.find(buttonPicture(node, 1))->y, 1152.f);
        EXPECT_EQ(screen.find(buttonPicture(node, 2))->alpha, 1.f);

        ASSERT_TRUE(game.tap(450, 1024));
        EXPECT_EQ(record(), at(4, 1));
    }
}

// ---- The way back -------------------------------------------------------------

TEST_F(StoryNodeTest, TheBackButtonWritesNothingAndDiscardsTheScriptAndTheBank) {
    struct Case {
        int node, count, taps;
        double unfoldAfter;
    };
    const Case cases[] = {{1, 1, 3, 2000}, {4, 10, 2, 2800}, {8, 27, 0, 2800}, {12, 3, 1, 2800}};
    for (const auto& c : cases) {
        const NodeRow& row = nodeRow(c.node);
        SCOPED_TRACE("node " + std::to_string(c.node));
        enter(c.node, c.count);
        game.wait(kUntilPlaying);
        for (int i = 0; i < c.taps; ++i) ASSERT_TRUE(tapStory());
        const auto saved = game.recordText();

        ASSERT_TRUE(tapBack());
        EXPECT_EQ(game.recordText(), saved);
        EXPECT_FALSE(engine::isModuleLoaded(row.script));
        EXPECT_FALSE(engine::isModuleLoaded(row.bank));
        EXPECT_TRUE(engine::isSceneLoaded(game::nodeScene(c.node))) << "hidden until the menu enters a node";

        expectTheWayBackToTheMenu(c.unfoldAfter, saved);
    }
}

TEST_F(StoryNodeTest, ANodeLeftByItsBackButtonNeverGoesOnByItself) {
    // Node 5 found beyond its end bound goes on at its end test, 1800 ms after
    // its build; the player leaves it before that.
    enter(5, 36);
    game.wait(1300);
    ASSERT_TRUE(tapBack());
    game.wait(2000);
    EXPECT_EQ(record(), at(5, 36));
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_FALSE(engine::isSceneLoaded("scenes.novelP1.novelS7"));
}

TEST_F(StoryNodeTest, TapsDuringASceneChangeTakeNoEffect) {
    // A choice: a second choice, the back button and the story area go unheard.
    enter(1, 40);
    game.wait(kUntilPlaying);
    ASSERT_TRUE(tapButton(1, 0));
    EXPECT_FALSE(tapButton(1, 1));
    EXPECT_FALSE(tapBack());
    EXPECT_FALSE(tapStory());
    game.wait(300);
    EXPECT_FALSE(tapButton(1, 1));
    game.wait(400);
    EXPECT_EQ(game.scene(), "scenes.novelP1.novelS2");
    EXPECT_EQ(record(), at(2, 1));

    // An automatic advance.
    enter(4, 42);
    game.wait(kUntilPlaying);
    ASSERT_TRUE(tapStory());
    EXPECT_FALSE(tapStory());
    EXPECT_FALSE(tapBack());
    game.wait(700);
    EXPECT_EQ(game.scene(), "scenes.novelP1.novelS7");
    EXPECT_EQ(record(), at(7, 1));

    // The way back: the revealed buttons go unheard.
    enter(7, 10);
    game.wait(kUntilPlaying);
    ASSERT_TRUE(tapBack());
    EXPECT_FALSE(tapButton(7, 0));
    game.wait(1850);
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_EQ(record(), at(7, 10));
}

// ---- Language ---------------------------------------------------------------

TEST_F(StoryNodeTest, AChangeOfLanguageShowsAtTheNextVisit) {
    enter(7, 3, Lang::Ru);
    game.wait(kUntilPlaying);
    auto screen = look();
    EXPECT_EQ(screen.lines(), std::vector<std::string>{fixtureLine("TextSeven", 2, Lang::Ru)});
    EXPECT_EQ(screen.names(), std::vector<std::string>{"Жули"});
    EXPECT_TRUE(screen.shows("img/buttons/backRU.png"));
    EXPECT_TRUE(game.picture(buttonPicture(7, 0, Lang::Ru)));

    ASSERT_TRUE(tapBack());
    game.wait(1850);
    game.writeRecord(at(7, 3, Lang::En)); // as the language screen writes it
    enter(7, 3, Lang::En);
    game.wait(kUntilPlaying);
    screen = look();
    EXPECT_EQ(screen.lines(), std::vector<std::string>{fixtureLine("TextSeven", 2, Lang::En)});
    EXPECT_EQ(screen.names(), std::vector<std::string>{"Julie"});
    EXPECT_TRUE(screen.shows("img/buttons/back.png"));
    EXPECT_FALSE(screen.shows("img/buttons/backRU.png"));
    EXPECT_TRUE(game.picture(buttonPicture(7, 0, Lang::En)));
    EXPECT_FALSE(game.picture(buttonPicture(7, 0, Lang::Ru)));
}

// ---- Into chapter two ---------------------------------------------------------

TEST_F(StoryNodeTest, ChapterTwoIsComingAndItsBackButtonWritesNothing) {
    enter(12, 9);
    game.wait(kUntilPlaying);
    ASSERT_TRUE(tapButton(12, 1));
    game.wait(850);
    EXPECT_EQ(game.scene(), "scenes.novelP2.novelS16");
    const auto lines = look().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Chapter two is coming soon"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Глава вторая скоро"), lines.end());

    ASSERT_TRUE(tapBack());
    game.wait(1850);
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_EQ(record(), at(16, 1));
}

TEST_F(StoryNodeTest, AChapterTwoNodeGoesBackToTheMenuAsEveryChapterTwoNodeDoes) {
    struct Case {
        int node;
        bool entry; // the entry nodes 16 to 21 hide their screen at once and unfold the paper sooner
        double unfoldAfter;
    };
    const Case cases[] = {{16, true, 2000}, {19, true, 2000}, {21, true, 2000},
                          {22, false, 2800}, {40, false, 2800}, {64, false, 2800}};
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node));
        // As the menu's chapter-two play button enters it.
        game.writeRecord(at(c.node, 3));
        game::backdrop().closeForNovel();
        engine::removeHidden();
        engine::gotoScene(game::nodeScene(c.node), 800);
        game.wait(kUntilPlaying);
        const auto saved = game.recordText();

        ASSERT_TRUE(tapBack());
        const auto lines = look().lines();
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "Chapter two is coming soon") == lines.end(), c.entry);
        expectTheWayBackToTheMenu(c.unfoldAfter, saved);
    }
}

// ---- With the real words --------------------------------------------------------

TEST_F(StoryNodeTest, NodeOnePlaysTheRealWordsOfItsBank) {
    game::setContentDir(kRealContent);
    auto text = engine::files::readWhole(kRealContent / "text/TextOne.json");
    ASSERT_TRUE(text) << "content/text/TextOne.json";
    const auto content = nlohmann::json::parse(*text);
    enter(1, 1);
    game.wait(kUntilPlaying);
    EXPECT_EQ(look().lines(), std::vector<std::string>{content["lines"][0]["en"].get<std::string>()});
    ASSERT_TRUE(tapStory());
    ASSERT_TRUE(tapStory());
    EXPECT_EQ(look().lines(), std::vector<std::string>{content["lines"][1]["en"].get<std::string>()});

    const auto shots = std::filesystem::path(CROSSROADS_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    enter(1, 1);
    game.wait(kUntilPlaying);
    EXPECT_TRUE(engine::screenshot(shots / "node1-line1.png"));
    enter(8, 27);
    game::backdrop().createBackground(); // as node 4, 5 or 6 left it, going on to node 7
    game.wait(kUntilPlaying);
    EXPECT_TRUE(engine::screenshot(shots / "node8-six-buttons.png"));
    ASSERT_TRUE(tapButton(8, 3));
    game.wait(650);
    enter(10, 9);
    game.wait(kUntilPlaying);
    ASSERT_TRUE(tapButton(10, 0));
    game.wait(850);
    EXPECT_TRUE(engine::screenshot(shots / "chapter-two-coming.png"));
}

// The whole road, with the shell's own screens: from the menu into node 1, a few
// taps, back to the menu, and the play button resumes at the same line.
TEST(StoryFromTheMenu, BackToTheMenuAndPlayAgainResumesAtTheSameLine) {
    testing_support::GameHarness game;
    auto text = engine::files::readWhole(kRealContent / "text/TextOne.json");
    ASSERT_TRUE(text);
    const auto lines = nlohmann::json::parse(*text)["lines"];
    auto lineShown = [] { return look().lines(); };

    game.reachMenu();
    ASSERT_TRUE(game.tap(360, 250)); // chapter one's play button
    game.wait(StoryTest::kUntilPlaying);
    EXPECT_EQ(game.scene(), "scenes.novelP1.novelS1");
    EXPECT_EQ(lineShown(), std::vector<std::string>{lines[0]["en"].get<std::string>()});
    for (int tap = 0; tap < 4; ++tap) ASSERT_TRUE(game.tap(kStoryX, kStoryY));
    EXPECT_EQ(lineShown(), std::vector<std::string>{lines[3]["en"].get<std::string>()});
    EXPECT_EQ(game.record(), at(1, 5));

    ASSERT_TRUE(game.tap(kBackX, kBackY));
    game.wait(1800 + 400 + 800);
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_EQ(game.record(), at(1, 5));
    ASSERT_TRUE(game.tap(360, 250));
    game.wait(StoryTest::kUntilPlaying);
    EXPECT_EQ(game.scene(), "scenes.novelP1.novelS1");
    EXPECT_EQ(lineShown(), std::vector<std::string>{lines[3]["en"].get<std::string>()}) << "line 4 again";
    ASSERT_TRUE(game.tap(kStoryX, kStoryY));
    EXPECT_EQ(lineShown(), std::vector<std::string>{lines[4]["en"].get<std::string>()});
    EXPECT_EQ(game.record(), at(1, 6));
}

} // namespace
} // namespace story_testing
