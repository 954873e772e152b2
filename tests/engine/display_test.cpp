// The display tree and taps: order within groups, effective alpha and position,
// what the renderer is handed, and which single object a tap reaches.
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using engine::newGroup;
using engine::newImage;

using DisplayTest = EngineTest;

// Plain pointers are enough, since the tests compare identity and order. They hold no share, so
// the list must not be used after a child is freed.
std::vector<const engine::DisplayObject*> childrenOf(const engine::Group& g) {
    std::vector<const engine::DisplayObject*> out;
    for (const auto& c : g.children) out.push_back(c.get());
    return out;
}

// ---- The tree -----------------------------------------------------------------

TEST_F(DisplayTest, StageHoldsTheThreeLayersBackToFront) {
    EXPECT_EQ(childrenOf(engine::stage()),
              (std::vector<const engine::DisplayObject*>{&engine::backLayer(), &engine::sceneLayer(),
                                                         &engine::overlayLayer()}));
    // The returned pointer is dropped, so the layer alone holds this picture. The reset empties
    // the layers but leaves the three of them on the stage.
    newImage(engine::sceneLayer(), "img/a.png", 1, 1);
    engine::resetStage();
    EXPECT_TRUE(engine::sceneLayer().children.empty());
    EXPECT_EQ(engine::stage().children.size(), 3u);
}

TEST_F(DisplayTest, InsertPutsOnTopAndLeavesTheOldGroup) {
    auto a = newGroup(engine::sceneLayer());
    auto b = newGroup(engine::sceneLayer());
    auto first = newImage(*a, "img/1.png", 1, 1);
    auto second = newImage(*a, "img/2.png", 1, 1);

    // The object is in one group at a time: inserting takes it out of the old group's children and
    // sets its parent, with no removeSelf needed first.
    b->insert(first);
    EXPECT_EQ(childrenOf(*a), (std::vector<const engine::DisplayObject*>{second.get()}));
    EXPECT_EQ(childrenOf(*b), (std::vector<const engine::DisplayObject*>{first.get()}));
    EXPECT_EQ(first->parent, b.get());

    a->insert(first); // back again, on top of its old neighbour
    EXPECT_EQ(childrenOf(*a), (std::vector<const engine::DisplayObject*>{second.get(), first.get()}));
    EXPECT_TRUE(b->children.empty());
}

TEST_F(DisplayTest, ToFrontAndRemoveSelf) {
    auto& layer = engine::backLayer();
    auto background = newImage(layer, "img/bg.jpg", 720, 1280);
    auto paper = newImage(layer, "img/paper.png", 720, 1080);
    auto other = newImage(layer, "img/other.png", 10, 10);

    // The last child is the front one, so toFront moves the object to the end and the others keep
    // their order.
    background->toFront();
    EXPECT_EQ(childrenOf(layer),
              (std::vector<const engine::DisplayObject*>{paper.get(), other.get(), background.get()}));

    paper->removeSelf();
    EXPECT_EQ(paper->parent, nullptr);
    EXPECT_EQ(childrenOf(layer), (std::vector<const engine::DisplayObject*>{other.get(), background.get()}));
    paper->removeSelf(); // in no group: nothing
    paper->toFront();
    EXPECT_EQ(layer.children.size(), 2u);
}

TEST_F(DisplayTest, AGroupCannotGoInsideItself) {
    auto outer = newGroup(engine::sceneLayer());
    auto inner = newGroup(*outer);
    // Either insert would make a ring of parents, in which a walk up the groups finds no end and
    // the shares keep each other alive. The request is dropped and the tree stays as it was.
    inner->insert(outer);
    outer->insert(outer);
    EXPECT_EQ(outer->parent, &engine::sceneLayer());
    EXPECT_EQ(inner->parent, outer.get());
}

TEST_F(DisplayTest, ChildHeldElsewhereOutlivesItsGroup) {
    auto group = newGroup(engine::sceneLayer());
    auto line = newImage(*group, "img/line.png", 10, 10);
    group->removeSelf();
    group.reset(); // the screen goes; the line bank still holds its line
    // Freeing the group has to clear the parent of a child that lives on; otherwise the two calls
    // below would follow a pointer to freed memory. With no group above it, the line's own alpha
    // of 1 is the whole product.
    EXPECT_EQ(line->parent, nullptr);
    line->removeSelf();
    EXPECT_EQ(line->effectiveAlpha(), 1);
}

