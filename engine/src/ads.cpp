// The stand-in for the phone advertising service. It starts, tells its listener
// "init" on the next frame, and reports what the game asks of it on the console.
// The app key is a setting kept outside the repository and is never printed.
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/ads.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/files.h"

namespace engine::ads {

namespace {

Listener gListener;

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::filesystem::path configDir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::filesystem::path(config) / "crossroads";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config" / "crossroads";
    return {};
}

} // namespace

bool isValidAppKey(const std::string& key) {
    if (key.size() != 48) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string appKeySetting() {
    if (const char* env = std::getenv("CROSSROADS_ADS_APP_KEY"); env && *env) {
        const auto key = trimmed(env);
        return isValidAppKey(key) ? key : "";
    }
    const auto folder = configDir();
    if (folder.empty()) return "";
    const auto text = files::readWhole(folder / "ads-app-key");
    if (!text) return "";
    const auto key = trimmed(*text);
    return isValidAppKey(key) ? key : "";
}

void init(Listener listener, const std::string& appKey, bool /*bannerAnimation*/) {
    gListener = std::move(listener);
    console::print("ads: started");
    if (!isValidAppKey(appKey)) console::print("ads: no valid app key set, running without one");
    // Every start reports to the listener it was given, on the next frame.
    after(0, [fn = gListener] {
        if (fn) fn(Event{"init"});
    });
}

void load(const std::string& what) { console::print("ads: load " + what); }
void show(const std::string& what) { console::print("ads: show " + what); }

} // namespace engine::ads
