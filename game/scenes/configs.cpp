// The options screen "scenes.configs": the music and sound switches, the way to
// the language screen, the reset of the story and the way back to the menu.
// Every change is written to the record at once; the screen discards itself
// whenever it is left, so each visit builds it anew in the record's language.
#include <vector>

#include "animation.h"
#include "config.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/scene.h"
#include "loadSettings.h"
#include "scenes/controls.h"
#include "scenes/screens.h"

namespace game {

namespace {

// The dump of the record: an indented tree, one console line per entry and key.
void dumpInto(std::vector<std::string>& lines, const Table& node, const std::string& lead,
              const std::string& indent) {
    if (!node.is_structured()) {
        lines.push_back(lead + (node.is_string() ? node.get<std::string>() : node.dump()));
        return;
    }
    lines.push_back(lead + "table {");
    const std::string inner = indent + "  ";
    if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            dumpInto(lines, node[i], inner + "[" + std::to_string(i + 1) + "] => ", inner);
    } else {
        for (const auto& [key, value] : node.items()) dumpInto(lines, value, inner + "[" + key + "] => ", inner);
    }
    lines.push_back(indent + "}");
}

void dumpRecord(const Record& record) {
    std::vector<std::string> lines;
    dumpInto(lines, tableFromRecord(record), "", "");
    for (const auto& line : lines) engine::console::print(line);
}

// A switch: its on and off icons lie on each other in a group of their own. The
// fade-in acts on the group while the icons' own alphas hold the state, so a tap
// during the fade flips the icons at once and the fade can never bring back the
// icon that no longer matches the record.
struct Switch {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Image> on, off;

    void build(engine::Group& view, const std::string& onPicture, const std::string& offPicture, float x, float y) {
        group = engine::newGroup(view);
        group->alpha = 0;
        on = hiddenPicture(*group, onPicture, 100, 100, x, y);
        off = hiddenPicture(*group, offPicture, 100, 100, x, y); // on top
    }
    // The icon that shows `state`.
    std::shared_ptr<engine::Image> icon(int state) const { return state == 1 ? on : off; }
    void showState(int state) {
        on->alpha = state == 1 ? 1.0f : 0.0f;
        off->alpha = state == 1 ? 0.0f : 1.0f;
    }
};

struct Configs : engine::Scene {
    RecordCopy copy;
    engine::audio::Sound music = -1, click = -1;
    std::shared_ptr<engine::Image> heading, musicLabel, soundLabel, languageLabel, language, next, reset;
    Switch musicSwitch, soundSwitch;

    // ---- Load -----------------------------------------------------------------
    Configs() {
        music = engine::audio::loadStream("audio/Instrumental.wav");
        click = engine::audio::loadStream("audio/click.wav");
    }

    // ---- Build ----------------------------------------------------------------
    void create(engine::Group& group) override {
        const Record& r = copy.record;
        const float cx = config::kCentreX, cy = config::kCentreY;
        auto words = [&r](const std::string& folder, const std::string& english, const std::string& russian) {
            return folder + inLanguage(r, english, russian) + ".png";
        };
        heading = hiddenPicture(group, words("img/", "Options", "configsRu"), 351, 100, cx, cy - 400);
        musicLabel = hiddenPicture(group, words("img/", "Music", "musicRu"), 251, 80, cx - 70, cy - 200);
        soundLabel = hiddenPicture(group, words("img/", "Sounds", "soundsRu"), 251, 80, cx - 70, cy - 80);
        languageLabel = hiddenPicture(group, words("img/", "Language", "languageRu"), 251, 80, cx - 70, cy + 40);
        musicSwitch.build(group, "img/buttons/Music.png", "img/buttons/MusicOff.png", cx + 150, cy - 200);
        soundSwitch.build(group, "img/buttons/Sound.png", "img/buttons/SoundOff.png", cx + 150, cy - 80);
        language = hiddenPicture(group, words("img/buttons/", "EN", "RU"), 100, 100, cx + 150, cy + 40);
        next = hiddenPicture(group, words("img/buttons/", "Next", "acceptRu"), 328, 123, cx, cy + 350);
        reset = hiddenPicture(group, words("img/buttons/", "reset", "resetRU"), 328, 123, cx, cy + 200);
    }

    // ---- Show -----------------------------------------------------------------
    void show(engine::Phase phase) override {
        if (phase != engine::Phase::Did) return;
        // Of each switch only the icon of its state, the one that will be seen.
        prefetchControls({heading, musicLabel, soundLabel, languageLabel, musicSwitch.icon(copy.record.music),
                          soundSwitch.icon(copy.record.sound), language, next, reset});
        engine::after(400, weak_from_this(), [this] { showConfigs(); });
        musicSwitch.on->addTapListener(onTap(*this, &Configs::onMusic));
        musicSwitch.off->addTapListener(onTap(*this, &Configs::onMusicOff));
        soundSwitch.on->addTapListener(onTap(*this, &Configs::onSounds));
        soundSwitch.off->addTapListener(onTap(*this, &Configs::onSoundsOff));
        language->addTapListener(onTap(*this, &Configs::onLang));
        next->addTapListener(onTap(*this, &Configs::onNext));
        reset->addTapListener(onTap(*this, &Configs::onReset));
    }

    void showConfigs() {
        dumpRecord(copy.record);
        musicSwitch.showState(copy.record.music);
        soundSwitch.showState(copy.record.sound);
        fadeInControls({heading, musicLabel, soundLabel, languageLabel, musicSwitch.group, soundSwitch.group, language,
                        next, reset});
    }

    // ---- Handlers -------------------------------------------------------------
    // Each write rewrites all six entries, the others copied from this screen's copy.
    void writeWith(void (*change)(Record&)) {
        Record changed = copy.record;
        change(changed);
        copy.write(changed);
    }

    void onMusic() {
        clickRule(copy.record, click);
        engine::audio::stop(1);
        musicSwitch.showState(0);
        writeWith([](Record& r) { r.music = 0; });
        dumpRecord(copy.record);
    }

    void onMusicOff() {
        clickRule(copy.record, click);
        engine::audio::play(music, 1, -1);
        musicSwitch.showState(1);
        writeWith([](Record& r) { r.music = 1; });
        dumpRecord(copy.record);
    }

    // The click rule reads the copy before the write: turning the sound off
    // clicks, turning it on does not.
    void onSounds() {
        clickRule(copy.record, click);
        soundSwitch.showState(0);
        writeWith([](Record& r) { r.sound = 0; });
        dumpRecord(copy.record);
    }

    void onSoundsOff() {
        clickRule(copy.record, click);
        soundSwitch.showState(1);
        writeWith([](Record& r) { r.sound = 1; });
        dumpRecord(copy.record);
    }

    void onLang() {
        clickRule(copy.record, click);
        engine::gotoScene("scenes.lang", 800);
        engine::removeScene("scenes.configs");
        backdrop().closeOpen();
    }

    void onNext() {
        clickRule(copy.record, click);
        engine::gotoScene("scenes.menu", 800);
        engine::removeScene("scenes.configs");
        backdrop().closeOpenEF();
    }

    // No confirmation: the story goes back to node 1, line 1; the language and
    // both switches stay. With the sound on, onNext clicks a second time.
    void onReset() {
        clickRule(copy.record, click);
        copy.moveTo(1);
        dumpRecord(copy.record);
        backdrop().createBackground();
        onNext();
    }
};

} // namespace

std::shared_ptr<engine::Scene> newConfigs() { return std::make_shared<Configs>(); }

} // namespace game