TEST_F(DisplayTest, EffectiveAlphaMultipliesUpTheGroups) {
    auto outer = newGroup(engine::sceneLayer());
    auto inner = newGroup(*outer);
    auto face = newImage(*inner, "img/face.png", 10, 10);
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    face->alpha = 0.8f;
    // 0.5 * 0.5 * 0.8 = 0.2. The layer is a group like the others, so its alpha of 0 brings the
    // product to exactly 0.
    EXPECT_FLOAT_EQ(face->effectiveAlpha(), 0.2f);
    engine::sceneLayer().alpha = 0;
    EXPECT_EQ(face->effectiveAlpha(), 0);
}

// ---- What is drawn ------------------------------------------------------------

TEST_F(DisplayTest, ForEachDrawnGivesDesignSpaceBoxesInDrawingOrder) {
    auto bg = newImage(engine::backLayer(), "img/bg.jpg", 720, 1280);
    bg->x = 360;
    bg->y = 640;
    auto screen = newGroup(engine::sceneLayer());
    screen->x = 100;
    screen->y = 10;
    screen->alpha = 0.5f;
    screen->xScale = 3; // group scale is not applied to the children
    // Drawn at 100 + 20 = 120 and 10 + 30 = 40, sized 200 * 2 = 400 by 50 * 0.5 = 25. If the
    // group's scale of 3 counted, the width would be 1200.
    auto button = newImage(*screen, "img/button.png", 200, 50);
    button->x = 20;
    button->y = 30;
    button->xScale = 2;
    button->yScale = 0.5f;
    button->rotation = 15;
    auto hidden = newImage(*screen, "img/hidden.png", 10, 10);
    hidden->alpha = 0;
    auto hiddenGroup = newGroup(engine::overlayLayer());
    hiddenGroup->alpha = 0;
    // Its own alpha is 1; the group above it is what keeps it from being drawn.
    newImage(*hiddenGroup, "img/under-hidden-group.png", 10, 10);

    std::vector<engine::DrawnObject> drawn;
    // The records are copied, since the reference is good for the call alone. Their object
    // pointers stay valid here because bg and button still hold shares.
    engine::forEachDrawn([&](const engine::DrawnObject& d) { drawn.push_back(d); });

    ASSERT_EQ(drawn.size(), 2u) << "groups and objects at alpha 0 are not drawn";
    EXPECT_EQ(drawn[0].object, bg.get());
    EXPECT_EQ(drawn[1].object, button.get());
    const auto& b = drawn[1];
    EXPECT_FLOAT_EQ(b.x, 120);
    EXPECT_FLOAT_EQ(b.y, 40);
    EXPECT_FLOAT_EQ(b.width, 400);
    EXPECT_FLOAT_EQ(b.height, 25);
    EXPECT_FLOAT_EQ(b.alpha, 0.5f);
    EXPECT_FLOAT_EQ(b.rotation, 15);
}

// ---- Taps ---------------------------------------------------------------------

struct TapTest : EngineTest {
    std::vector<std::string> heard;
    engine::TapListener note(std::string what) {
        // The text is copied into the listener because the parameter is gone by the time of the
        // tap; heard is reached through the fixture.
        return [this, what] { heard.push_back(what); };
    }
    // A 100 x 100 button centred at (x, y).
    std::shared_ptr<engine::Image> button(engine::Group& g, float x, float y, const std::string& name) {
        auto b = newImage(g, "img/" + name + ".png", 100, 100);
        b->x = x;
        b->y = y;
        b->addTapListener(note(name));
        return b;
    }
};

TEST_F(TapTest, AllListenersOfTheTappedObjectRunInOrder) {
    auto box = button(engine::sceneLayer(), 360, 740, "script step");
    box->addTapListener(note("end test"));
    EXPECT_TRUE(engine::tapAt(360, 740));
    EXPECT_EQ(heard, (std::vector<std::string>{"script step", "end test"}));
}

