// The clock: timers at their exact due times, tweens at their exact values,
// sprites on the right frame, and an idle frame that allocates nothing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // malloc and free behind new and delete

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine_fixture.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define COUNT_THROUGH_SANITIZER 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

using engine::advance;
using engine::after;
using engine::now;

// ---- Counting allocations -----------------------------------------------------
// Every allocation of the test program passes here; a test reads the count around
// the stretch it checks.
namespace {
std::atomic<long> gAllocations{0};
}

#ifdef COUNT_THROUGH_SANITIZER
// ThreadSanitizer's runtime defines operator new and delete itself, so they cannot
// be replaced there; its allocator calls this hook for every block, new's and
// malloc's alike. (It takes the pair of hooks or none.)
namespace {
void countAllocation(const volatile void*, std::size_t) { ++gAllocations; }
void ignoreRelease(const volatile void*) {}
const int gCountingHook = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreRelease);
} // namespace
#else
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The library's temporary buffers (std::stable_sort) come from the nothrow form;
// it is replaced too, so that every block the delete below frees came from malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace {

struct Fired {
    std::string name;
    double at;
    // The time is compared exactly, so a timer that fires a fraction of a millisecond off makes
    // the lists differ.
    bool operator==(const Fired&) const = default;
};

// GoogleTest prints a failed comparison through this operator: a timer named "late" that fired at
// 100 shows as late@100.
std::ostream& operator<<(std::ostream& os, const Fired& f) { return os << f.name << "@" << f.at; }

using ClockTest = EngineTest;

// ---- Timers -------------------------------------------------------------------

TEST_F(ClockTest, TimersFireAtTheirDueTimesInDueOrder) {
    std::vector<Fired> fired;
    // The name is copied into the callback because the parameter is gone when the timer fires. The
    // time is read inside the callback, so it is the moment of firing and not of setting up.
    auto note = [&](std::string name) { return [&fired, name] { fired.push_back({name, now()}); }; };
    // The timers are set up out of due order on purpose: 100, 50, 50, 0, 333.3. Only the two at 50
    // keep the order in which they were made.
    after(100, note("late"));
    after(50, note("first of two at 50"));
    after(50, note("second of two at 50"));
    after(0, note("zero"));
    after(1000.0 / 3, note("between frames"));

    advance(400);

    EXPECT_EQ(fired, (std::vector<Fired>{{"zero", 0},
                                         {"first of two at 50", 50},
                                         {"second of two at 50", 50},
                                         {"late", 100},
                                         {"between frames", 1000.0 / 3}}));
    // The clock ends at the full 400 ms, not at the last timer, which was due at 333.3.
    EXPECT_EQ(now(), 400);
    EXPECT_EQ(engine::pendingTimers(), 0u);
}

TEST_F(ClockTest, ZeroTimerWaitsForTheNextAdvance) {
    int calls = 0;
    after(0, [&] { ++calls; });
    EXPECT_EQ(calls, 0) << "never inside the call that made it";
    // An advance of 0 moves no time but still runs what is due now.
    advance(0);
    EXPECT_EQ(calls, 1);
    advance(100);
    EXPECT_EQ(calls, 1) << "one-shot";
}

TEST_F(ClockTest, TimersStartedByTimersFireInTheSameAdvanceWhenDue) {
    std::vector<Fired> fired;
    // Delays count from the moment the callback runs, not from the end of the advance: made at 30,
    // the inner timers are due at 40, 30 and 230. The first advance stops at 100, so two of them
    // fire in it, by due time and not in the order made; the second runs to 300 and takes in the
    // one at 230.
    after(30, [&] {
        fired.push_back({"outer", now()});
        after(10, [&] { fired.push_back({"inner +10", now()}); });
        after(0, [&] { fired.push_back({"inner +0", now()}); });
        after(200, [&] { fired.push_back({"inner +200", now()}); });
    });

    advance(100);
    EXPECT_EQ(fired, (std::vector<Fired>{{"outer", 30}, {"inner +0", 30}, {"inner +10", 40}}));

    advance(200);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired.back(), (Fired{"inner +200", 230}));
}

TEST_F(ClockTest, OwnedTimerFiresOnlyWhileItsOwnerLives) {
    auto kept = std::make_shared<int>(1);
    auto dropped = std::make_shared<int>(2);
    std::vector<std::string> fired;
    after(100, kept, [&] { fired.push_back("kept"); });
    after(100, dropped, [&] { fired.push_back("dropped"); });
    // The timer now has the only possible hold on this owner. That its callback stays silent at
    // 100 shows that a waiting timer does not keep its owner alive.
    dropped.reset();

    advance(200);

    EXPECT_EQ(fired, (std::vector<std::string>{"kept"}));
}

