// Kills at random moments: a phone ends an app whenever it likes, mid-save too.
// A save is a write to a temporary file, a flush and a rename, so a kill at any
// moment must leave the record whole: after every kill the progress file parses,
// has the record's form and is one that the killed game wrote, no finished save
// is lost, and the next start resumes at it and leaves nothing in the folder but
// the record. The moments are drawn from CROSSROADS_SEED.
//
// Two children are killed: record-saver, which saves numbered records through the
// settings store in a loop, and story-replay, which plays the story tap by tap.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "loadSettings.h"
#include "numbered.h"
#include "support/harness.h"
#include "support/randomPlay.h"
#include "support/replayProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kill_testing::numbered;
using testing_support::GameHarness;
using testing_support::Random;

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<game::Record> recordIn(const std::string& text) {
    auto table = game::tableFromText(text);
    return table ? game::recordFromTable(*table) : std::nullopt;
}

// "scenes.novelP1.novelS" and 1 to 15, "scenes.novelP2.novelS" and 16 to 64.
std::string nodeSceneName(int part) {
    return (part <= 15 ? "scenes.novelP1.novelS" : "scenes.novelP2.novelS") + std::to_string(part);
}

// The next start on the folder a kill left: it writes nothing over a whole
// record, removes what the cut-short save left, and its chapter's play button
// enters the saved node.
void expectTheNextStartResumesAt(const fs::path& folder, const std::optional<std::string>& text) {
    GameHarness next(folder, "en_US");
    next.reachMenu();
    if (text) {
        EXPECT_EQ(next.recordText(), text) << "the next start kept the record";
        EXPECT_FALSE(next.consoleHas("en_US")) << "and asked no language";
    } else {
        EXPECT_EQ(next.recordText(),
                  R"([{"langRu":0},{"music":1},{"sound":1},{"langEn":1},{"count":1},{"part":1}])");
    }
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"settings.json"});
    auto record = recordIn(next.recordText().value_or(""));
    ASSERT_TRUE(record);
    // The play button of its chapter changes to the saved node. What the node does
    // then (at a line position past its end it goes on by itself, and saves) is
    // played in a copy, so that the folder stays as the kill left it.
    const fs::path copy = testing_support::freshFolder();
    fs::copy_file(folder / "settings.json", copy / "settings.json");
    engine::files::setDocumentsDir(copy);
    EXPECT_TRUE(next.tap(360, record->part <= 15 ? 250 : 460));
    EXPECT_EQ(next.scene(), nodeSceneName(record->part));
    next.wait(1000);
    fs::remove_all(copy);
}

struct KillTest : ::testing::Test {
    const std::uint64_t seed = testing_support::testSeed();
    fs::path folder = testing_support::freshFolder();
    KillTest() {
        ::signal(SIGPIPE, SIG_IGN); // a write to a killed child fails instead of ending the test
        std::cout << testing_support::seedNote(seed) << "\n";
    }
    ~KillTest() override { fs::remove_all(folder); }
};

// ---- record-saver -------------------------------------------------------------------

constexpr int kSaverKills = 300;