TEST_F(TapTest, OnlyTheTopmostOfOverlappingObjectsTakesTheTap) {
    auto& layer = engine::sceneLayer();
    // The three boxes cover 50 to 150, 70 to 170 and 60 to 160 both ways, so (110, 110) lies in
    // each. The one in the back layer is made last and still loses: layer order comes before the
    // order of making.
    button(layer, 100, 100, "below");
    auto above = button(layer, 120, 120, "above");
    button(engine::backLayer(), 110, 110, "behind the scenes");

    EXPECT_TRUE(engine::tapAt(110, 110));
    EXPECT_EQ(heard, (std::vector<std::string>{"above"}));

    heard.clear();
    above->alpha = 0; // an invisible object takes no tap: the one below gets it
    EXPECT_TRUE(engine::tapAt(110, 110));
    EXPECT_EQ(heard, (std::vector<std::string>{"below"}));

    heard.clear();
    // Centred at (0, 0), it reaches to (360, 640) and so lies over the tapped point.
    newImage(layer, "img/cover.png", 720, 1280); // on top, but no listener: taps pass
    EXPECT_TRUE(engine::tapAt(110, 110));
    EXPECT_EQ(heard, (std::vector<std::string>{"below"}));
}

TEST_F(TapTest, HitBoxIsTheScaledAxisAlignedBox) {
    auto b = button(engine::overlayLayer(), 300, 300, "b");
    b->xScale = 2;     // 200 wide
    b->yScale = 0.5f;  // 50 high
    b->rotation = 45;  // ignored
    struct Row {
        float x, y;
        bool taken;
    };
    // The box runs from 200 to 400 across and from 275 to 325 down. 395 and 205 are just inside,
    // 405 just outside, and 330 and 270 miss it by 5 above and below.
    for (const Row& row : {Row{300, 300, true}, Row{395, 300, true}, Row{205, 324, true}, Row{405, 300, false},
                           Row{300, 330, false}, Row{300, 270, false}}) {
        EXPECT_EQ(engine::tapAt(row.x, row.y), row.taken) << row.x << "," << row.y;
    }
}

TEST_F(TapTest, PositionIsRelativeToTheGroupAndAlphaZeroGroupsHideTheirChildren) {
    auto screen = newGroup(engine::sceneLayer());
    screen->x = 1000;
    button(*screen, 0, 100, "moved");
    EXPECT_FALSE(engine::tapAt(0, 100));
    // The button's centre is at 1000 + 0 across. The tap at (0, 100) misses, although those are
    // the button's own coordinates within its group.
    EXPECT_TRUE(engine::tapAt(1000, 100));
    screen->alpha = 0;
    EXPECT_FALSE(engine::tapAt(1000, 100));
    EXPECT_EQ(heard, (std::vector<std::string>{"moved"}));
}

TEST_F(TapTest, AListenerMayRemoveTheObjectOrAddListeners) {
    auto box = button(engine::sceneLayer(), 50, 50, "first");
    // A shared pointer inside the listener would make the picture own itself through its
    // listeners, and it would never be freed.
    std::weak_ptr<engine::Image> watch = box;
    box->addTapListener([this, watch] {
        heard.push_back("second removes");
        auto b = watch.lock();
        // The tap runs the listeners that were there when it began, so this one is not heard,
        // while the third still is.
        b->addTapListener(note("added during the tap"));
        // The group gives up the last lasting share here, and b ends with this listener. The tap
        // itself must keep what it needs until the third listener has run; only after that is the
        // picture gone.
        b->removeSelf();
    });
    box->addTapListener(note("third still runs"));
    box.reset(); // only the group holds it now

    EXPECT_TRUE(engine::tapAt(50, 50));
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second removes", "third still runs"}));
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(engine::tapAt(50, 50));
}

TEST_F(TapTest, TapOnNothingIsNotTaken) {
    button(engine::sceneLayer(), 50, 50, "far");
    EXPECT_FALSE(engine::tapAt(600, 1200));
    EXPECT_TRUE(heard.empty());
}

} // namespace
