// The whole story as a player walks it, with the shell's own screens: from the
// menu into node 1, tap by tap through every node of a path to the ending and
// back to the menu; and the menu's play buttons for a player saved at any node.
#include <nlohmann/json.hpp>

#include "animation.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "main.h"
#include "storyFixture.h"
#include "support/theStory.h"

namespace story_testing {
namespace {

constexpr float kPlayOneX = 360, kPlayOneY = 250, kPlayTwoX = 360, kPlayTwoY = 460;

std::string named(int node) { return "node " + std::to_string(node); }

// Line n of a node in the real words, as that node shows it.
std::string realLine(int node, int n, Lang lang) {
    const std::string& module = facts(node).bank;
    const auto file = kRealContent / "text" / (module.substr(module.rfind('.') + 1) + ".json");
    const auto text = engine::files::readWhole(file);
    if (!text) return "(no " + file.string() + ")";
    const auto words = nlohmann::json::parse(*text)["lines"].at(static_cast<std::size_t>(n - 1))[lang == Lang::Ru ? "ru" : "en"];
    return words.is_string() ? words.get<std::string>() : words.at(std::to_string(node)).get<std::string>();
}

// One player's game from a fresh start, with the fixture words or the real ones.
struct Player {
    testing_support::GameHarness game;
    Lang lang;
    bool real;

    explicit Player(Lang language, bool realWords = false)
        : game(language == Lang::Ru ? "ru" : "en_US"), lang(language), real(realWords) {
        game::setContentDir(real ? kRealContent : kFixtureContent);
    }
    std::string line(int node, int n) const { return real ? realLine(node, n, lang) : nodeLine(node, n, lang); }

    game::Record record() const { return game.record().value_or(game::Record{}); }

