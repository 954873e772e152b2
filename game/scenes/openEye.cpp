// The title screen "scenes.openEye": the first scene of every run. It brings up
// the backdrop, starts the music, grows and raises the title, slides the paper in
// and shows the stamp, whose tap leads to the main menu.
#include "animation.h"
#include "config.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/scene.h"
#include "loadSettings.h"
#include "scenes/controls.h"
#include "scenes/screens.h"
#include "tween.h"

namespace game {

namespace {

struct OpenEye : engine::Scene {
    RecordCopy copy; // music and sound, read once when the screen is loaded
    engine::audio::Sound music = -1, click = -1;
    std::shared_ptr<engine::Image> stamp, title;
    bool stampTapped = false;

    // ---- Load -----------------------------------------------------------------
    // The title screen is the backdrop's first user: the backdrop layer is made
    // and the advertising service started as this screen loads.
    OpenEye() { backdrop(); }

    // ---- Build ----------------------------------------------------------------
    void create(engine::Group& group) override {
        backdrop().createEmptyBack();
        stamp = hiddenPicture(group, "img/stampTwo.png", 361, 351, config::kCentreX, config::kCentreY - 20);
        title = hiddenPicture(group, "img/title.png", 269, 125, config::kCentreX, config::kCentreY);
        music = engine::audio::loadStream("audio/Instrumental.wav");
        click = engine::audio::loadStream("audio/click.wav");
    }

    // ---- Show -----------------------------------------------------------------
    void show(engine::Phase phase) override {
        if (phase != engine::Phase::Did) return;
        openTitle();
        engine::after(6000, weak_from_this(), [this] { paperStep(); });
        // At alpha 0 the stamp takes no taps until it appears.
        stamp->addTapListener(onTap(*this, &OpenEye::onPlayBtn));
        if (copy.record.music == 1) engine::audio::play(music, 1, -1);
    }

    void openTitle() {
        Tween(2500).toAlpha(1).toSize(469, 225).on(title);
        engine::after(4500, weak_from_this(), [this] { onTimer(); });
    }

    // The stamp's only way on is the menu, where the full sheet unfolds: its frames
    // are decoded while the title rises, so that the unfold finds them ready and the
    // paper's turning in and the stamp's coming, the busiest frames of the screen,
    // are not drawn beside the decoding.
    void onTimer() {
        Tween(2500).toY(250).toSize(369, 165).on(title);
        backdrop().askForFullSheet();
    }

    // The stamp, hidden until it appears, is decoded as the paper starts in, so that
    // its first frames do not wait for it.
    void paperStep() {
        backdrop().openPaper();
        engine::prefetch(*stamp);
        engine::after(1250, weak_from_this(), [this] { stampAppears(); });
    }

    void stampAppears() {
        Tween(150).toAlpha(1).on(stamp);
        Tween(500).toSize(161, 181).on(stamp);
    }

    // ---- Handlers -------------------------------------------------------------
    // The stamp reacts once: further taps while it fades out are ignored, so the
    // menu is entered once and the full sheet unfolds once.
    void onPlayBtn() {
        if (stampTapped) return;
        stampTapped = true;
        clickRule(copy.record, click);
        Tween(800).toAlpha(0).on(stamp);
        engine::after(100, weak_from_this(), [this] { backParam(); });
    }

    void backParam() {
        engine::after(150, weak_from_this(), [this] { backParamTwo(); });
    }

    void backParamTwo() {
        engine::gotoScene("scenes.menu", 200);
        backdrop().changeSpriteSheet(1);
        backdrop().playOpen();
    }
};

} // namespace

std::shared_ptr<engine::Scene> newOpenEye() { return std::make_shared<OpenEye>(); }

} // namespace game
