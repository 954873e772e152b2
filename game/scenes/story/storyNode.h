// The story node: one scene type for all 64 nodes of both chapters, driven by
// one row of node parameters. A node builds its screen (back button, cast, choice buttons parked
// off-screen, click box, its bank's lines), starts or resumes its lines, lets its
// dialogue script step them on every tap, ends at its end bound with its choice
// buttons or its automatic advance, and goes back to the menu by its back button.
//
// The screen reads top to bottom as the player meets it: build, show, showNovel,
// onBox, the taps (script step, then checkEnd), the exits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/scene.h"
#include "loadSettings.h"
#include "nodeNames.h"
#include "scenes/story/dialogueScript.h"
#include "scenes/story/lineBank.h"

namespace game {

// How a node ends once `count` exceeds its end bound.
enum class EndKind {
    Choice, // its buttons come onto the screen
    Auto,   // it goes on by itself to its next node
    Final,  // its buttons come onto the screen and all lead back to the menu
};

// Where the end test puts the choice buttons, in their creation order.
enum class Places {
    Two,                // (450, 896), (450, 1024)
    TwoLowered,         // (450, 928), (450, 1056)
    Three,              // (450, 896), (450, 1024), (450, 1152)
    ThreeMiddleWaiting, // first (450, 896), second (450, 1152); the third waits hidden at (450, 1024)
    Six,                // two columns: (180, 1088), (540, 1152), (180, 960), (540, 1024), (180, 832), (540, 896)
    Own,                // the row's own places
};

// Whether the backdrop picks the background anew, and when.
enum class Refresh { None, OnExit, AtBuild };

struct Place {
    float x = 0, y = 0;
};

struct ChoiceButton {
    std::string picture; // "b1": "img/buttons/<folder>/b1.png"
    std::string handler; // "onSlTwoBtn" .. "onSlSevenBtn", or "onBackBtn" (the final node)
    int target = 0;      // the node it leads to; none for "onBackBtn"
};

// One node of the story. Nodes differ in nothing else.
struct NodeRow {
    int node = 0;
    std::string bank;  // the line bank's module: "scenes.text.TextOne"
    int bankParts = 0; // 0: createAllText; otherwise its build parts subOne .. in order
    std::string script; // the dialogue script's module: "scenes.partOne.instrOne"
    int lines = 0;      // L
    int endBound = 0;   // T: the node ends once `count` exceeds it (L or L + 1)
    EndKind kind = EndKind::Choice;
    std::vector<ChoiceButton> buttons{}; // in creation order
    Places places = Places::Two;
    std::vector<Place> ownPlaces{}; // Places::Own only
    int next = 0;                 // EndKind::Auto only
    double exitFade = 600;        // ms, the fade of a forward exit
    Refresh refresh = Refresh::None;
    int firstFace = 0, firstName = 0; // shown with line 1 on a fresh start
    bool tallerText = false;          // createBSubjects instead of createSubjects
    bool entryNode = false; // showNovel at "did", both click-box listeners at build, box on at once 2000 ms later
    bool earlyEnd = false;  // showNovel runs the end test before it shows or redraws a line
    bool ads = false;       // starts the advertising service at build, asks for a rewarded video at "did"
    bool hideOnBack = false; // the back button hides the whole screen at once
};

// The words of the node tables' yes / no columns.
namespace columns {
constexpr bool yes = true, no = false;
constexpr bool ordinary = false, taller = true; // the text background: createSubjects or createBSubjects
constexpr bool keep = false, hide = true;       // what the back button does to the screen
constexpr double none = 0;                      // the exit fade of a node that makes no forward exit
} // namespace columns

// One row of a chapter's node table, in the order of its columns; the bank and
// the script are named within the node's chapter's folders. `own` gives the
// places of a row whose places are Places::Own.
NodeRow nodeRow(int node, const std::string& bank, int parts,
                const std::string& script, int lines, int endBound, EndKind kind, int next,
                const std::vector<ChoiceButton>& buttons, Places places, double exitFade, Refresh refresh, int face,
                int name, bool tallerText, bool entryNode, bool earlyEnd, bool ads, bool hideOnBack,
                std::vector<Place> own = {});

// The folder of the choice-button pictures under "img/buttons/", by chapter and language.
std::string buttonFolder(int node, bool russian);
// The handler names a choice button may carry.
const std::vector<std::string>& choiceHandlers();
// Where the end test puts each button of the row, in creation order (for the
// waiting middle button of ThreeMiddleWaiting: the place where it waits).
std::vector<Place> revealPlaces(const NodeRow& row);

struct StoryNode : engine::Scene {
    // The module load: the backdrop and the cast, then the line bank and the
    // dialogue script (both read the record now), then the node's own copy.
    explicit StoryNode(const NodeRow& row);

    void create(engine::Group& view) override;
    void show(engine::Phase phase) override;

    void showNovel();
    void onBox();
    // Every tap on the story area, after the script's step: the end test, then the
    // next line readied.
    void onLineTap();
    void checkEnd();
    void onBackBtn();
    // The unfold belongs to the backdrop, which outlives every node: it runs even
    // when the menu has already discarded this hidden node.
    static void onTimer();
    // Every choice button's handler, by its creation index; the row keeps the
    // handler's name (onSlTwoBtn .. onSlSevenBtn, or onBackBtn).
    void onChoice(std::size_t button);

    const NodeRow& row;
    std::shared_ptr<LineBank> bank;
    std::shared_ptr<DialogueScript> script;
    RecordCopy copy;

    std::shared_ptr<engine::Image> backButton, clickBox;
    std::vector<std::shared_ptr<engine::Image>> buttons;

private:
    bool ours() const { return copy.record.part == row.node; }
    void exitTo(int target);
    // What showNovel brings in, and what the next tap shows, asked of the engine
    // ahead of the frames that show them.
    void prefetchFirstLine();
    void prefetchLine(int n);
    void revealButtons();
    void switchOffClickBox();

    bool ended = false; // the end test has ended the node in this visit
    bool left = false;  // an exit (forward or back) has been taken; there is at most one
};

// Registers each row's node as a scene under its name. The rows must outlive the
// registration (they are the chapters' static tables).
void defineNodes(const std::vector<NodeRow>& rows);

} // namespace game