    // Plays from the node on screen to the ending, taking at every choice the
    // next button of `choices` (0 is the first). Answers the nodes it went
    // through; `word` is the background shown as it starts.
    std::vector<int> walk(int node, const std::vector<std::size_t>& choices, std::string word) {
        std::vector<int> visited;
        auto choice = choices.begin();
        for (;;) {
            const NodeFacts& here = facts(node);
            SCOPED_TRACE(named(node));
            visited.push_back(node);
            game.wait(StoryTest::kUntilPlaying);
            EXPECT_EQ(game.scene(), here.scene);
            EXPECT_EQ(record(), at(node, 1, lang));
            EXPECT_EQ(game::backdrop().word, word) << "the background on arrival";
            const auto first = look();
            EXPECT_EQ(first.lines(), std::vector<std::string>{line(node, 1)});
            EXPECT_EQ(first.faces(), std::vector<int>{here.face});

            // Tap the story area until the node ends or goes on by itself.
            for (int taps = 0; record().part == node && record().count <= here.endBound; ++taps) {
                if (taps > here.endBound || !game.tap(kStoryX, kStoryY)) {
                    ADD_FAILURE() << "the story area stopped taking taps at " << record().count;
                    return visited;
                }
                const auto screen = look();
                EXPECT_EQ(screen.lines().size(), 1u) << "one line at a time";
                EXPECT_EQ(screen.faces().size(), 1u) << "one portrait at a time";
                EXPECT_EQ(screen.names().size(), 1u) << "one name at a time";
            }
            if (here.ends == Ends::Final) return visited;

            int next = here.next;
            if (here.ends == Ends::Choice) {
                if (choice == choices.end()) {
                    ADD_FAILURE() << "the path ends before the story does";
                    return visited;
                }
                const std::size_t k = *choice++;
                EXPECT_FALSE(game.tap(kStoryX, kStoryY)) << "an ended node takes no taps on its story area";
                const PlaceFacts& place = here.places.at(k);
                if (!game.tap(place.x, place.y)) {
                    ADD_FAILURE() << "button " << k + 1 << " takes no tap";
                    return visited;
                }
                next = here.buttons.at(k).target;
            }
            EXPECT_EQ(record(), at(next, 1, lang)) << "the move is written before the next node is built";
            if (here.background == Background::OnExit || facts(next).background == Background::AtBuild)
                word = facts(next).word;
            game.wait(here.exitFade + 100);
            node = next;
        }
    }
};

struct Path {
    const char* what;
    Lang lang;
    std::vector<std::size_t> choices;
    std::vector<int> nodes; // the nodes it goes through, node 1 to node 64
    std::size_t homeButton;  // the ending's button that leads back to the menu
    bool real = false;       // the real words, not the fixture's
};

TEST(StoryWalk, FromTheMenuThroughBothChaptersToTheEndingAndBack) {
    const Path paths[] = {
        {"the first buttons", Lang::En,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {1, 2, 5, 7, 8, 10, 19, 22, 23, 26, 28, 30, 33, 34, 36, 37, 39, 40, 41, 42, 44, 45, 51, 52, 55, 56, 62, 64},
         0},
        {"the last buttons", Lang::En,
         {1, 2, 1, 5, 1, 2, 1, 1, 2, 1, 1, 1, 1, 5, 2, 5, 1},
         {1, 3, 4, 7, 9, 15, 17, 22, 25, 27, 29, 32, 36, 38, 40, 41, 43, 44, 50, 51, 54, 55, 61, 63, 64},
         5},
        {"a road between, in Russian", Lang::Ru,
         {0, 2, 0, 3, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 2, 1, 3, 0},
         {1, 2, 4, 7, 8, 13, 18, 22, 24, 26, 29, 31, 33, 35, 36, 37, 40, 41, 42, 44, 47, 51, 53, 55, 59, 62, 64},
         2},
        {"the last buttons, with the real words in Russian", Lang::Ru,
         {1, 2, 1, 5, 1, 2, 1, 1, 2, 1, 1, 1, 1, 5, 2, 5, 1},
         {1, 3, 4, 7, 9, 15, 17, 22, 25, 27, 29, 32, 36, 38, 40, 41, 43, 44, 50, 51, 54, 55, 61, 63, 64},
         4, true},
        {"the first buttons, with the real words in English", Lang::En,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {1, 2, 5, 7, 8, 10, 19, 22, 23, 26, 28, 30, 33, 34, 36, 37, 39, 40, 41, 42, 44, 45, 51, 52, 55, 56, 62, 64},
         1, true},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        Player player(path.lang, path.real);
        player.game.reachMenu();
        ASSERT_TRUE(player.game.tap(kPlayOneX, kPlayOneY));
        EXPECT_EQ(player.walk(1, path.choices, "One"), path.nodes);
        if (::testing::Test::HasFailure()) return;

        // The ending: its six buttons are up with the last line; one leads home.
        const auto saved = player.game.recordText();
        EXPECT_EQ(player.record(), at(64, 15, path.lang));
        const PlaceFacts& home = facts(64).places.at(path.homeButton);
        ASSERT_TRUE(player.game.tap(home.x, home.y));
        player.game.wait(1800 + 400 + 800);
        EXPECT_EQ(player.game.scene(), "scenes.menu");
        EXPECT_EQ(player.game.recordText(), saved) << "the ending writes nothing";

        // The chapter-two button shows the ending again, its buttons up.
        ASSERT_TRUE(player.game.tap(kPlayTwoX, kPlayTwoY));
        player.game.wait(StoryTest::kUntilPlaying);
        EXPECT_EQ(player.game.scene(), "scenes.novelP2.novelS64");
        EXPECT_EQ(look().lines(), std::vector<std::string>{player.line(64, 14)});
        for (const ButtonFacts& b : facts(64).buttons)
            EXPECT_TRUE(look().shows(path.lang == Lang::Ru ? b.ru : b.en)) << b.en;
        EXPECT_EQ(player.game.recordText(), saved);
        for (const auto& said : player.game.console)
            EXPECT_EQ(said.find("content file"), std::string::npos) << said << ": every bank reads its words";
    }
}

// The menu's play buttons for a player saved at line 3 of any node: each button
// resumes a node of its own chapter and otherwise moves the story to its
// chapter's start: node 1, or the entry node of the chapter-two entry table.
TEST(StoryWalk, ThePlayButtonsResumeOrEnterTheirChapterForEverySavedNode) {
    auto entryOf = [](int part) {
        if (part <= 9) return 21;
        const int entries[] = {19, 20, 16, 18, 21, 17}; // nodes 10 to 15
        return entries[part - 10];
    };
    for (int part = 1; part <= 64; ++part) {
        for (bool chapterTwo : {false, true}) {
            SCOPED_TRACE("saved at " + named(part) + (chapterTwo ? ", the chapter-two button" : ", the chapter-one button"));
            Player player(Lang::En);
            player.game.writeRecord(at(part, 3));
            player.game.reachMenu();
            const auto before = player.game.recordFileId();
            player.game.clearConsole();
            ASSERT_TRUE(chapterTwo ? player.game.tap(kPlayTwoX, kPlayTwoY) : player.game.tap(kPlayOneX, kPlayOneY));

            const bool resumes = chapterTwo ? part >= 16 : part <= 15;
            const int node = resumes ? part : chapterTwo ? entryOf(part) : 1;
            EXPECT_EQ(player.game.scene(), facts(node).scene);
            EXPECT_EQ(player.record(), at(node, resumes ? 3 : 1));
            EXPECT_EQ(player.game.recordFileId() == before, resumes) << "only a move writes";
            // A move has the backdrop pick the background anew, and so does node 51's build.
            EXPECT_EQ(player.game.consoleHas("part = " + std::to_string(node)),
                      !resumes || facts(node).background == Background::AtBuild);
            EXPECT_EQ(game::backdrop().word, facts(node).word);

            player.game.wait(StoryTest::kUntilPlaying);
            const int line = resumes ? 2 : 1; // a resume at 3 redraws line 2
            const auto screen = look();
            EXPECT_EQ(screen.lines(), std::vector<std::string>{nodeLine(node, line)});
            EXPECT_EQ(screen.faces(), std::vector<int>{faceOfLine(node, line)});
            EXPECT_EQ(screen.names(), std::vector<std::string>{friendOf(faceOfLine(node, line))});
        }
    }
}

} // namespace
} // namespace story_testing