// Starts the saver on `documents`, from record `first`.
pid_t startSaver(const fs::path& documents, const fs::path& progress, std::int64_t first) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string start = std::to_string(first);
        ::execl(RECORD_SAVER_EXE, RECORD_SAVER_EXE, documents.c_str(), progress.c_str(), start.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// A saver's progress as this process sees it: the small file it shares with the
// child, mapped.
struct SharedProgress {
    fs::path file;
    int fd = -1;
    void* shared = MAP_FAILED;
    std::atomic<std::int64_t>* begun = nullptr;
    std::atomic<std::int64_t>* saved = nullptr;

    explicit SharedProgress(fs::path path) : file(std::move(path)) {
        std::FILE* f = std::fopen(file.c_str(), "w");
        const kill_testing::SaverProgress none{0, 0};
        std::fwrite(&none, sizeof none, 1, f);
        std::fclose(f);
        fd = ::open(file.c_str(), O_RDWR);
        shared = ::mmap(nullptr, sizeof(kill_testing::SaverProgress), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (shared == MAP_FAILED) return;
        auto* progress = static_cast<kill_testing::SaverProgress*>(shared);
        begun = reinterpret_cast<std::atomic<std::int64_t>*>(&progress->begun);
        saved = reinterpret_cast<std::atomic<std::int64_t>*>(&progress->saved);
    }
    ~SharedProgress() {
        if (shared != MAP_FAILED) ::munmap(shared, sizeof(kill_testing::SaverProgress));
        if (fd >= 0) ::close(fd);
    }
    SharedProgress(const SharedProgress&) = delete;
    SharedProgress& operator=(const SharedProgress&) = delete;
};

TEST_F(KillTest, KillingTheSaverMidSaveLeavesOneOfItsRecordsAndLosesNoFinishedSave) {
    Random random(seed);
    const fs::path documents = folder / "documents", progressFile = folder / "progress";
    fs::create_directories(documents);
    SharedProgress progress(progressFile);
    ASSERT_NE(progress.shared, MAP_FAILED);
    auto* begun = progress.begun;
    auto* saved = progress.saved;

    const auto record = documents / "settings.json";
    std::int64_t last = 0; // the saver's last record in the file; each round goes on from it
    int leftBehind = 0;
    for (int kill = 1; kill <= kSaverKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", " + testing_support::seedNote(seed));
        // What the folder holds before the child starts: its last record, or (when
        // the kills so far came before any save) the defaults of the last start.
        const auto before = engine::files::readWhole(record);
        const std::int64_t first = last + 1;
        begun->store(last);
        saved->store(last);
        const pid_t child = startSaver(documents, progressFile, first);
        ASSERT_GT(child, 0);
        const auto giveUp = Clock::now() + std::chrono::seconds(30); // a safety stop, not a measure
        while (begun->load() == last && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::microseconds(20));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself, status " << WEXITSTATUS(status);

        if (fs::exists(engine::files::temporaryFor(record))) ++leftBehind;
        auto text = engine::files::readWhole(record);
        const bool noneFinished = saved->load() < first;
        if (!(noneFinished && text == before)) {
            // A save has reached the file: one of this round's, whole.
            ASSERT_TRUE(text) << "the record is gone";
            auto found = recordIn(*text);
            ASSERT_TRUE(found) << "not a whole record: " << *text;
            const std::int64_t n = found->count;
            EXPECT_EQ(*found, numbered(n)) << "a record the saver never wrote: " << *text;
            EXPECT_GE(n, std::max(first, saved->load())) << "a finished save was lost";
            EXPECT_LE(n, begun->load()) << "a save that was never begun";
            last = n;
        }
        ASSERT_NO_FATAL_FAILURE(expectTheNextStartResumesAt(documents, text));
        if (HasFailure()) break;
    }
    std::cout << kSaverKills << " kills, " << leftBehind << " of them in the middle of a save (a temporary file left)"
              << ", up to record " << last << "\n";
}

// ---- Two games on one folder ----------------------------------------------------------

// A double launch on a desktop: two games save into one documents folder at the
// same time, while starts clean the folder up beside them. Every save of both
// succeeds (a saver whose save fails ends by itself), the file is at every look a
// whole record that one of them wrote, and after both are killed it holds the
// last finished save of one of them, which the next start keeps.
TEST_F(KillTest, TwoSaversOnOneFolderLeaveOnlyWholeRecordsAndAStartBesideThemCostsNoSave) {
    constexpr std::int64_t kFirstOfA = 1, kFirstOfB = 10'000'001;
    constexpr std::int64_t kSavesEach = 200;
    const fs::path documents = folder / "documents";
    const auto record = documents / "settings.json";
    fs::create_directories(documents);
    SharedProgress a(folder / "progress-a"), b(folder / "progress-b");
    ASSERT_NE(a.shared, MAP_FAILED);
    ASSERT_NE(b.shared, MAP_FAILED);
    const pid_t saverA = startSaver(documents, a.file, kFirstOfA);
    const pid_t saverB = startSaver(documents, b.file, kFirstOfB);
    ASSERT_GT(saverA, 0);
    ASSERT_GT(saverB, 0);
    pid_t ended = 0; // a saver that ended by itself, already waited for
    int endStatus = 0;
    // However the test ends, no saver runs on after it.
    struct Reaper {
        pid_t a, b;
        const pid_t& ended;
        bool done = false;
        void reap() {
            for (pid_t child : {a, b}) {
                if (done || child == ended) continue;
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
            done = true;
        }
        ~Reaper() { reap(); }
    } reaper{saverA, saverB, ended};

    auto fromWhom = [&](const game::Record& found) { return found.count >= kFirstOfB ? 'B' : 'A'; };
    int looks = 0, cleanUps = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(120); // a safety stop, not a measure
    while ((a.saved->load() < kFirstOfA + kSavesEach || b.saved->load() < kFirstOfB + kSavesEach) &&
           Clock::now() < giveUp) {
        for (pid_t child : {saverA, saverB})
            if (::waitpid(child, &endStatus, WNOHANG) == child) ended = child;
        if (ended) break;
        // A start beside the running games: its clean-up must not take their temporary files.
        EXPECT_TRUE(engine::files::removeLeftovers(record));
        ++cleanUps;
        auto text = engine::files::readWhole(record);
        if (!text) {
            EXPECT_EQ(a.saved->load() + b.saved->load(), 0) << "the record went missing after a finished save";
            continue;
        }
        ++looks;
        auto found = recordIn(*text);
        ASSERT_TRUE(found) << "not a whole record: " << *text;
        ASSERT_EQ(*found, numbered(found->count)) << "a record neither saver wrote: " << *text;
    }
    reaper.reap();
    ASSERT_EQ(ended, 0) << "saver " << (ended == saverA ? 'A' : 'B') << " ended by itself, status "
                        << WEXITSTATUS(endStatus) << ": one of its saves failed";
    ASSERT_GE(a.saved->load(), kFirstOfA + kSavesEach) << "saver A was held up";
    ASSERT_GE(b.saved->load(), kFirstOfB + kSavesEach) << "saver B was held up";

    auto text = engine::files::readWhole(record);
    ASSERT_TRUE(text) << "the record is gone";
    auto found = recordIn(*text);
    ASSERT_TRUE(found) << "not a whole record: " << *text;
    EXPECT_EQ(*found, numbered(found->count)) << "a record neither saver wrote: " << *text;
    const SharedProgress& last = fromWhom(*found) == 'A' ? a : b;
    EXPECT_GE(found->count, last.saved->load()) << "a finished save of saver " << fromWhom(*found) << " was lost";
    EXPECT_LE(found->count, last.begun->load()) << "a save that was never begun";
    ASSERT_NO_FATAL_FAILURE(expectTheNextStartResumesAt(documents, text));
    std::cout << a.saved->load() - kFirstOfA + 1 << " and " << b.saved->load() - kFirstOfB + 1 << " saves, " << looks
              << " looks at the record, " << cleanUps << " clean-ups beside them\n";
}

// ---- story-replay -------------------------------------------------------------------

// A play-through as commands for story-replay, made by playing it in this process
// first: from launch to the menu, into chapter one, then a reader's random taps
// on what each screen shows. Each save's text is taken at its rename, and `commitsAfter[k]`
// counts the saves done once command k has run.
struct PlayThrough {
    std::vector<std::string> commands;
    std::vector<std::size_t> commitsAfter;
    std::vector<std::string> commits;
    std::size_t commitsAtLaunch = 0; // start-up's first-run save

    // Nothing is known to be done before the first answer: the tool may be killed
    // before its start-up has saved.
    std::size_t commitsDoneBy(std::size_t answered) const { return answered == 0 ? 0 : commitsAfter[answered - 1]; }
};

constexpr int kRandomSteps = 200;
constexpr std::size_t kFewestSaves = 20;

std::string decimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

PlayThrough playThrough(Random& random) {
    PlayThrough play;
    GameHarness game;
    auto& calls = engine::files::systemCalls();
    calls.rename = [&play, real = calls.rename](const char* from, const char* to) {
        auto text = engine::files::readWhole(from);
        const int result = real(from, to);
        if (result == 0 && text) play.commits.push_back(*text);
        return result;
    };
    game.launch();
    play.commitsAtLaunch = play.commits.size();
    auto wait = [&](double ms) {
        game.wait(ms);
        play.commands.push_back("wait " + std::to_string(static_cast<long>(ms)));
        play.commitsAfter.push_back(play.commits.size());
    };
    auto tap = [&](float x, float y) {
        const std::string sx = decimals(x), sy = decimals(y);
        game.tap(std::stof(sx), std::stof(sy)); // exactly the point the tool will tap
        play.commands.push_back("tap " + sx + " " + sy);
        play.commitsAfter.push_back(play.commits.size());
    };
    wait(17000);
    tap(360, 620); // the stamp
    wait(3000);
    tap(360, 250); // chapter one
    wait(1500);
    for (int step = 0; step < kRandomSteps && !game.consoleHas("<exit>"); ++step) {
        wait(testing_support::randomWait(random));
        const auto t = testing_support::readerTap(random);
        tap(t.x, t.y);
    }
    engine::files::resetSystemCalls();
    return play;
}

std::vector<std::string> replayOptions(const fs::path& documents) {
    return {"--documents", documents.string(), "--device-language", "en_US"};
}

constexpr int kShards = 4, kReplayKillsPerShard = 30;

// The kills are spread over shards that ctest runs side by side.
class KillReplay : public KillTest, public ::testing::WithParamInterface<int> {};

TEST_P(KillReplay, KillingThePlayThroughLeavesARecordItWroteAndLosesNoFinishedTap) {
    Random random(seed * 977 + static_cast<std::uint64_t>(GetParam()));
    // A play-through that soon taps the menu's exit button ends there, saving
    // little to be killed over: the next one drawn is taken instead.
    PlayThrough play = playThrough(random);
    for (int tries = 1; play.commits.size() < play.commitsAtLaunch + kFewestSaves && tries < 20; ++tries)
        play = playThrough(random);
    ASSERT_GE(play.commits.size(), play.commitsAtLaunch + kFewestSaves) << "no play-through saves enough";

    // Once whole: the tool plays exactly as this process did, and how long it takes
    // sets the span in which the kills fall.
    double fullRunMs = 0;
    {
        const fs::path documents = folder / "whole";
        fs::create_directories(documents);
        const auto start = Clock::now();
        replay::ReplayProcess tool(replayOptions(documents));
        for (const auto& command : play.commands) tool.ask(command);
        fullRunMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        EXPECT_EQ(engine::files::readWhole(documents / "settings.json"), play.commits.back());
    }

    std::size_t fewestAnswered = play.commands.size(), mostAnswered = 0;
    for (int kill = 1; kill <= kReplayKillsPerShard; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", " + testing_support::seedNote(seed));
        const fs::path documents = folder / ("kill-" + std::to_string(kill));
        fs::create_directories(documents);
        const auto deadline =
            Clock::now() + std::chrono::microseconds(static_cast<long>(random() % static_cast<std::uint64_t>(
                                                                           fullRunMs * 1000 + 1)));
        std::size_t answered = 0;
        {
            replay::ReplayProcess tool(replayOptions(documents));
            for (const auto& command : play.commands) tool.send(command);
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) break;
                auto line = tool.lineWithin(static_cast<int>(left.count()));
                if (!line) break;
                if (line->rfind("console ", 0) != 0) ++answered;
            }
            tool.kill();
        }

        fewestAnswered = std::min(fewestAnswered, answered);
        mostAnswered = std::max(mostAnswered, answered);
        auto text = engine::files::readWhole(documents / "settings.json");
        const std::size_t done = play.commitsDoneBy(answered);
        if (!text) {
            EXPECT_EQ(done, 0u) << "the record is gone after " << answered << " answered commands";
        } else {
            ASSERT_TRUE(recordIn(*text)) << "not a whole record: " << *text;
            // The last save of this text in the play-through: the file may lag the
            // answers read by nothing, and be ahead of them by what was still running.
            std::size_t at = play.commits.size();
            for (std::size_t i = 0; i < play.commits.size(); ++i)
                if (play.commits[i] == *text) at = i;
            ASSERT_LT(at, play.commits.size()) << "a record the play-through never wrote: " << *text;
            EXPECT_GE(at + 1, done) << "a save of an answered command was lost (" << answered << " answered)";
        }
        ASSERT_NO_FATAL_FAILURE(expectTheNextStartResumesAt(documents, text));
        if (HasFailure()) break;
        fs::remove_all(documents);
    }
    std::cout << kReplayKillsPerShard << " kills of a play-through of " << play.commands.size() << " commands ("
              << static_cast<long>(fullRunMs) << " ms) and "
              << play.commits.size() << " saves, after " << fewestAnswered << " to " << mostAnswered
              << " answered commands\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, KillReplay, ::testing::Range(0, kShards));

} // namespace
