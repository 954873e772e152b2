// The story node: its screen, its start and resume, its end test, its exits.
#include "scenes/story/storyNode.h"

#include <algorithm>

#include "animation.h"
#include "config.h"
#include "engine/ads.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/platform.h"
#include "scenes/controls.h"
#include "scenes/createSubj.h"
#include "tween.h"

namespace game {

namespace {

// ---- Layout and timing --------------------------------------------------------

constexpr float kCx = config::kCentreX, kCy = config::kCentreY; // 360, 640

constexpr Place kBackPlace{120, 80};
constexpr float kBackWidth = 180, kBackHeight = 86;
// The click box covers the story area, the whole width below the top 200 units.
constexpr Place kClickBoxPlace{kCx, kCy + 100}; // (360, 740)
constexpr float kClickBoxWidth = config::kWidth, kClickBoxHeight = config::kHeight - 200;
// Three times the centre: off-screen on any screen shape, so a parked button
// cannot be tapped though it is drawn at alpha 1.
constexpr Place kParking{3 * kCx, 3 * kCy}; // (1080, 1920)

constexpr double kFadeMs = 800;
constexpr double kEndTestAfterBuildMs = 1800;
constexpr double kShowNovelAfterDidMs = 400;
constexpr double kBoxAfterShowMs = 800, kEntryBoxAfterShowMs = 2000;
constexpr double kMenuFadeMs = 1800;
constexpr double kUnfoldAfterBackMs = 2800, kEntryUnfoldAfterBackMs = 2000;

constexpr const char* kMenuScene = "scenes.menu";

} // namespace

NodeRow nodeRow(int node, const std::string& bank, int parts,
                const std::string& script, int lines, int endBound, EndKind kind, int next,
                const std::vector<ChoiceButton>& buttons, Places places, double exitFade, Refresh refresh, int face,
                int name, bool tallerText, bool entryNode, bool earlyEnd, bool ads, bool hideOnBack,
                std::vector<Place> own) {
    return {.node = node,
            .bank = bankModule(node, bank),
            .bankParts = parts,
            .script = scriptModule(node, script),
            .lines = lines,
            .endBound = endBound,
            .kind = kind,
            .buttons = buttons,
            .places = places,
            .ownPlaces = std::move(own),
            .next = next,
            .exitFade = exitFade,
            .refresh = refresh,
            .firstFace = face,
            .firstName = name,
            .tallerText = tallerText,
            .entryNode = entryNode,
            .earlyEnd = earlyEnd,
            .ads = ads,
            .hideOnBack = hideOnBack};
}

std::string buttonFolder(int node, bool russian) {
    const char* chapter = node <= kLastNodeOfChapterOne ? "G1" : "G2";
    return std::string(russian ? "buttons" : "buttonsEn") + chapter;
}

const std::vector<std::string>& choiceHandlers() {
    static const std::vector<std::string> names{"onSlTwoBtn",  "onSlThreeBtn", "onSlFourBtn", "onSlFiveBtn",
                                                "onSlSixBtn",  "onSlSevenBtn", "onBackBtn"};
    return names;
}

std::vector<Place> revealPlaces(const NodeRow& row) {
    // x 450 is the centre's x plus 90; the y values are 1.3 to 1.8 (and 1.45,
    // 1.65) times the centre's y; the six-button columns stand at a half and one
    // and a half times the centre's x.
    const float x = kCx + 90, left = kCx / 2, right = kCx * 3 / 2;
    switch (row.places) {
    case Places::Two: return {{x, kCy * 1.4f}, {x, kCy * 1.6f}};
    case Places::TwoLowered: return {{x, kCy * 1.45f}, {x, kCy * 1.65f}};
    case Places::Three: return {{x, kCy * 1.4f}, {x, kCy * 1.6f}, {x, kCy * 1.8f}};
    case Places::ThreeMiddleWaiting: return {{x, kCy * 1.4f}, {x, kCy * 1.8f}, {x, kCy * 1.6f}};
    case Places::Six:
        return {{left, kCy * 1.7f}, {right, kCy * 1.8f}, {left, kCy * 1.5f},
                {right, kCy * 1.6f}, {left, kCy * 1.3f}, {right, kCy * 1.4f}};
    case Places::Own: return row.ownPlaces;
    }
    return {};
}

// ---- Load -----------------------------------------------------------------------

namespace {
// The bank is loaded before the script, which takes that same loaded bank.
std::shared_ptr<LineBank> loadBankAfterShell(const NodeRow& row) {
    backdrop();
    cast();
    return engine::require<LineBank>(row.bank);
}
} // namespace

StoryNode::StoryNode(const NodeRow& nodeRow)
    : row(nodeRow), bank(loadBankAfterShell(nodeRow)), script(engine::require<DialogueScript>(nodeRow.script)) {}

// ---- Build ----------------------------------------------------------------------

void StoryNode::create(engine::Group& group) {
    if (row.refresh == Refresh::AtBuild) backdrop().createBackground();

    // Russian whenever langRu is 1, whatever langEn holds.
    const bool russian = copy.record.langRu == 1;

    backButton = hiddenPicture(group, russian ? "img/buttons/backRU.png" : "img/buttons/back.png", kBackWidth,
                               kBackHeight, kBackPlace.x, kBackPlace.y);

    if (row.tallerText) cast().createBSubjects(group);
    else cast().createSubjects(group);

    const bool six = row.buttons.size() == 6;
    const float width = six ? 420 : 540, height = six ? 90 : 100;
    const std::string folder = "img/buttons/" + buttonFolder(row.node, russian) + "/";
    const auto places = revealPlaces(row);
    buttons.clear();
    for (std::size_t i = 0; i < row.buttons.size(); ++i) {
        auto button = engine::newImage(group, folder + row.buttons[i].picture + ".png", width, height);
        const bool waits = row.places == Places::ThreeMiddleWaiting && i == 2 && i < places.size();
        button->x = waits ? places[i].x : kParking.x;
        button->y = waits ? places[i].y : kParking.y;
        button->alpha = waits ? 0 : 1;
        buttons.push_back(std::move(button));
    }

    clickBox = hiddenPicture(group, "img/backgrounds/clickBox.png", kClickBoxWidth, kClickBoxHeight, kClickBoxPlace.x,
                             kClickBoxPlace.y);

    // After the click box, so that the lines lie on top of it.
    if (bank && script) bank->reportLineCountAgainst(script->lineCount(), row.node);
    if (bank) {
        if (row.bankParts == 0) bank->createAllText(group);
        for (int k = 1; k <= row.bankParts; ++k) bank->buildPart(k, group);
    }

    if (row.ads) engine::ads::init(Backdrop::adListener, engine::ads::appKeySetting(), true);

    // A node that the record does not name takes no step on its story area.
    if (ours()) {
        if (script) clickBox->addTapListener([step = script] { step->changeAlpha(); });
        if (row.entryNode) clickBox->addTapListener(onTap(*this, &StoryNode::onLineTap));
    }
    engine::after(kEndTestAfterBuildMs, weak_from_this(), [this] { checkEnd(); });
    prefetchFirstLine();
}

// The first frames of showNovel's fades find their pictures decoded and their words
// laid out: the back button, the frame and text background, and the line it shows
// with its face and name (line 1 on a fresh start, else the line the script
// redraws), and the click box that onBox brings in after them. Nothing else of the
// cast: a picture is decoded once it is about to be seen.
void StoryNode::prefetchFirstLine() {
    engine::prefetch(*backButton);
    cast().prefetchBg();
    if (!ours()) return;
    engine::prefetch(*clickBox);
    const int c = copy.record.count;
    if (c <= 1) {
        cast().prefetchSpeaker(row.firstFace, row.firstName);
        if (auto line = bank ? bank->line(1) : nullptr) engine::prefetch(*line);
        return;
    }
    if (script) prefetchLine(std::min(c - 1, script->lineCount()));
}

void StoryNode::prefetchLine(int n) {
    if (!script || n < 1 || n > script->lineCount()) return;
    cast().prefetchSpeaker(script->faceOf(n), script->nameOf(n));
    if (auto line = bank ? bank->line(n) : nullptr) engine::prefetch(*line);
}

// ---- Show -----------------------------------------------------------------------

void StoryNode::show(engine::Phase phase) {
    if (phase != engine::Phase::Did) return;
    if (row.ads) engine::ads::show("rewardedVideo");

    if (row.entryNode) showNovel();
    else engine::after(kShowNovelAfterDidMs, weak_from_this(), [this] { showNovel(); });

    backButton->addTapListener(onTap(*this, &StoryNode::onBackBtn));
    // The script's step was put on the click box at build, so every tap steps the
    // line first and then runs the end test, which sees the position just written.
    if (!row.entryNode) clickBox->addTapListener(onTap(*this, &StoryNode::onLineTap));
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->addTapListener([owner = weak_from_this(), this, i] {
            if (auto alive = owner.lock()) onChoice(i);
        });
}

void StoryNode::showNovel() {
    Tween(kFadeMs).toAlpha(1).on(backButton);
    cast().showBg();
    if (!ours()) return;

    if (row.earlyEnd) {
        checkEnd(); // reads the record again into the copy
        if (left) return;
    }
    const int c = copy.record.count;
    const double boxDelay = row.entryNode ? kEntryBoxAfterShowMs : kBoxAfterShowMs;
    if (c <= 1) {
        cast().showSlowFace(row.firstFace);
        cast().showSlowName(row.firstName);
        if (bank) bank->enterWords(1);
        engine::after(boxDelay, weak_from_this(), [this] { onBox(); });
        return;
    }
    // The line before the saved position is the one that was on screen when the
    // node was left.
    if (script) script->checkAlpha(c - 1);
    if (c <= row.endBound) engine::after(boxDelay, weak_from_this(), [this] { onBox(); });
}

void StoryNode::onBox() {
    if (ended) return; // nothing turns the click box on again once the node has ended
    if (row.entryNode) clickBox->alpha = 1;
    else Tween(kFadeMs).toAlpha(1).on(clickBox);
}

// ---- The taps -------------------------------------------------------------------

void StoryNode::onLineTap() {
    checkEnd();
    // The next tap shows line `count` (the one just written) with its face and name.
    if (!ended && !left) prefetchLine(copy.record.count);
}

// ---- The end test ---------------------------------------------------------------

void StoryNode::checkEnd() {
    // The script has just written the record on a tap; the node's copy is older.
    copy.read();
    engine::console::print(std::to_string(copy.record.count));
    if (!ours() || copy.record.count <= row.endBound) return;

    switchOffClickBox();
    ended = true;
    if (row.kind == EndKind::Auto) exitTo(row.next);
    else revealButtons();
}

void StoryNode::switchOffClickBox() {
    // Tweens are never cancelled, and onBox's fade-in may still be running: a
    // tween started later writes later, so holding alpha 0 for a fade's length
    // keeps the click box off (and off the buttons beneath it) for good.
    clickBox->alpha = 0;
    Tween(kFadeMs).toAlpha(0).on(clickBox);
}

void StoryNode::revealButtons() {
    const auto places = revealPlaces(row);
    for (std::size_t i = 0; i < buttons.size() && i < places.size(); ++i) {
        if (row.places == Places::ThreeMiddleWaiting && i == 2) {
            buttons[i]->alpha = 1;
            continue;
        }
        buttons[i]->x = places[i].x;
        buttons[i]->y = places[i].y;
    }
}

// ---- Exits ----------------------------------------------------------------------

void StoryNode::onChoice(std::size_t button) {
    const ChoiceButton& choice = row.buttons[button];
    if (choice.handler == "onBackBtn") onBackBtn();
    else exitTo(choice.target);
}

void StoryNode::exitTo(int target) {
    if (left) return;
    left = true;
    auto keep = shared_from_this(); // discarding our own scene must not end this call
    // The record first: the next node, its bank and its script read it while they
    // are loaded, as the change starts.
    copy.moveTo(target);
    engine::gotoScene(nodeScene(target), row.exitFade);
    engine::removeScene(nodeScene(row.node));
    engine::unloadModule(row.script);
    engine::unloadModule(row.bank);
    // After the move step: the backdrop reads the new node from the record itself.
    if (row.refresh == Refresh::OnExit) backdrop().createBackground();
}

void StoryNode::onBackBtn() {
    if (left) return;
    left = true;
    if (row.hideOnBack && view) view->alpha = 0;
    // Nothing is written: the menu's play button resumes this node at this line.
    engine::gotoScene(kMenuScene, kMenuFadeMs);
    engine::unloadModule(row.script);
    engine::unloadModule(row.bank);
    backdrop().openPaper();
    engine::after(row.entryNode ? kEntryUnfoldAfterBackMs : kUnfoldAfterBackMs, &StoryNode::onTimer);
}

void StoryNode::onTimer() { backdrop().playOpen(); }

void defineNodes(const std::vector<NodeRow>& rows) {
    for (const auto& row : rows)
        engine::registerScene(nodeScene(row.node), [&row] { return std::make_shared<StoryNode>(row); });
}

} // namespace game