TEST_F(ClockTest, OwnerStaysAliveWhileItsTimerRuns) {
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    bool aliveInside = false;
    // The callback captures owner by reference, so the reset inside empties the test's own
    // pointer. A captured copy would be a second share and would hide whether the clock keeps one
    // during the call.
    after(10, owner, [&] {
        owner.reset(); // the last outside reference goes during the call
        aliveInside = !watch.expired();
    });
    advance(20);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ClockTest, FramesDoNotDrift) {
    // 6000 frames make 100000 ms, about 16.67 ms each, a length that a double cannot hold exactly.
    // The check allows a difference of four units in the last place, so rounding errors must not
    // pile up from frame to frame.
    for (int i = 0; i < 6000; ++i) advance(engine::kFrameMs);
    EXPECT_DOUBLE_EQ(now(), 100000.0);

    engine::resetClock();
    // Steps much shorter than a frame must add up as well.
    for (int i = 0; i < 1000; ++i) advance(1);
    EXPECT_NEAR(now(), 1000.0, 1e-9);
}

// ---- Tweens -------------------------------------------------------------------

struct TweenTest : EngineTest {
    std::shared_ptr<engine::Image> box = engine::newImage(engine::sceneLayer(), "img/box.png", 100, 50);
};

TEST_F(TweenTest, LandsOnExactValuesAtExactTimes) {
    box->x = 100;
    box->alpha = 0;
    engine::TweenTo to;
    to.time = 1000;
    to.x = 300;
    to.alpha = 1;
    engine::tweenTo(box, to);

    struct Row {
        double at;
        float x, alpha;
    };
    // The values follow a straight line: at 260 of 1000 ms x is 100 + 0.26 * 200 = 152. 260 and
    // 999 do not fall on a frame, so an advance also brings tweens up to date at its own end. The
    // row at 1500 shows that the target stays put.
    for (const Row& row : {Row{0, 100, 0}, Row{260, 152, 0.26f}, Row{500, 200, 0.5f}, Row{999, 299.8f, 0.999f},
                           Row{1000, 300, 1}, Row{1500, 300, 1}}) {
        advanceTo(row.at);
        EXPECT_FLOAT_EQ(box->x, row.x) << "at " << row.at;
        EXPECT_FLOAT_EQ(box->alpha, row.alpha) << "at " << row.at;
    }
    EXPECT_EQ(box->y, 0) << "fields not named are left alone";
    EXPECT_EQ(box->width, 100);
    EXPECT_EQ(engine::runningTweens(), 0u);
}

TEST_F(TweenTest, MovesFrameByFrameInsideOneLongAdvance) {
    engine::TweenTo to;
    to.time = 100;
    to.x = 100;
    engine::tweenTo(box, to);
    // -1 is a value the tween from 0 to 100 cannot produce, so a timer that did not run shows up
    // in the checks.
    float seenAt25 = -1, seenAt50 = -1;
    // Frames fall at 16.7, 33.3 and 50 ms. The timer at 25 therefore sees x as the first frame
    // left it, and at 50 the tween is updated before the timer runs.
    after(25, [&] { seenAt25 = box->x; });
    after(50, [&] { seenAt50 = box->x; });

    advance(200);

    EXPECT_FLOAT_EQ(seenAt25, 100.0f / 6) << "the value of the frame at 16.7 ms";
    EXPECT_FLOAT_EQ(seenAt50, 50) << "a timer on a frame sees that frame's value";
    EXPECT_EQ(box->x, 100);
}

TEST_F(TweenTest, StartsFromWhereTheObjectStandsWhenCreated) {
    engine::TweenTo first;
    first.time = 100;
    first.x = 100;
    engine::tweenTo(box, first);
    // The second tween runs from 50 to 150 ms and from x = 50 to 0. At 75 the first one would give
    // 75, but the second gives 50 - 0.25 * 50 = 37.5 and wins.
    after(50, [&] {
        engine::TweenTo back;
        back.time = 100;
        back.x = 0;
        engine::tweenTo(box, back); // from 50, where the first tween has got to
    });

    // While both run the later one writes last; then the later one alone.
    for (auto [at, x] : {std::pair{50.0, 50.0f}, {75, 37.5f}, {100, 25}, {125, 12.5f}, {150, 0}, {300, 0}}) {
        advanceTo(at);
        EXPECT_FLOAT_EQ(box->x, x) << "at " << at;
    }
}

TEST_F(TweenTest, ZeroTimeTweenWritesItsTargetOnTheNextUpdate) {
    engine::TweenTo to;
    to.rotation = 70;
    engine::tweenTo(box, to);
    // Making the tween writes nothing yet, even with no time set; the target arrives with the next
    // advance, though that one is 0 ms long.
    EXPECT_EQ(box->rotation, 0);
    advance(0);
    EXPECT_EQ(box->rotation, 70);
    EXPECT_EQ(engine::runningTweens(), 0u);
}

