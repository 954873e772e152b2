// The cast, module "scenes.createSubj": who speaks a line. Builds the frame, all
// eighteen portraits, the text background and the six names hidden into a node's
// screen, so that a change of speaker only sets alphas and loads nothing.
#include "scenes/createSubj.h"

#include "config.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "tween.h"

namespace game {

namespace {

// The arrays `faces` and `names` in the header have these same sizes written out as 18 and 6;
// change both places together, since build fills the arrays by these counts.
constexpr int kFaces = 18, kNames = 6;
constexpr double kSlowMs = 800;

// Portrait group g (1..6) speaks under this name index.
constexpr std::array<int, 6> kNameOfGroup{2, 6, 3, 4, 1, 5};

// Name n stands at position n - 1. Both tables must keep the same order, because kNameOfGroup and
// the callers' numbers point into either one.
const std::array<std::string, kNames> kEnglish{"Doni", "Alex", "Muni", "Den", "Wil", "Julie"};
const std::array<std::string, kNames> kRussian{"Дони", "Алекс", "Муни", "Дэн", "Уил", "Жули"};

// Faces and names count from 1; these two checks guard the array lookups that subtract 1.
bool isFace(int f) { return f >= 1 && f <= kFaces; }
bool isName(int n) { return n >= 1 && n <= kNames; }

void fadeIn(engine::DisplayObject* object) {
    // Null comes from an index out of range or a call before the first build, and is skipped.
    if (object) Tween(kSlowMs).toAlpha(1).on(object->shared_from_this());
}

template <class T>
std::shared_ptr<T> hidden(std::shared_ptr<T> object, float x, float y) {
    object->x = x;
    object->y = y;
    object->alpha = 0;
    return object;
}

} // namespace

// Three faces in a row share a group: face 7 gives (7 - 1) / 3 = 2, and the entry there is name 3.
int nameOfFace(int face) { return isFace(face) ? kNameOfGroup[static_cast<std::size_t>((face - 1) / 3)] : 0; }

std::string facePicture(int face) {
    if (!isFace(face)) return {};
    // Whole-number division rounds up here: face 7 gives group 9 / 3 = 3 and variant 7 - 6 = 1, so
    // "3-1.png".
    int group = (face + 2) / 3;
    int variant = face - 3 * (group - 1);
    return "img/subjects/" + std::to_string(group) + "-" + std::to_string(variant) + ".png";
}

const std::string& speakerName(int name, const Record& record) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    if (!isName(name)) return none;
    const auto& names = record.langRu == 1 ? kRussian : kEnglish;
    return names[static_cast<std::size_t>(name - 1)];
}

// ---- Build ----------------------------------------------------------------------

void Cast::createSubjects(engine::Group& group) { build(group, false); }
void Cast::createBSubjects(engine::Group& group) { build(group, true); }

// In this order, each above the one before: frame, faces 1..18, text background,
// names 1..6.
void Cast::build(engine::Group& group, bool taller) {
    // Must come before the names are made: their language is picked once, below, and a later
    // change shows only at the next build.
    copy.read();
    const float cx = config::kCentreX, cy = config::kCentreY;

    frame = hidden(engine::newImage(group, "img/backgrounds/ramaT5.png", 580, 529), cx + 90, cy - 220);
    // All portraits lie on one spot, so two left visible would overlap, the higher number on top.
    for (int f = 1; f <= kFaces; ++f)
        faces[static_cast<std::size_t>(f - 1)] = hidden(engine::newImage(group, facePicture(f), 363, 423), 450, 320);
    // The taller one is 50 higher and its centre 20 lower, so it reaches 45 further down and only
    // 5 further up.
    textBackground = taller ? hidden(engine::newImage(group, "img/backgrounds/bgText.png", 640, 650), cx + 50, cy + 20)
                            : hidden(engine::newImage(group, "img/backgrounds/bgText.png", 640, 600), cx + 50, cy);

    engine::TextStyle style;
    style.bold = true;
    style.size = 52;
    style.boxWidth = config::kWidth / 2.2f;
    style.boxHeight = 90;
    style.align = engine::Align::Center;
    style.color = engine::Color{0, 0, 0};
    for (int n = 1; n <= kNames; ++n)
        names[static_cast<std::size_t>(n - 1)] =
            hidden(engine::newText(group, speakerName(n, copy.record), 0, 0, style), cx + 10, 530);
}

// ---- Show and hide --------------------------------------------------------------

engine::Image* Cast::face(int f) const { return isFace(f) ? faces[static_cast<std::size_t>(f - 1)].get() : nullptr; }
engine::Text* Cast::name(int n) const { return isName(n) ? names[static_cast<std::size_t>(n - 1)].get() : nullptr; }

void Cast::showBg() {
    fadeIn(textBackground.get());
    fadeIn(frame.get());
}

void Cast::showSlowFace(int f) { fadeIn(face(f)); }
void Cast::showSlowName(int n) { fadeIn(name(n)); }

// Shows this face alone and hides no other: the caller hides the previous speaker's face and name.
void Cast::showFace(int f) {
    if (auto* p = face(f)) p->alpha = 1;
}
void Cast::hideFace(int f) {
    if (auto* p = face(f)) p->alpha = 0;
}
void Cast::showName(int n) {
    if (auto* p = name(n)) p->alpha = 1;
}
void Cast::hideName(int n) {
    if (auto* p = name(n)) p->alpha = 0;
}

void Cast::prefetchBg() const {
    if (textBackground) engine::prefetch(*textBackground);
    if (frame) engine::prefetch(*frame);
}

void Cast::prefetchSpeaker(int f, int n) const {
    // Face and name are checked separately, so a bad number for one still readies the other.
    if (auto* p = face(f)) engine::prefetch(*p);
    if (auto* p = name(n)) engine::prefetch(*p);
}

// The string must match the one registerAll defines the module under.
Cast& cast() { return *engine::require<Cast>("scenes.createSubj"); }

} // namespace game
