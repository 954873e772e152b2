// Display objects: pictures, texts, sprites and groups, drawn back to front in the
// 720 x 1280 design space. A position is the centre of the object; width and height
// are the drawn size. Objects are shared: a group owns its children, and anyone else
// (a cast, a line bank, a running tween) may hold a reference without keeping the
// object on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Group;
struct ImageSheet;

enum class Kind : std::uint8_t { Group, Image, Text, Sprite };

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
};

using TapListener = std::function<void()>;

struct DisplayObject : std::enable_shared_from_this<DisplayObject> {
    explicit DisplayObject(Kind k) : kind(k) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    const Kind kind;
    float x = 0, y = 0;          // centre, in the parent group's coordinates
    float width = 0, height = 0; // drawn size before scale
    float xScale = 1, yScale = 1;
    float rotation = 0;          // degrees, clockwise on screen
    float alpha = 1;
    Group* parent = nullptr;     // set while the object is in a group

    // Tap listeners run in the order they were added. An object takes a tap only
    // while its effective alpha is above 0 and it has at least one listener.
    std::vector<TapListener> tapListeners;
    void addTapListener(TapListener fn) { tapListeners.push_back(std::move(fn)); }

    // Takes the object out of its group (no-op when it is in none).
    void removeSelf();
    // Moves the object to the top of its group.
    void toFront();
    // Own alpha times the alphas of all groups above it.
    float effectiveAlpha() const;
};

struct Group : DisplayObject {
    Group() : DisplayObject(Kind::Group) {}
    ~Group() override; // children that others still hold are left without a group
    std::vector<std::shared_ptr<DisplayObject>> children; // back to front
    void insert(std::shared_ptr<DisplayObject> child);     // on top; leaves its old group
};

struct Image : DisplayObject {
    Image() : DisplayObject(Kind::Image) {}
    std::string path; // relative to the assets folder, e.g. "img/title.png"
};

enum class Align : std::uint8_t { Left, Center, Right };

struct TextStyle {
    bool bold = false;
    float size = 36;
    float boxWidth = 0, boxHeight = 0; // 0 width: one line, no wrapping
    Align align = Align::Center;
    Color color{};
};

struct Text : DisplayObject {
    Text() : DisplayObject(Kind::Text) {}
    std::string words; // UTF-8
    TextStyle style;
};

// A sequence of frames on an image sheet: either a range (start, count) or an
// explicit list of 1-based frame numbers; time is the duration of the whole
// sequence, loopCount 0 plays without end.
struct Sequence {
    std::string name;
    int start = 1, count = 1;
    std::vector<int> frames;
    double time = 0;
    int loopCount = 1;
};

struct Sprite : DisplayObject {
    Sprite() : DisplayObject(Kind::Sprite) {}
    std::shared_ptr<const ImageSheet> sheet;
    std::vector<Sequence> sequences;
    int frame = 1; // 1-based frame of the sheet shown now

    // Selects a sequence by name and shows its first frame; play() starts it.
    void setSequence(const std::string& name);
    void play();
    bool isPlaying() const { return playing; }

    // Advances the running sequence to the given clock time (called by the loop).
    void update(double nowMs);

private:
    // By position, not by pointer: `sequences` may be replaced or grown at any time.
    std::size_t current = 0;
    bool chosen = false;
    bool playing = false;
    double startedAt = 0;
};

// An image file cut into frames of equal size, laid out left to right, top to
// bottom. Frame sizes are in pixels of the 1x file.
struct ImageSheet {
    std::string path;
    int frameWidth = 0, frameHeight = 0, frameCount = 0;
};

// ---- Construction -----------------------------------------------------------
// Every constructor puts the new object on top of `parent`. While the platform
// runs, a picture or sheet file that is missing is told on the console (once) as
// soon as it is named, and a text without a box width or height takes the size
// of its words as they will be drawn (measured when it is made).
std::shared_ptr<Group> newGroup(Group& parent);
std::shared_ptr<Image> newImage(Group& parent, const std::string& path, float width, float height);
std::shared_ptr<Text> newText(Group& parent, const std::string& words, float x, float y, const TextStyle& style);
std::shared_ptr<const ImageSheet> newImageSheet(const std::string& path, int frameWidth, int frameHeight, int frameCount);
std::shared_ptr<Sprite> newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet, std::vector<Sequence> sequences);

// The rows a text's words are drawn in at scale 1: wrapped to the style's box width
// (each row as many words as fit, a word wider than the box alone on its row), a
// new line in the words starting a new row. Nothing while no font is open.
std::vector<std::string> wrappedRows(const std::string& words, const TextStyle& style);

// ---- The stage --------------------------------------------------------------
// Back to front: the layer behind every scene (survives every change of scene),
// the scenes, the layer above the scenes for things drawn outside any screen.
Group& stage();
Group& backLayer();
Group& sceneLayer();
Group& overlayLayer();

// Hands a tap at design coordinates to the topmost object that takes it; all of
// that object's listeners run in order and no other object gets the tap.
// Answers whether some object took it. While a scene change runs, objects of the
// scene layer take no taps.
bool tapAt(float x, float y);

// Visits every object in drawing order, back to front, with its effective alpha
// and its transform in design coordinates already applied. Groups themselves are
// not visited, nor anything at effective alpha 0. To keep a frame free of
// allocations, pass a lambda with a small capture or std::ref(lambda).
struct DrawnObject {
    const DisplayObject* object;
    float x, y, width, height, alpha, rotation;
};
void forEachDrawn(const std::function<void(const DrawnObject&)>& visit);

// Drops everything from the stage (between tests).
void resetStage();

} // namespace engine