TEST_F(TweenTest, TweenOfARemovedOrFreedObjectEndsQuietly) {
    auto held = engine::newImage(engine::sceneLayer(), "img/held.png", 10, 10);
    engine::TweenTo to;
    to.time = 500;
    to.x = 500;
    engine::tweenTo(box, to);
    engine::tweenTo(held, to);
    advance(100);

    std::weak_ptr<engine::Image> watch = box;
    box->removeSelf();
    box.reset(); // the group held the last reference: the picture is freed
    held->removeSelf();
    // Read after 100 of the 500 ms. The 1000 ms that follow are more than the tween had left, so a
    // tween still at work would carry x on to 500.
    const float heldX = held->x;
    advance(1000);

    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(held->x, heldX) << "a picture off the stage is not moved on";
    EXPECT_EQ(engine::runningTweens(), 0u);
}

TEST_F(TweenTest, TweenOfAnObjectInAFreedGroupEndsQuietly) {
    auto group = engine::newGroup(engine::sceneLayer());
    auto inside = engine::newImage(*group, "img/inside.png", 10, 10);
    engine::TweenTo to;
    to.time = 500;
    to.alpha = 0;
    engine::tweenTo(inside, to);
    // From here the group alone holds the picture, so freeing the group below frees both while the
    // tween is still running.
    inside.reset();
    group->removeSelf();
    group.reset();
    advance(1000);
    EXPECT_EQ(engine::runningTweens(), 0u);
}

// ---- Sprites ------------------------------------------------------------------

struct SpriteTest : EngineTest {
    // Declared before paper, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    std::shared_ptr<const engine::ImageSheet> sheet = engine::newImageSheet("img/animation/paper.png", 360, 540, 25);

    static std::vector<int> countdown() {
        std::vector<int> frames;
        for (int f = 25; f >= 1; --f) frames.push_back(f);
        return frames;
    }
    // "open" plays 25 frames from frame 1 in 800 ms, once; "close" does the same through an
    // explicit list, whose order counts; "flutter" plays 4 frames from frame 11 in 100 ms, and its
    // last 0 means without end.
    std::shared_ptr<engine::Sprite> paper = engine::newSprite(
        engine::backLayer(), sheet,
        {engine::Sequence{"open", 1, 25, {}, 800, 1}, engine::Sequence{"close", 1, 25, countdown(), 800, 1},
         engine::Sequence{"flutter", 11, 4, {}, 100, 0}});
};

TEST_F(SpriteTest, NewSpriteShowsFrameOneAtTheFrameSize) {
    EXPECT_EQ(paper->frame, 1);
    EXPECT_FALSE(paper->isPlaying());
    EXPECT_EQ(paper->width, 360);
    EXPECT_EQ(paper->height, 540);
}

TEST_F(SpriteTest, RangeSequencePlaysOnceAndStaysOnItsLastFrame) {
    paper->setSequence("open");
    paper->play();
    struct Row {
        double at;
        int frame;
    };
    // 800 ms over 25 frames is 32 ms a frame: at 31 still frame 1, at 32 frame 2, at 400 twelve
    // whole steps and so frame 13. From 800 on the last frame stays.
    for (const Row& row : {Row{0, 1}, Row{31, 1}, Row{32, 2}, Row{400, 13}, Row{799, 25}, Row{800, 25}, Row{5000, 25}}) {
        advanceTo(row.at);
        EXPECT_EQ(paper->frame, row.frame) << "at " << row.at;
    }
    EXPECT_FALSE(paper->isPlaying());
}

TEST_F(SpriteTest, ExplicitListPlaysInItsOwnOrder) {
    paper->setSequence("close");
    EXPECT_EQ(paper->frame, 25) << "setSequence shows the first frame of the list";
    paper->play();
    // 416 ms is 13 steps of 32 ms, and 13 down from 25 is frame 12.
    for (auto [at, frame] : {std::pair{0.0, 25}, {32, 24}, {416, 12}, {800, 1}, {2000, 1}}) {
        advanceTo(at);
        EXPECT_EQ(paper->frame, frame) << "at " << at;
    }
}

TEST_F(SpriteTest, PlayRestartsFromTheFirstFrameAtTheCurrentTime) {
    paper->setSequence("open");
    paper->play();
    advanceTo(400);
    ASSERT_EQ(paper->frame, 13);

    paper->setSequence("close");
    // Played from 400, so at 432 one step has passed and frame 24 shows. Counted from the first
    // play at 0 it would be 13 steps and frame 12.
    paper->play();
    EXPECT_EQ(paper->frame, 25);
    advanceTo(432);
    EXPECT_EQ(paper->frame, 24);

    advanceTo(2000);
    paper->setSequence("open");
    paper->play(); // once more, long after the last play ended
    EXPECT_EQ(paper->frame, 1);
    advanceTo(2032);
    EXPECT_EQ(paper->frame, 2);
}

