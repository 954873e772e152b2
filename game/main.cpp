// Start-up, the module `main`: the registry of every scene and module of the game,
// and the launch steps up to the intro.
#include "main.h"

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "animation.h"
#include "loadSettings.h"
#include "scenes/createSubj.h"
#include "scenes/createText.h"
#include "scenes/novelP1/chapterOne.h"
#include "scenes/novelP2/chapterTwo.h"
#include "scenes/openText.h"
#include "scenes/screens.h"

namespace game {

namespace {
std::filesystem::path g_contentDir = CROSSROADS_CONTENT_DIR;
} // namespace

void setContentDir(const std::filesystem::path& dir) { g_contentDir = dir; }
const std::filesystem::path& contentDir() { return g_contentDir; }

void registerAll() {
    engine::defineModule("animation", [] { return std::make_shared<Backdrop>(); });
    engine::defineModule("scenes.createSubj", [] { return std::make_shared<Cast>(); });
    engine::defineModule("scenes.createText", [] { return std::make_shared<LineTextFactory>(); });
    engine::defineModule("scenes.openText", [] { return Intro::load(); });

    engine::registerScene("scenes.openEye", newOpenEye);
    engine::registerScene("scenes.menu", newMenu);
    engine::registerScene("scenes.configs", newConfigs);
    engine::registerScene("scenes.lang", newLang);

    registerChapterOne();
    registerChapterTwo();
}

void startUp() {
    engine::system::hideStatusBar();
    // Channel 1 belongs to the music: a click played on no particular channel
    // never cuts it off.
    engine::audio::reserveChannels(1);

    // A file that is there but is no record (another shape, a value out of range)
    // is as good as none: every reader after start-up relies on a whole record.
    // The device language is asked only when there is none. Start-up keeps no copy:
    // it writes the defaults and reads nothing back. A save cut short by the end
    // of the last run may have left its temporary file: the record itself is
    // whole either way, since a save only ever replaces it by a rename.
    removeLeftovers(kRecordFile);
    RecordCopy saved{Record{}};
    if (!saved.read()) {
        std::string language = engine::system::deviceLanguage();
        engine::console::print(language);
        saveTable(tableFromRecord(defaultRecord(language)), kRecordFile);
    }

    engine::after(800, gotoGame);
}

void gotoGame() { engine::requireModule("scenes.openText"); }

} // namespace game
