// The story nodes of both chapters, played as the player plays them: fresh entries
// and resumes at a saved position, the road of one tap, the end bound of each
// kind, every exit with its target, its background and the next node's first
// line, the button places, the ending, the back button, taps during a scene
// change and a change of language. The expected values are the story's own
// (support/theStory.h), never the game's rows.
#include <nlohmann/json.hpp>

#include "animation.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "main.h"
#include "scenes/createSubj.h"
#include "scenes/novelP1/nodesOne.h"
#include "scenes/novelP2/nodesTwo.h"
#include "scenes/screens.h"
#include "scenes/story/lineBank.h"
#include "storyFixture.h"
#include "support/screenshot.h"
#include "support/theStory.h"

namespace story_testing {
namespace {

std::string named(int node) { return "node " + std::to_string(node); }

const ButtonFacts& button(int node, std::size_t k) { return facts(node).buttons.at(k); }
const std::string& picture(int node, std::size_t k, Lang lang = Lang::En) {
    return lang == Lang::Ru ? button(node, k).ru : button(node, k).en;
}

// The moment after the entry when line 1 starts to fade in, and the first
// moment the click box takes a tap: at "did" and at once 2000 ms later in the
// entry nodes, else 400 ms after "did" and fading in from 800 ms after that.
double lineStartsAt(int node) { return facts(node).entry ? 800 : 1200; }
double firstTapAt(int node) { return facts(node).entry ? 2800 : 2000; }
// When a node found past its end bound ends: at its showNovel with the early
// end test, else at the end test 1800 ms after its build.
double endsAt(int node) { return facts(node).earlyEnd ? lineStartsAt(node) : 1800; }

// Every button of the node in its place after the end, the waiting one shown.
bool buttonsUp(int node) {
    const auto screen = look();
    for (std::size_t k = 0; k < facts(node).buttons.size(); ++k) {
        auto seen = screen.find(picture(node, k));
        const PlaceFacts& place = facts(node).places.at(k);
        if (!seen || seen->x != place.x || seen->y != place.y || seen->alpha < 1) return false;
    }
    return true;
}

bool clickBoxOn() { return look().shows("img/backgrounds/clickBox.png"); }

struct StoryNodeTest : StoryTest {
    // Every button of the node parked off-screen, the waiting one hidden in its place.
    bool buttonsDown(int node) const {
        const auto screen = look();
        for (std::size_t k = 0; k < facts(node).buttons.size(); ++k) {
            if (facts(node).waitingMiddle && k == 2) {
                auto middle = game.picture(picture(node, k));
                if (!middle || middle->alpha != 0 || middle->x != 450 || middle->y != 1024) return false;
                continue;
            }
            auto seen = screen.find(picture(node, k));
            if (!seen || seen->x != 1080 || seen->y != 1920) return false;
        }
        return true;
    }
    void expectLine(int node, int line, int face, const std::string& name, Lang lang = Lang::En) {
        const auto screen = look();
        EXPECT_EQ(screen.lines(), std::vector<std::string>{nodeLine(node, line, lang)});
        EXPECT_EQ(screen.faces(), std::vector<int>{face});
        EXPECT_EQ(screen.names(), std::vector<std::string>{name});
    }
    // Line 1 as a fresh entry shows it.
    void expectFirstLine(int node) { expectLine(node, 1, facts(node).face, facts(node).name); }
    bool tapButton(int node, std::size_t k) {
        const PlaceFacts& place = facts(node).places.at(k);
        return game.tap(place.x, place.y);
    }
    // After a back button: the paper slides back to the centre, unfolds `unfoldAfter`
    // ms after the tap, the menu is shown and the record is what it was.
    void expectTheWayBackToTheMenu(double unfoldAfter, const std::optional<std::string>& saved) {
        game.wait(1790);
        EXPECT_FLOAT_EQ(game::backdrop().paper->x, 360) << "the paper slides back to the centre";
        EXPECT_TRUE(engine::isChangingScene()) << "the fade to the menu takes 1800 ms";
        game.wait(20);
        EXPECT_FALSE(engine::isChangingScene());
        game.wait(unfoldAfter - 1810 - 20);
        EXPECT_FALSE(game::backdrop().paper->isPlaying());
        game.wait(40);
        EXPECT_TRUE(game::backdrop().paper->isPlaying()) << "the paper unfolds";
        game.wait(1000);
        EXPECT_EQ(game.scene(), "scenes.menu");
        EXPECT_EQ(game.recordText(), saved);
    }
};

// ---- The rows --------------------------------------------------------------------

// The game's node rows say what the story's tables say, column by column.
TEST(StoryNodeRows, AreTheStorysNodes) {
    std::vector<const game::NodeRow*> rows;
    for (const auto* chapter : {&game::chapterOneNodes(), &game::chapterTwoNodes()})
        for (const auto& row : *chapter) rows.push_back(&row);
    ASSERT_EQ(rows.size(), 64u);
    for (const game::NodeRow* row : rows) {
        const NodeFacts& node = facts(row->node);
        SCOPED_TRACE(named(row->node));
        EXPECT_EQ(game::nodeScene(row->node), node.scene);
        EXPECT_EQ(row->bank, node.bank);
        EXPECT_EQ(row->bankParts, node.parts);
        EXPECT_EQ(row->script, node.script);
        EXPECT_EQ(row->lines, node.lines);
        EXPECT_EQ(row->endBound, node.endBound);
        const auto kind = node.ends == Ends::Advance ? game::EndKind::Auto
                          : node.ends == Ends::Final ? game::EndKind::Final
                                                     : game::EndKind::Choice;
        EXPECT_EQ(row->kind, kind);
        if (node.ends == Ends::Advance) {
            EXPECT_EQ(row->next, node.next);
        }
        ASSERT_EQ(row->buttons.size(), node.buttons.size());
        const auto places = game::revealPlaces(*row);
        for (std::size_t k = 0; k < node.buttons.size(); ++k) {
            const ButtonFacts& b = node.buttons[k];
            for (bool russian : {false, true})
                EXPECT_EQ("img/buttons/" + game::buttonFolder(row->node, russian) + "/" + row->buttons[k].picture + ".png",
                          russian ? b.ru : b.en);
            EXPECT_EQ(row->buttons[k].handler, b.handler) << "button " << k + 1;
            if (b.handler != "onBackBtn") {
                EXPECT_EQ(row->buttons[k].target, b.target) << "button " << k + 1;
            }
            ASSERT_LT(k, places.size());
            EXPECT_EQ(std::make_pair(places[k].x, places[k].y), std::make_pair(node.places[k].x, node.places[k].y))
                << "button " << k + 1;
        }
        EXPECT_EQ(row->places == game::Places::ThreeMiddleWaiting, node.waitingMiddle);
        if (node.ends != Ends::Final) {
            EXPECT_EQ(row->exitFade, node.exitFade);
        }
        const auto refresh = node.background == Background::OnExit    ? game::Refresh::OnExit
                             : node.background == Background::AtBuild ? game::Refresh::AtBuild
                                                                      : game::Refresh::None;
        EXPECT_EQ(row->refresh, refresh);
        EXPECT_EQ(game::backgroundWord(row->node), node.word);
        EXPECT_EQ(row->firstFace, node.face);
        EXPECT_EQ(game::speakerName(row->firstName, at(1, 1)), node.name);
        EXPECT_EQ(row->tallerText, node.taller);
        EXPECT_EQ(row->entryNode, node.entry);
        EXPECT_EQ(row->earlyEnd, node.earlyEnd);
        EXPECT_EQ(row->ads, node.ads);
        EXPECT_EQ(row->hideOnBack, node.hidesOnBack);
    }
}

// ---- Starting and resuming ----------------------------------------------------

TEST_F(StoryNodeTest, TheRoadOfOneTap) {
    struct Tap {
        int countAfter, line, face;
        const char* name;
    };
    struct Road {
        int node;
        std::vector<Tap> taps;
    };
    const Road roads[] = {
        {1,
         {
             {2, 1, 10, "Den"},  // the first tap only writes 2: line 1 stays
             {3, 2, 10, "Den"},  // the same portrait: only the line changes
             {4, 3, 13, "Doni"}, // another speaker: portrait and name change
             {5, 4, 13, "Doni"},
             {6, 5, 16, "Wil"},
             {7, 6, 18, "Wil"},  // the same friend, another portrait: the name stays
             {8, 7, 1, "Alex"},
         }},
        {16,
         {
             {2, 1, 10, "Den"},
             {3, 2, 11, "Den"}, // Den keeps speaking with his other portrait
             {4, 3, 11, "Den"},
             {5, 4, 2, "Alex"},
             {6, 5, 6, "Julie"},
             {7, 6, 6, "Julie"},
             {8, 7, 2, "Alex"},
             {9, 8, 11, "Den"},
             {10, 9, 2, "Alex"}, // line 9 stays for the next tap, which goes on to node 22
         }},
    };
    for (const auto& road : roads) {
        enter(road.node, 1);
        game.wait(kUntilPlaying);
        expectFirstLine(road.node);
        for (const auto& tap : road.taps) {
            SCOPED_TRACE(named(road.node) + ", the tap that writes " + std::to_string(tap.countAfter));
            ASSERT_TRUE(tapStory());
            EXPECT_EQ(record(), at(road.node, tap.countAfter));
            expectLine(road.node, tap.line, tap.face, tap.name);
        }
    }
    ASSERT_TRUE(tapStory());
    EXPECT_EQ(record(), at(22, 1)) << "node 16's tap at 10 shows nothing new and moves the story on";
}

TEST_F(StoryNodeTest, AFreshEntryShowsLineOneAndThenTurnsTheClickBoxOn) {
    for (const NodeFacts& node : theStory()) {
        SCOPED_TRACE(named(node.node));
        const int n = node.node;
        enter(n, 1);
        game.wait(lineStartsAt(n) - 10);
        EXPECT_TRUE(look().lines().empty());
        EXPECT_FALSE(look().shows("img/buttons/back.png"));
        game.wait(40);
        EXPECT_EQ(look().lines(), std::vector<std::string>{nodeLine(n, 1)}) << "fading in";
        game.wait(firstTapAt(n) - lineStartsAt(n) - 50);
        EXPECT_FALSE(tapStory());
        game.wait(40);
        EXPECT_TRUE(tapStory());
        EXPECT_EQ(record(), at(n, 2));
        if (node.entry) {
            EXPECT_EQ(game.alphaOf("img/backgrounds/clickBox.png"), 1.f) << "turned on at once";
        }
        game.wait(1000);
        expectFirstLine(n);
        EXPECT_TRUE(buttonsDown(n));
        EXPECT_TRUE(look().shows("img/buttons/back.png"));
        const auto panel = look().find("img/backgrounds/bgText.png");
        ASSERT_TRUE(panel);
        EXPECT_EQ(std::make_pair(panel->height, panel->y), node.taller ? std::make_pair(650.f, 660.f)
                                                                       : std::make_pair(600.f, 640.f));
    }
}

TEST_F(StoryNodeTest, TheBackButtonAndTheClickBoxFadeInOverEightHundredMilliseconds) {
    // showNovel fades the back button in over 800 ms, at "did" (800 ms after the
    // entry) in the entry nodes and 400 ms later in the others; onBox, 800 ms after
    // showNovel, fades the click box in over 800 ms, where the entry nodes set it at once.
    struct Case {
        int node, count;
        double backFrom, boxFrom; // after the entry; no fade of the click box: 0
    };
    const Case cases[] = {{1, 1, 800, 0},   {2, 1, 1200, 2000},  {7, 3, 1200, 2000},
                          {16, 1, 800, 0},  {22, 1, 1200, 2000}, {40, 14, 1200, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(named(c.node) + " at " + std::to_string(c.count));
        enter(c.node, c.count);
        double elapsed = 0;
        auto alphaAt = [&](const char* picture, double at) {
            game.wait(at - elapsed);
            elapsed = at;
            return game.alphaOf(picture);
        };
        const char* back = "img/buttons/back.png";
        EXPECT_LT(alphaAt(back, c.backFrom + 600), 1.f) << "still fading in 600 ms on";
        EXPECT_LT(alphaAt(back, c.backFrom + 790), 1.f);
        EXPECT_EQ(alphaAt(back, c.backFrom + 800), 1.f) << "wholly in 800 ms on";
        if (c.boxFrom == 0) continue;
        const char* box = "img/backgrounds/clickBox.png";
        EXPECT_LT(alphaAt(box, c.boxFrom + 600), 1.f) << "still fading in 600 ms on";
        EXPECT_LT(alphaAt(box, c.boxFrom + 790), 1.f);
        EXPECT_EQ(alphaAt(box, c.boxFrom + 800), 1.f) << "wholly in 800 ms on";
    }
}

TEST_F(StoryNodeTest, AResumeRedrawsTheLineBeforeTheSavedPosition) {
    struct Case {
        int node, count, line, face;
        const char* name;
        bool playing; // the click box on, the buttons parked; else ended, buttons up
    };
    const Case cases[] = {
        // Chapter one.
        {1, 2, 1, 10, "Den", true},    {1, 31, 30, 15, "Doni", true}, {1, 39, 38, 7, "Muni", true},
        {1, 40, 39, 7, "Muni", false}, {2, 33, 32, 7, "Muni", true},  {2, 34, 32, 7, "Muni", false},
        {3, 34, 32, 7, "Muni", false}, {4, 42, 41, 3, "Alex", true},  {6, 21, 20, 5, "Julie", true},
        {7, 10, 9, 1, "Alex", false},  {8, 2, 1, 4, "Julie", true},   {8, 26, 25, 16, "Wil", true},
        {8, 27, 26, 10, "Den", false}, {10, 8, 7, 2, "Alex", true},   {10, 9, 8, 2, "Alex", false},
        {14, 9, 8, 17, "Wil", false},
        // Chapter two.
        {16, 7, 6, 6, "Julie", true},  {16, 10, 9, 2, "Alex", true},  {19, 10, 9, 16, "Wil", true},
        {18, 6, 5, 14, "Doni", true},  {22, 2, 1, 6, "Julie", true},  {22, 19, 18, 10, "Den", false},
        {23, 5, 4, 1, "Alex", false},  {36, 27, 26, 6, "Julie", false}, {37, 9, 8, 2, "Alex", false},
        {38, 9, 8, 2, "Alex", false},  {40, 14, 13, 14, "Doni", true}, {44, 17, 16, 9, "Muni", false},
        {49, 3, 2, 7, "Muni", true},   {52, 2, 1, 3, "Alex", true},   {52, 7, 6, 7, "Muni", true},
        {53, 7, 6, 16, "Wil", true},   {54, 5, 4, 7, "Muni", true},   {58, 2, 1, 16, "Wil", true},
        {61, 3, 2, 13, "Doni", true},  {56, 22, 21, 16, "Wil", false}, {61, 22, 21, 16, "Wil", false},
        {62, 9, 8, 7, "Muni", true},   {63, 12, 11, 7, "Muni", true},  {64, 14, 13, 7, "Muni", true},
        {64, 15, 14, 13, "Doni", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(named(c.node) + " resumed at " + std::to_string(c.count));
        enter(c.node, c.count);
        game.wait(kUntilPlaying);
        expectLine(c.node, c.line, c.face, c.name);
        EXPECT_EQ(clickBoxOn(), c.playing);
        if (!facts(c.node).buttons.empty()) {
            EXPECT_EQ(buttonsDown(c.node), c.playing);
            EXPECT_EQ(buttonsUp(c.node), !c.playing);
        }
        EXPECT_EQ(record(), at(c.node, c.count)) << "a resume writes nothing";
    }
}

// Before the first frame of its fade-in, a node has asked the engine for what that
// frame shows: the face and name of line 1 or of the line it redraws, and that
// line's words, and nothing else of the cast or of its lines; after a tap, for what
// the next tap shows.
TEST_F(StoryNodeTest, ANodeAsksAheadForExactlyWhatItsFirstLineShows) {
    struct Case {
        int node, count, line, face;
        const char* name;
    };
    const Case cases[] = {
        {1, 1, 1, 10, "Den"}, {1, 31, 30, 15, "Doni"}, {8, 26, 25, 16, "Wil"}, {16, 10, 9, 2, "Alex"},
        {22, 2, 1, 6, "Julie"},
    };
    auto foreseenFaces = [] {
        std::vector<int> faces;
        for (int f = 1; f <= 18; ++f)
            if (engine::isForeseen(*game::cast().faces[static_cast<std::size_t>(f - 1)])) faces.push_back(f);
        return faces;
    };
    auto foreseenNames = [] {
        std::vector<std::string> names;
        for (const auto& name : game::cast().names)
            if (engine::isForeseen(*name)) names.push_back(name->words);
        return names;
    };
    auto foreseenLines = [](int node) {
        std::vector<int> lines;
        auto bank = engine::require<game::LineBank>(facts(node).bank);
        for (int n = 1; n <= bank->lineCount(); ++n)
            if (bank->line(n) && engine::isForeseen(*bank->line(n))) lines.push_back(n);
        return lines;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(named(c.node) + " entered at " + std::to_string(c.count));
        game.restartPlatform();
        enter(c.node, c.count);
        game.wait(lineStartsAt(c.node) - 10);
        EXPECT_EQ(foreseenFaces(), std::vector<int>{c.face});
        EXPECT_EQ(foreseenNames(), std::vector<std::string>{c.name});
        EXPECT_EQ(foreseenLines(c.node), std::vector<int>{c.line});
        EXPECT_TRUE(engine::isForeseen(*game::cast().frame));
        EXPECT_TRUE(engine::isForeseen(*game::cast().textBackground));
        for (std::size_t k = 0; k < facts(c.node).buttons.size(); ++k)
            EXPECT_FALSE(engine::isForeseen(*game.picture(picture(c.node, k)))) << "button " << k + 1;
    }

    // Node 1 from its start: its first tap moves on to line 2, which the next tap shows.
    game.restartPlatform();
    enter(1, 1);
    game.wait(firstTapAt(1) + 10);
    ASSERT_TRUE(tapStory());
    EXPECT_EQ(foreseenLines(1), (std::vector<int>{1, 2}));
    const int second = faceOfLine(1, 2);
    EXPECT_TRUE(engine::isForeseen(*game::cast().faces[static_cast<std::size_t>(second - 1)]));
}

TEST_F(StoryNodeTest, AResumedNodeTurnsItsClickBoxOnAtItsTimeAndNotBefore) {
    // Entry nodes at once 2000 ms after they appeared, the others fading in from
    // 800 ms after their showNovel; the next tap is the saved position's.
    struct Case {
        int node, count;
    };
    const Case cases[] = {{16, 5}, {19, 10}, {21, 2}, {22, 7}, {40, 14}, {63, 12}, {64, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(named(c.node) + " resumed at " + std::to_string(c.count));
        enter(c.node, c.count);
        game.wait(firstTapAt(c.node) - 20);
        EXPECT_FALSE(tapStory());
        game.wait(40);
        ASSERT_TRUE(tapStory());
        EXPECT_EQ(record(), c.count == facts(c.node).endBound && facts(c.node).ends == Ends::Advance
                                ? at(facts(c.node).next, 1)
                                : at(c.node, c.count + 1));
    }
}

TEST_F(StoryNodeTest, AnEndedNodeEndsAgainWhenItsEndTestRuns) {
    // Past its end bound a choice node shows its buttons and an automatic advance
    // goes on, at showNovel with the early end test, else at the end test 1800 ms
    // after the build.
    for (const NodeFacts& node : theStory()) {
        const int n = node.node, count = node.endBound + 1;
        SCOPED_TRACE(named(n) + " resumed at " + std::to_string(count));
        enter(n, count);
        game.wait(endsAt(n) - 10);
        EXPECT_EQ(record(), at(n, count));
        if (node.ends != Ends::Advance) {
            EXPECT_TRUE(buttonsDown(n));
        }
        game.wait(20);
        if (node.ends == Ends::Advance) {
            EXPECT_EQ(record(), at(node.next, 1));
            game.wait(node.exitFade + 100);
            EXPECT_EQ(game.scene(), facts(node.next).scene);
        } else {
            EXPECT_TRUE(buttonsUp(n));
            game.wait(kUntilPlaying);
            EXPECT_FALSE(clickBoxOn());
            EXPECT_FALSE(tapStory()) << "an ended node takes no taps on its story area";
            EXPECT_EQ(record(), at(n, count));
        }
    }
}

TEST_F(StoryNodeTest, ANodeThatTheRecordDoesNotNameShowsNoStory) {
    struct Case {
        int saved, count, shown;
    };
    for (const Case& c : {Case{5, 3, 3}, Case{40, 3, 37}}) {
        SCOPED_TRACE(named(c.shown) + " while the record names node " + std::to_string(c.saved));
        enterWith(at(c.saved, c.count), c.shown);
        game.wait(kUntilPlaying + 2000);
        const auto screen = look();
        EXPECT_TRUE(screen.lines().empty());
        EXPECT_TRUE(screen.faces().empty());
        EXPECT_TRUE(screen.names().empty());
        EXPECT_TRUE(screen.shows("img/buttons/back.png"));
        EXPECT_TRUE(screen.shows("img/backgrounds/ramaT5.png"));
        EXPECT_TRUE(buttonsDown(c.shown)) << "it never ends";
        EXPECT_FALSE(tapStory());
        EXPECT_EQ(record(), at(c.saved, c.count));
        EXPECT_EQ(game.scene(), facts(c.shown).scene);
    }
}

TEST_F(StoryNodeTest, TheEndTestPrintsTheLinePosition) {
    enter(3, 5);
    game.wait(1810);
    EXPECT_TRUE(game.consoleHas("5"));
}

TEST_F(StoryNodeTest, NodesWithAdvertisingStartItAtTheBuildAndAskForAVideoWhenShown) {
    for (const NodeFacts& node : theStory()) {
        SCOPED_TRACE(named(node.node));
        game.clearConsole();
        enter(node.node, 1);
        EXPECT_EQ(game.consoleHas("ads: started"), node.ads);
        game.wait(790);
        EXPECT_FALSE(game.consoleHas("ads: show rewardedVideo"));
        game.wait(20);
        EXPECT_EQ(game.consoleHas("ads: show rewardedVideo"), node.ads);
        game.wait(kUntilPlaying);
    }
}

// ---- The end bound ----------------------------------------------------------

TEST_F(StoryNodeTest, EachNodeEndsOnceItsPositionExceedsItsEndBound) {
    for (const NodeFacts& node : theStory()) {
        const int n = node.node, T = node.endBound;
        SCOPED_TRACE(named(n) + ", end bound " + std::to_string(T));
        enter(n, T);
        game.wait(kUntilPlaying);
        ASSERT_TRUE(clickBoxOn()) << "at the end bound the node still plays";
        ASSERT_TRUE(buttonsDown(n));

        ASSERT_TRUE(tapStory());
        if (node.ends == Ends::Advance) {
            EXPECT_EQ(T, node.lines + 1) << "the last line stays for one more tap";
            EXPECT_EQ(record(), at(node.next, 1)) << "the next node is written before its scene is built";
            game.wait(node.exitFade + 50);
            EXPECT_EQ(game.scene(), facts(node.next).scene);
            game.wait(kUntilPlaying);
            expectFirstLine(node.next);
            continue;
        }
        EXPECT_EQ(record(), at(n, T + 1));
        EXPECT_TRUE(buttonsUp(n)) << "on the same tap";
        EXPECT_FALSE(clickBoxOn());
        // T = L: the tap showed the last line with the buttons; T = L + 1: the
        // last line stayed one tap longer.
        EXPECT_EQ(look().lines(), std::vector<std::string>{nodeLine(n, node.lines)});
        EXPECT_FALSE(tapStory());
        EXPECT_EQ(record(), at(n, T + 1));
    }
}

TEST_F(StoryNodeTest, AnEndThatComesWhileTheClickBoxFadesInTurnsItOffForGood) {
    for (int node : {8, 22, 55}) {
        SCOPED_TRACE(named(node));
        enter(node, facts(node).endBound);
        game.wait(2100); // the click box began to fade in at 2000
        ASSERT_TRUE(tapStory());
        EXPECT_EQ(record(), at(node, facts(node).endBound + 1));
        EXPECT_TRUE(buttonsUp(node));
        game.wait(1000);
        EXPECT_FALSE(clickBoxOn());
        EXPECT_FALSE(tapStory());
        ASSERT_TRUE(tapButton(node, 0)) << "the buttons beneath the click box take the taps";
        EXPECT_EQ(record(), at(button(node, 0).target, 1));
    }
}

TEST_F(StoryNodeTest, AnAutomaticAdvanceHappensOnceHoweverManyEndTestsRun) {
    // Found past its bound, node 34 goes on at its showNovel's end test; the end
    // test of its 1800 ms timer, and taps during the fade, come after the move.
    enter(34, 7);
    game.wait(1210);
    EXPECT_EQ(record(), at(36, 1));
    const auto moved = game.recordFileId();
    EXPECT_FALSE(tapStory());
    game.wait(700);
    EXPECT_EQ(game.recordFileId(), moved) << "written once";
    EXPECT_EQ(game.scene(), "scenes.novelP2.novelS36");

    // Ended by a tap, node 45 goes on; its end-test timer comes after the move.
    enter(45, 9);
    game.wait(kUntilPlaying);
    ASSERT_TRUE(tapStory());
    EXPECT_EQ(record(), at(51, 1));
    const auto advanced = game.recordFileId();
    game.wait(2000);
    EXPECT_EQ(game.recordFileId(), advanced);
    EXPECT_EQ(game.scene(), "scenes.novelP2.novelS51");
    EXPECT_EQ(record(), at(51, 1));
}

TEST_F(StoryNodeTest, AnEndTestThatComesAfterTheNodeWasLeftChangesNothing) {
    // Node 22 resumed with its buttons up shows them at its showNovel, 1200 ms
    // after the entry; a choice before its 1800 ms end test leaves that test to
    // come during the change to node 23.
    enter(22, 19);
    game.wait(1300);
    ASSERT_TRUE(buttonsUp(22));
    ASSERT_TRUE(tapButton(22, 0));
    const auto moved = game.recordFileId();
    game.wait(600);
    EXPECT_EQ(record(), at(23, 1));
    EXPECT_EQ(game.recordFileId(), moved);
    game.wait(kUntilPlaying);
    expectFirstLine(23);
    EXPECT_TRUE(buttonsDown(23));
}

// ---- Exits ------------------------------------------------------------------

TEST_F(StoryNodeTest, EveryExitWritesItsTargetAndTheNextNodeStartsAtItsFirstLine) {
    struct Exit {
        int node;
        int button; // -1: the automatic advance
        int target;
    };
    std::vector<Exit> exits;
    for (const NodeFacts& node : theStory()) {
        if (node.ends == Ends::Advance) exits.push_back({node.node, -1, node.next});
        if (node.ends == Ends::Choice)
            for (std::size_t k = 0; k < node.buttons.size(); ++k)
                exits.push_back({node.node, static_cast<int>(k), node.buttons[k].target});
    }
    for (const auto& e : exits) {
        const NodeFacts& node = facts(e.node);
        SCOPED_TRACE(named(e.node) + (e.button < 0 ? " advancing" : " button " + std::to_string(e.button + 1)) +
                     " to node " + std::to_string(e.target));
        enter(e.node, e.button < 0 ? node.endBound : node.endBound + 1);
        game::backdrop().createBackground(); // as the way into the node left it
        game.wait(kUntilPlaying);
        game.clearConsole();
        ASSERT_TRUE(e.button < 0 ? tapStory() : tapButton(e.node, static_cast<std::size_t>(e.button)));

        // Picked anew by the node on leaving, or by the next node at its build.
        const bool refresh =
            node.background == Background::OnExit || facts(e.target).background == Background::AtBuild;
        EXPECT_EQ(record(), at(e.target, 1));
        EXPECT_EQ(game.consoleHas("part = " + std::to_string(e.target)), refresh);
        EXPECT_EQ(game::backdrop().word, refresh ? facts(e.target).word : node.word);
        EXPECT_FALSE(engine::isModuleLoaded(node.script));
        EXPECT_FALSE(engine::isModuleLoaded(node.bank));
        EXPECT_EQ(game.scene(), facts(e.target).scene);
        game.wait(node.exitFade - 50);
        EXPECT_TRUE(engine::isChangingScene()) << "the change takes the node's exit fade";
        game.wait(100);
        EXPECT_FALSE(engine::isChangingScene());
        EXPECT_FALSE(engine::isSceneLoaded(node.scene));
        game.wait(kUntilPlaying);
        expectFirstLine(e.target);
    }
}

// Both buttons of nodes 10 to 15 lead where the menu's chapter-two play button
// takes a player saved in that node.
TEST(LastNodesOfChapterOne, LeadIntoTheEntryNodeOfTheChapterTwoEntryTable) {
    for (int node = 10; node <= 15; ++node) {
        SCOPED_TRACE(named(node));
        ASSERT_EQ(facts(node).buttons.size(), 2u);
        for (const auto& b : facts(node).buttons) EXPECT_EQ(b.target, game::chapterTwoEntry(node));
    }
}

TEST_F(StoryNodeTest, ButtonsStandInTheirPlacesAtTheirSize) {
    for (const NodeFacts& node : theStory()) {
        if (node.buttons.empty()) continue;
        SCOPED_TRACE(named(node.node));
        enter(node.node, node.endBound + 1);
        game.wait(kUntilPlaying);
        const auto screen = look();
        for (std::size_t k = 0; k < node.buttons.size(); ++k) {
            auto seen = screen.find(node.buttons[k].en);
            ASSERT_TRUE(seen) << "button " << k + 1;
            EXPECT_EQ(std::make_pair(seen->x, seen->y), std::make_pair(node.places[k].x, node.places[k].y))
                << "button " << k + 1;
            EXPECT_EQ(std::make_pair(seen->width, seen->height), std::make_pair(node.buttonWidth, node.buttonHeight));
        }
    }
}

TEST_F(StoryNodeTest, SixButtonsStandInTwoColumnsAndATapOnAnOverlapLeadsToOneNode) {
    // Each right-hand button overlaps its left-hand neighbours at their inner
    // corners and lies on top of them, being made later.
    struct Overlap {
        float x, y;
        std::size_t button; // the one that takes the tap, 0-based
    };
    const Overlap overlaps[] = {
        {360, 1120, 1}, // button 1 under button 2
        {360, 1056, 3}, // button 1 under button 4
        {360, 992, 3},  // button 3 under button 4
        {360, 928, 5},  // button 3 under button 6
        {360, 864, 5},  // button 5 under button 6
    };
    for (int node : {8, 44, 55}) {
        const std::pair<float, float> places[] = {{180, 1088}, {540, 1152}, {180, 960},
                                                  {540, 1024}, {180, 832},  {540, 896}};
        enter(node, facts(node).endBound + 1);
        game.wait(kUntilPlaying);
        const auto screen = look();
        for (std::size_t k = 0; k < 6; ++k) {
            auto seen = screen.find(picture(node, k));
            ASSERT_TRUE(seen) << named(node) << " button " << k + 1;
            EXPECT_EQ(std::make_pair(seen->x, seen->y), places[k]) << named(node) << " button " << k + 1;
            EXPECT_EQ(std::make_pair(seen->width, seen->height), std::make_pair(420.f, 90.f));
        }
        for (const auto& o : overlaps) {
            const int target = button(node, o.button).target;
            SCOPED_TRACE(named(node) + ", a tap at (" + std::to_string(o.x) + ", " + std::to_string(o.y) + ")");
            enter(node, facts(node).endBound + 1);
            game.wait(kUntilPlaying);
            ASSERT_TRUE(game.tap(o.x, o.y));
            EXPECT_EQ(record(), at(target, 1));
            game.wait(650);
            EXPECT_EQ(game.scene(), facts(target).scene);
            EXPECT_EQ(record(), at(target, 1));
        }
    }
}

TEST_F(StoryNodeTest, TheMiddleButtonOfNodesTwoAndThreeWaitsHiddenInItsPlace) {
    for (int node : {2, 3}) {
        SCOPED_TRACE(named(node));
        enter(node, 33);
        game.wait(kUntilPlaying);
        auto middle = game.picture(picture(node, 2));
        ASSERT_TRUE(middle);
        EXPECT_EQ(std::make_pair(middle->x, middle->y), std::make_pair(450.f, 1024.f));
        EXPECT_EQ(middle->alpha, 0.f);
        EXPECT_TRUE(buttonsDown(node));

        ASSERT_TRUE(game.tap(450, 1024)) << "the click box takes the tap";
        EXPECT_EQ(record(), at(node, 34));
        EXPECT_TRUE(buttonsUp(node));
        const auto screen = look();
        EXPECT_EQ(screen.find(picture(node, 0))->y, 896.f);
        EXPECT_EQ(screen.find(picture(node, 1))->y, 1152.f);
        EXPECT_EQ(screen.find(picture(node, 2))->alpha, 1.f);

        ASSERT_TRUE(game.tap(450, 1024));
        EXPECT_EQ(record(), at(4, 1));
    }
}

// ---- The background ---------------------------------------------------------

TEST_F(StoryNodeTest, NodeFiftyOnePicksItsBackgroundWhenItIsBuilt) {
    for (int count : {1, 6, 12}) {
        SCOPED_TRACE("node 51 entered at " + std::to_string(count));
        game.writeRecord(at(45, 1)); // as node 45 left the backdrop, going on to node 51
        game::backdrop().createBackground();
        ASSERT_EQ(game::backdrop().word, "Six");
        game.clearConsole();
        enter(51, count);
        EXPECT_TRUE(game.consoleHas("part = 51")) << "at the build, before anything of the screen";
        EXPECT_EQ(game::backdrop().word, "Seven");
        EXPECT_EQ(game::backdrop().background->path, "img/backgrounds/backgroundSeven.jpg");
        EXPECT_EQ(game::backdrop().background->alpha, 0.f);
        game.wait(400);
        EXPECT_GT(game::backdrop().background->alpha, 0.f);
        EXPECT_LT(game::backdrop().background->alpha, 1.f) << "fading in over 800 ms";
        game.wait(450);
        EXPECT_EQ(game::backdrop().background->alpha, 1.f);
    }
}

// ---- The ending ----------------------------------------------------------------

TEST_F(StoryNodeTest, TheEndingsSixButtonsAllLeadBackToTheMenuAndWriteNothing) {
    const float overlaps[][2] = {{360, 1120}, {360, 1056}, {360, 992}, {360, 928}, {360, 864}};
    std::vector<std::pair<float, float>> taps;
    for (const PlaceFacts& place : facts(64).places) taps.emplace_back(place.x, place.y);
    for (const auto& o : overlaps) taps.emplace_back(o[0], o[1]);
    for (const auto& [x, y] : taps) {
        SCOPED_TRACE("a tap at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        enter(64, 14);
        game.wait(kUntilPlaying);
        ASSERT_TRUE(tapStory());
        ASSERT_TRUE(buttonsUp(64));
        const auto saved = game.recordText();
        EXPECT_EQ(record(), at(64, 15));

        ASSERT_TRUE(game.tap(x, y));
        EXPECT_FALSE(tapButton(64, 0)) << "one way back at a time";
        EXPECT_FALSE(tapBack());
        EXPECT_EQ(game.recordText(), saved);
        EXPECT_FALSE(engine::isModuleLoaded("scenes.partTwo.instrSixtyFour"));
        EXPECT_FALSE(engine::isModuleLoaded("scenes.textTwo.TextTwentySixG2"));
        expectTheWayBackToTheMenu(2800, saved);
        EXPECT_TRUE(engine::isSceneLoaded("scenes.novelP2.novelS64")) << "hidden until the menu enters a node";
    }
}

TEST_F(StoryNodeTest, TheEndingResumedShowsItsLastLineWithItsButtonsAgain) {
    enter(64, 15);
    game.wait(1190);
    EXPECT_TRUE(buttonsDown(64));
    game.wait(20);
    EXPECT_TRUE(buttonsUp(64)) << "the early end test at showNovel";
    game.wait(kUntilPlaying);
    expectLine(64, 14, 13, "Doni");
    EXPECT_FALSE(clickBoxOn());
    EXPECT_FALSE(tapStory());
    EXPECT_EQ(record(), at(64, 15));
    ASSERT_TRUE(tapButton(64, 3));
    game.wait(1850);
    EXPECT_EQ(game.scene(), "scenes.menu");
    EXPECT_EQ(record(), at(64, 15));
}

// ---- The way back -------------------------------------------------------------

TEST_F(StoryNodeTest, TheBackButtonWritesNothingAndDiscardsTheScriptAndTheBank) {
    struct Case {
        int node, count, taps;
    };
    // Every node at its third line, and some at their start and past their end.
    std::vector<Case> cases{{1, 1, 3}, {8, 27, 0}, {16, 1, 3}, {19, 10, 0}, {36, 27, 0}, {64, 15, 0}};
    for (const NodeFacts& node : theStory()) cases.push_back({node.node, 3, 1});
    for (const auto& c : cases) {
        const NodeFacts& node = facts(c.node);
        SCOPED_TRACE(named(c.node));
        enter(c.node, c.count);
        game.wait(kUntilPlaying);
        for (int i = 0; i < c.taps; ++i) ASSERT_TRUE(tapStory());
        const auto saved = game.recordText();

        ASSERT_TRUE(tapBack());
        EXPECT_EQ(game.recordText(), saved);
        EXPECT_FALSE(engine::isModuleLoaded(node.script));
        EXPECT_FALSE(engine::isModuleLoaded(node.bank));
        EXPECT_TRUE(engine::isSceneLoaded(node.scene)) << "hidden until the menu enters a node";
        // The entry nodes of chapter two leave the bare backdrop at once.
        EXPECT_EQ(look().lines().empty(), node.hidesOnBack);
        EXPECT_EQ(look().shows("img/backgrounds/ramaT5.png"), !node.hidesOnBack);

        expectTheWayBackToTheMenu(node.unfold, saved);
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
    for (int node : {1, 55}) {
        SCOPED_TRACE(named(node));
        enter(node, facts(node).endBound + 1);
        game.wait(kUntilPlaying);
        ASSERT_TRUE(tapButton(node, 0));
        EXPECT_FALSE(tapButton(node, 1));
        EXPECT_FALSE(tapBack());
        EXPECT_FALSE(tapStory());
        game.wait(300);
        EXPECT_FALSE(tapButton(node, 1));
        game.wait(400);
        EXPECT_EQ(game.scene(), facts(button(node, 0).target).scene);
        EXPECT_EQ(record(), at(button(node, 0).target, 1));
    }

    // An automatic advance, from chapter one and from an entry node.
    for (int node : {4, 17}) {
        SCOPED_TRACE(named(node));
        enter(node, facts(node).endBound);
        game.wait(kUntilPlaying);
        ASSERT_TRUE(tapStory());
        EXPECT_FALSE(tapStory());
        EXPECT_FALSE(tapBack());
        game.wait(300);
        EXPECT_FALSE(tapStory());
        game.wait(400);
        EXPECT_EQ(game.scene(), facts(facts(node).next).scene);
        EXPECT_EQ(record(), at(facts(node).next, 1));
    }

    // The way back: the revealed buttons go unheard.
    for (int node : {7, 64}) {
        SCOPED_TRACE(named(node));
        enter(node, facts(node).endBound + 1);
        game.wait(kUntilPlaying);
        ASSERT_TRUE(tapBack());
        EXPECT_FALSE(tapButton(node, 0));
        game.wait(1850);
        EXPECT_EQ(game.scene(), "scenes.menu");
        EXPECT_EQ(record(), at(node, facts(node).endBound + 1));
    }
}

// ---- Language ---------------------------------------------------------------

TEST_F(StoryNodeTest, AChangeOfLanguageShowsAtTheNextVisit) {
    struct Case {
        int node, count, line;
        const char* english;
        const char* russian;
    };
    for (const Case& c : {Case{7, 3, 2, "Julie", "Жули"}, Case{22, 3, 2, "Julie", "Жули"}, Case{44, 2, 1, "Julie", "Жули"}}) {
        SCOPED_TRACE(named(c.node));
        enter(c.node, c.count, Lang::Ru);
        game.wait(kUntilPlaying);
        auto screen = look();
        EXPECT_EQ(screen.lines(), std::vector<std::string>{nodeLine(c.node, c.line, Lang::Ru)});
        EXPECT_EQ(screen.names(), std::vector<std::string>{c.russian});
        EXPECT_TRUE(screen.shows("img/buttons/backRU.png"));
        EXPECT_TRUE(game.picture(picture(c.node, 0, Lang::Ru)));

        ASSERT_TRUE(tapBack());
        game.wait(1850);
        game.writeRecord(at(c.node, c.count, Lang::En)); // as the language screen writes it
        enter(c.node, c.count, Lang::En);
        game.wait(kUntilPlaying);
        screen = look();
        EXPECT_EQ(screen.lines(), std::vector<std::string>{nodeLine(c.node, c.line, Lang::En)});
        EXPECT_EQ(screen.names(), std::vector<std::string>{c.english});
        EXPECT_TRUE(screen.shows("img/buttons/back.png"));
        EXPECT_FALSE(screen.shows("img/buttons/backRU.png"));
        EXPECT_TRUE(game.picture(picture(c.node, 0, Lang::En)));
        EXPECT_FALSE(game.picture(picture(c.node, 0, Lang::Ru)));
    }
}

// ---- Chapter two's entry nodes --------------------------------------------------

TEST_F(StoryNodeTest, AnEntryNodesSharedBankIsBuiltAfreshForTheNextEntryNode) {
    // Node 17 goes on to node 22 and drops its scene, its script and TextOneG2;
    // node 18, entered later, builds the bank again with its own line 9.
    enter(17, 10);
    game.wait(kUntilPlaying);
    expectLine(17, 9, 2, "Alex");
    EXPECT_EQ(look().lines(), std::vector<std::string>{"TextOneG2 line 9 for 17"});
    ASSERT_TRUE(tapStory());
    EXPECT_FALSE(engine::isModuleLoaded("scenes.partTwo.instrSeventeen"));
    EXPECT_FALSE(engine::isModuleLoaded("scenes.textTwo.TextOneG2"));
    game.wait(650);
    EXPECT_FALSE(engine::isSceneLoaded("scenes.novelP2.novelS17"));
    EXPECT_EQ(game.scene(), "scenes.novelP2.novelS22");

    enter(18, 10);
    game.wait(kUntilPlaying);
    EXPECT_EQ(look().lines(), std::vector<std::string>{"TextOneG2 line 9 for 18"});
}

// ---- Words that do not fit the node ----------------------------------------------

// Content files in tests/story/faults whose words do not fit their nodes: TextTen
// with 7 lines for nodes of 8, TextThreeG2 with 5 for nodes of 4, and TextOneG2
// whose line 9 has no English words for node 19. Each is named on the console
// with its file, the line and the node as the node is built, and the node plays
// on to its end as before.
TEST_F(StoryNodeTest, WordsThatDoNotFitTheNodeAreNamedAndTheNodeGoesOn) {
    const auto faults = std::filesystem::path(CROSSROADS_SOURCE_DIR) / "tests/story/faults";
    auto file = [&](const char* bank) { return (faults / "text" / bank).string() + ".json"; };
    struct Case {
        int node;
        std::vector<std::string> console;
    };
    const Case cases[] = {
        {12, {"line bank TextTen: content file " + file("TextTen") +
              " holds 7 lines, but node 12 plays 8: no words from line 8 on"}},
        {24, {"line bank TextThreeG2: content file " + file("TextThreeG2") +
              " holds 5 lines, but node 24 plays 4: lines from 5 on are never shown"}},
        {19, {"line bank TextOneG2: content file " + file("TextOneG2") + " line 9 has no \"en\" text for node 19"}},
        {16, {}}, // the same file has all of node 16's words
    };
    game::setContentDir(faults);
    for (const Case& c : cases) {
        SCOPED_TRACE(named(c.node));
        const NodeFacts& node = facts(c.node);
        enter(c.node, 1);
        game.wait(kUntilPlaying);
        std::vector<std::string> said;
        for (const auto& line : game.console)
            if (line.rfind("line bank ", 0) == 0) said.push_back(line);
        EXPECT_EQ(said, c.console);
        for (int count = 1; count <= node.endBound; ++count) ASSERT_TRUE(tapStory()) << "tap at " << count;
        if (node.ends == Ends::Advance) {
            EXPECT_EQ(record(), at(node.next, 1));
        } else {
            EXPECT_EQ(record(), at(c.node, node.endBound + 1));
            EXPECT_TRUE(buttonsUp(c.node));
        }
        game.clearConsole();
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

    // What the screen shows, read back from its screenshot: the line's white
    // words inside the line box, and each of six buttons' light face.
    const auto shots = std::filesystem::path(CROSSROADS_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    auto white = [](Uint32 p) { return ((p >> 16) & 0xff) > 235 && ((p >> 8) & 0xff) > 235 && (p & 0xff) > 235; };
    enter(1, 1);
    game.wait(kUntilPlaying);
    const auto line = testing_support::takeScreenshot(shots / "node1-line1.png");
    ASSERT_EQ(std::make_pair(line.width, line.height), std::make_pair(720, 1280));
    int inBox = 0, belowBox = 0;
    for (int y = 590; y < 1280; ++y)
        for (int x = 180; x < 660; ++x) (y < 1190 ? inBox : belowBox) += white(line.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(inBox, 500) << "the words of line 1 stand in the line box";
    EXPECT_EQ(belowBox, 0);

    enter(8, 27);
    game::backdrop().createBackground(); // as node 4, 5 or 6 left it, going on to node 7
    game.wait(kUntilPlaying);
    const auto six = testing_support::takeScreenshot(shots / "node8-six-buttons.png");
    ASSERT_EQ(std::make_pair(six.width, six.height), std::make_pair(720, 1280));
    for (const PlaceFacts& place : facts(8).places) {
        // Beside the words, in the part of the button no neighbour covers.
        const Uint32 face = six.pixel(place.x < 360 ? 40 : 680, static_cast<int>(place.y) - 20);
        EXPECT_GT((face >> 16) & 0xff, 200u) << place.x << ", " << place.y;
        EXPECT_GT((face >> 8) & 0xff, 190u) << place.x << ", " << place.y;
        EXPECT_GT(face & 0xff, 170u) << place.x << ", " << place.y;
    }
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