TEST_F(SpriteTest, LoopCountZeroLoopsWithoutEnd) {
    paper->setSequence("flutter"); // frames 11..14 over 100 ms
    paper->play();
    // 25 ms a frame, with the time taken within the 100 ms round: 130 is 30 into the second round,
    // frame 12, and 10075 is 75 into a later one, frame 14.
    for (auto [at, frame] : {std::pair{0.0, 11}, {25, 12}, {99, 14}, {100, 11}, {130, 12}, {10075, 14}}) {
        advanceTo(at);
        EXPECT_EQ(paper->frame, frame) << "at " << at;
    }
    EXPECT_TRUE(paper->isPlaying());
}

TEST_F(SpriteTest, FreedSpriteIsForgottenByTheClock) {
    paper->setSequence("open");
    paper->play();
    advance(100);
    ASSERT_TRUE(engine::isMoving()) << "a playing sequence moves the stage";
    std::weak_ptr<engine::Sprite> watched = paper;
    paper->removeSelf();
    paper.reset();
    EXPECT_TRUE(watched.expired()) << "the clock holds no share of the sprite";
    advance(1000); // would read freed memory if the clock kept a plain pointer
    EXPECT_FALSE(engine::isMoving()) << "the freed sprite no longer counts as playing";
}

TEST_F(SpriteTest, SequencesReplacedUnderAPlayingSpriteAreNeverReadFreed) {
    struct Case {
        const char* what;
        std::vector<engine::Sequence> replacement;
        bool playsOn;
        int frameAt300;
    };
    // "flutter" is the third sequence, so a list of one has nothing in its place. In the second
    // case "other" takes over with 2 frames of 50 ms from frame 5; 300 ms is a whole number of its
    // rounds, hence frame 5.
    const Case cases[] = {
        {"fewer sequences: it stops on the frame it shows", {engine::Sequence{"open", 1, 25, {}, 800, 1}}, false, 11},
        {"as many: the one in its place plays on", {{}, {}, engine::Sequence{"other", 5, 2, {}, 100, 0}}, true, 5},
        {"none at all", {}, false, 11},
    };
    const std::vector<engine::Sequence> original = paper->sequences;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::resetClock();
        paper->sequences = original;
        paper->setSequence("flutter"); // the last of three
        paper->play();
        advanceTo(20);
        ASSERT_EQ(paper->frame, 11);
        // Assigning a temporary hands its storage over and releases the old one. Assigning
        // c.replacement directly could copy into the storage already there, and nothing would be
        // freed under the playing sprite.
        paper->sequences = std::vector<engine::Sequence>(c.replacement); // frees the one that held "flutter"
        advanceTo(300);
        EXPECT_EQ(paper->isPlaying(), c.playsOn);
        EXPECT_EQ(paper->frame, c.frameAt300);
        paper->play(); // its first sequence, if it has one
        EXPECT_EQ(paper->isPlaying(), !c.replacement.empty());
    }
}

// ---- The idle frame -----------------------------------------------------------

TEST_F(SpriteTest, AFrameWithTweensSpritesAndTimersAllocatesNothing) {
    auto group = engine::newGroup(engine::sceneLayer());
    std::vector<std::shared_ptr<engine::Image>> boxes;
    for (int i = 0; i < 50; ++i) {
        boxes.push_back(engine::newImage(*group, "img/box.png", 10, 10));
        engine::TweenTo to;
        to.time = 10000;
        to.x = 700;
        to.alpha = 0.5f;
        engine::tweenTo(boxes.back(), to);
    }
    paper->setSequence("flutter");
    paper->play();
    // Due after 60 seconds, while the test runs for about one: the timers only wait, and the clock
    // has to carry them through the frames.
    for (int i = 0; i < 20; ++i) after(60000 + i, [] {});
    advance(engine::kFrameMs); // warm up

    const long before = gAllocations.load();
    for (int i = 0; i < 60; ++i) advance(engine::kFrameMs);
    int drawn = 0;
    engine::forEachDrawn([&drawn](const engine::DrawnObject&) { ++drawn; });
    // Read before the checks below, which may allocate for themselves.
    const long during = gAllocations.load() - before;

    EXPECT_EQ(during, 0);
    // 50 boxes and the sprite; the group itself is not drawn.
    EXPECT_EQ(drawn, 51);
    EXPECT_EQ(engine::runningTweens(), 50u);
}

} // namespace
