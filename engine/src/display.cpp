// Display objects and the stage: the group tree drawn back to front, the three
// layers (behind the scenes, the scenes, above them), taps and the walk that the
// renderer draws from.
//
// A position is relative to the group's x/y (groups normally stand at 0,0); group
// scale and rotation are not applied to the children. Effective alpha multiplies
// down the tree, and a subtree at alpha 0 is neither drawn nor tapped.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core_internal.h"
#include "engine/clock.h"
#include "engine/display.h"
#include "engine/scene.h"

namespace engine {

// ---- Objects ------------------------------------------------------------------

void DisplayObject::removeSelf() {
    if (!parent) return;
    auto keep = weak_from_this().lock(); // the group may hold the last reference
    auto& siblings = parent->children;
    parent = nullptr;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it != siblings.end()) siblings.erase(it);
}

void DisplayObject::toFront() {
    if (!parent) return;
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

float DisplayObject::effectiveAlpha() const {
    float a = alpha;
    for (const Group* g = parent; g; g = g->parent) a *= g->alpha;
    return a;
}

Group::~Group() {
    for (auto& child : children)
        if (child && child->parent == this) child->parent = nullptr;
}

void Group::insert(std::shared_ptr<DisplayObject> child) {
    if (!child) return;
    // A group cannot go inside itself or inside one of its own children.
    for (const Group* g = this; g; g = g->parent)
        if (g == child.get()) return;
    child->removeSelf();
    child->parent = this;
    children.push_back(std::move(child));
}

// ---- Sprites ------------------------------------------------------------------

namespace {

int sequenceLength(const Sequence& s) { return s.frames.empty() ? std::max(1, s.count) : static_cast<int>(s.frames.size()); }

int sequenceFrame(const Sequence& s, int i) { return s.frames.empty() ? s.start + i : s.frames[static_cast<std::size_t>(i)]; }

} // namespace

void Sprite::setSequence(const std::string& name) {
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        if (sequences[i].name != name) continue;
        current = i;
        chosen = true;
        playing = false;
        frame = sequenceFrame(sequences[i], 0);
        return;
    }
}

void Sprite::play() {
    if (!chosen || current >= sequences.size()) { // none chosen yet: the first
        current = 0;
        chosen = !sequences.empty();
    }
    if (!chosen) return;
    // A sequence always starts from its first frame, whatever frame was shown before.
    frame = sequenceFrame(sequences[current], 0);
    startedAt = now();
    playing = true;
    if (auto self = weak_from_this().lock()) detail::watchSprite(std::static_pointer_cast<Sprite>(self));
}

void Sprite::update(double nowMs) {
    if (!playing) return;
    if (current >= sequences.size()) { // its sequences were replaced under it: it stops where it is
        playing = chosen = false;
        return;
    }
    const Sequence& s = sequences[current];
    const int n = sequenceLength(s);
    const double elapsed = nowMs - startedAt;
    if (s.time <= 0) {
        frame = sequenceFrame(s, n - 1);
        playing = s.loopCount == 0 ? playing : false;
        return;
    }
    // Frame i of n shows during [i*time/n, (i+1)*time/n); the small allowance keeps
    // a frame boundary computed in milliseconds from falling a rounding error short.
    const double step = std::floor(elapsed * n / s.time + 1e-9);
    if (s.loopCount > 0 && step >= static_cast<double>(n) * s.loopCount) {
        frame = sequenceFrame(s, n - 1); // played out: stays on the last frame
        playing = false;
        return;
    }
    const auto i = static_cast<long long>(std::max(0.0, step)) % n;
    frame = sequenceFrame(s, static_cast<int>(i));
}

// ---- Construction -------------------------------------------------------------

std::shared_ptr<Group> newGroup(Group& parent) {
    auto g = std::make_shared<Group>();
    parent.insert(g);
    return g;
}

std::shared_ptr<Image> newImage(Group& parent, const std::string& path, float width, float height) {
    auto img = std::make_shared<Image>();
    img->path = path;
    img->width = width;
    img->height = height;
    detail::pictureNamed(path);
    parent.insert(img);
    return img;
}

std::shared_ptr<Text> newText(Group& parent, const std::string& words, float x, float y, const TextStyle& style) {
    auto t = std::make_shared<Text>();
    t->words = words;
    t->style = style;
    t->x = x;
    t->y = y;
    // The box is the drawn size; without one the words are measured as they will be
    // drawn, so that the text can be tapped and told where it stands.
    t->width = style.boxWidth;
    t->height = style.boxHeight;
    if (!(style.boxWidth > 0 && style.boxHeight > 0))
        if (auto size = detail::measureText(words, style)) {
            if (!(style.boxWidth > 0)) t->width = size->width;
            if (!(style.boxHeight > 0)) t->height = size->height;
        }
    parent.insert(t);
    return t;
}

