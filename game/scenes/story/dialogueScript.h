// The dialogue script: for each line of a node the face shown with it, the redraw
// of a saved line on resume (checkAlpha) and the tap operation (changeAlpha) that
// steps one line and saves the line position. One type serves every node of both
// chapters; a script is a row of data: its module name, its node's line bank and
// its speaker table in the compact form "10x2 13x2 16" (face 10 on two lines in a
// row, face 13 on two, face 16 on one).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loadSettings.h"
#include "scenes/story/lineBank.h"

namespace game {

struct ScriptRow {
    std::string module;   // "scenes.partOne.instrOne"
    std::string bank;     // the node's line bank: "scenes.text.TextOne"
    std::string speakers; // the face of every line 1 to L, compact
};

// "10x2 13 7x3" -> 10 10 13 7 7 7. Nothing for a table that is not a list of
// faces 1 to 18, each with an optional count of one or more.
std::optional<std::vector<int>> parseSpeakers(std::string_view compact);

// What a tap changes from line k - 1 to line k (k from 2 to L).
enum class Step { SpeakerChange, PortraitChange, NoChange };
Step stepKind(const std::vector<int>& faces, int k);

using SpeakerTable = std::shared_ptr<const std::vector<int>>;

struct DialogueScript {
    // The module load: takes the node's bank, which the node has just loaded, so
    // node and script share one set of line slots; then reads its own record copy.
    DialogueScript(const ScriptRow& row, SpeakerTable faces);

    // Redraws line n (line L when n is beyond it) with its portrait and name at
    // once and its words fading in. Hides nothing: the screen is freshly built.
    void checkAlpha(int n);
    // The tap operation of the node's click box: one tap step, then advanceCount.
    void changeAlpha();

    int lineCount() const { return static_cast<int>(faces->size()); }
    int faceOf(int line) const { return (*faces)[line - 1]; }
    int nameOf(int line) const;

    const ScriptRow row;
    const SpeakerTable faces;
    std::shared_ptr<LineBank> bank;
    RecordCopy copy;

private:
    void advanceCount(); // the script's only write: `count` + 1, then read back
};

// Parses every row's table once and defines each script as a module under its
// row's name. A table that does not parse is reported on the console and gives a
// script of no lines. The rows must outlive the registration.
void defineScripts(const std::vector<ScriptRow>& rows);

} // namespace game
