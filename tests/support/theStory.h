// The story's 64 nodes as the player meets them, one row per node, written out
// from the story's own node tables and kept apart from the game's rows: a slip in
// a game row (a bound, a picture, a target, a fade) fails the tests that read
// this table instead of agreeing with itself.
#pragma once

#include <string>
#include <vector>

namespace story_testing {

enum class Ends { Choice, Advance, Final };
// Whether the node has the backdrop pick the background anew: never, after the
// move step of every forward exit, or first thing at its build.
enum class Background { Kept, OnExit, AtBuild };

struct ButtonFacts {
    std::string en, ru;  // the picture in each language's button folder
    std::string handler; // "onSlTwoBtn" .. "onSlSevenBtn", or "onBackBtn"
    int target;          // the node it leads to; 0: back to the menu
};

struct PlaceFacts {
    float x, y;
};

struct NodeFacts {
    int node;
    std::string scene, bank;
    int parts; // 0: built whole with createAllText; else its build parts subOne ..
    std::string script;
    std::string speakers; // the face of every line 1 to L: "10x2 13" is 10, 10, 13
    int lines, endBound;
    Ends ends;
    int next; // the node an automatic advance goes on to
    std::vector<ButtonFacts> buttons; // in creation order
    std::vector<PlaceFacts> places;   // where each button stands once the node has ended
    float buttonWidth, buttonHeight;
    bool waitingMiddle; // the third button waits hidden in its place (nodes 2 and 3)
    double exitFade;    // ms; 0 for the ending, which makes no forward exit
    Background background;
    std::string word; // the background of the node's range: "One" .. "Eight"
    int face;         // shown with line 1 on a fresh entry, with its friend's name
    std::string name;
    bool taller;      // createBSubjects: the taller text background
    bool entry;       // showNovel at "did", the click box on at once 2000 ms later
    bool earlyEnd;    // showNovel runs the end test first
    bool ads;         // starts the advertising service, asks for a rewarded video
    bool hidesOnBack; // the back button hides the whole screen at once
    double unfold;    // ms from the back button's tap to the paper's unfolding
};

const std::vector<NodeFacts>& theStory();
const NodeFacts& facts(int node); // nodes 1 to 64

} // namespace story_testing