std::shared_ptr<const ImageSheet> newImageSheet(const std::string& path, int frameWidth, int frameHeight,
                                                int frameCount) {
    auto sheet = std::make_shared<ImageSheet>();
    sheet->path = path;
    sheet->frameWidth = frameWidth;
    sheet->frameHeight = frameHeight;
    sheet->frameCount = frameCount;
    detail::pictureNamed(path);
    return sheet;
}

std::shared_ptr<Sprite> newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet,
                                  std::vector<Sequence> sequences) {
    auto s = std::make_shared<Sprite>();
    if (sheet) {
        s->width = static_cast<float>(sheet->frameWidth);
        s->height = static_cast<float>(sheet->frameHeight);
    }
    s->sheet = std::move(sheet);
    s->sequences = std::move(sequences);
    s->frame = 1;
    parent.insert(s);
    detail::watchSprite(s);
    return s;
}

// ---- The stage ----------------------------------------------------------------

namespace {

struct Stage {
    std::shared_ptr<Group> root = std::make_shared<Group>();
    std::shared_ptr<Group> back = std::make_shared<Group>();
    std::shared_ptr<Group> scenes = std::make_shared<Group>();
    std::shared_ptr<Group> overlay = std::make_shared<Group>();
    Stage() {
        root->insert(back);
        root->insert(scenes);
        root->insert(overlay);
    }
};

Stage& theStage() {
    static Stage s;
    return s;
}

void clearGroup(Group& g) {
    for (auto& child : g.children)
        if (child) child->parent = nullptr;
    g.children.clear();
}

void resetPlacement(DisplayObject& o) {
    o.x = o.y = 0;
    o.xScale = o.yScale = 1;
    o.rotation = 0;
    o.alpha = 1;
    o.tapListeners.clear();
}

bool isBoxHit(const DisplayObject& o, float ox, float oy, float x, float y) {
    const float cx = ox + o.x, cy = oy + o.y;
    const float halfW = std::fabs(o.width * o.xScale) / 2, halfH = std::fabs(o.height * o.yScale) / 2;
    return std::fabs(x - cx) <= halfW && std::fabs(y - cy) <= halfH;
}

// Top down: the last child first. Answers the object that takes the tap, if any.
DisplayObject* findTapped(const Group& g, float ox, float oy, float parentAlpha, float x, float y, bool blockScenes) {
    if (blockScenes && &g == theStage().scenes.get()) return nullptr;
    for (auto it = g.children.rbegin(); it != g.children.rend(); ++it) {
        DisplayObject& o = **it;
        const float a = parentAlpha * o.alpha;
        if (!(a > 0)) continue;
        if (o.kind == Kind::Group) {
            if (auto* hit = findTapped(static_cast<const Group&>(o), ox + o.x, oy + o.y, a, x, y, blockScenes))
                return hit;
            continue;
        }
        if (!o.tapListeners.empty() && isBoxHit(o, ox, oy, x, y)) return &o;
    }
    return nullptr;
}

void walkDrawn(const Group& g, float ox, float oy, float parentAlpha,
               const std::function<void(const DrawnObject&)>& visit) {
    // By index: a visitor that changes the tree must not leave the walk on a freed child.
    for (std::size_t i = 0; i < g.children.size(); ++i) {
        const DisplayObject& o = *g.children[i];
        const float a = parentAlpha * o.alpha;
        if (!(a > 0)) continue;
        if (o.kind == Kind::Group) {
            walkDrawn(static_cast<const Group&>(o), ox + o.x, oy + o.y, a, visit);
            continue;
        }
        visit(DrawnObject{&o, ox + o.x, oy + o.y, o.width * o.xScale, o.height * o.yScale, a, o.rotation});
    }
}

} // namespace

Group& stage() { return *theStage().root; }
Group& backLayer() { return *theStage().back; }
Group& sceneLayer() { return *theStage().scenes; }
Group& overlayLayer() { return *theStage().overlay; }

bool tapAt(float x, float y) {
    Group& root = stage();
    if (!(root.alpha > 0)) return false;
    DisplayObject* hit = findTapped(root, root.x, root.y, root.alpha, x, y, isChangingScene());
    if (!hit) return false;
    // Copies first: a listener may add listeners, or remove (and free) the object.
    auto keep = hit->weak_from_this().lock();
    auto listeners = hit->tapListeners;
    for (auto& fn : listeners)
        if (fn) fn();
    return true;
}

void forEachDrawn(const std::function<void(const DrawnObject&)>& visit) {
    const Group& root = stage();
    if (!(root.alpha > 0)) return;
    walkDrawn(root, root.x, root.y, root.alpha, visit);
}

void resetStage() {
    Stage& s = theStage();
    for (Group* layer : {s.back.get(), s.scenes.get(), s.overlay.get()}) {
        clearGroup(*layer);
        resetPlacement(*layer);
    }
    resetPlacement(*s.root);
    // The root holds exactly the three layers again, back to front.
    clearGroup(*s.root);
    s.root->insert(s.back);
    s.root->insert(s.scenes);
    s.root->insert(s.overlay);
}

} // namespace engine
