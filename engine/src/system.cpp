// What the app asks of the operating system: its name, the user's language, the
// status bar, and leaving the app. Tests and the replay tool replace the exit.
#include <cstdlib>
#include <utility>

#include "engine/system.h"

namespace engine::system {

namespace {

std::string gPlatform = "Linux";
std::string gLanguage;
bool gLanguageSet = false;
std::function<void()> gExit;

// "ru_RU.UTF-8" -> "ru_RU"; the C locale counts as English.
std::string languageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        std::string lang = value;
        lang = lang.substr(0, lang.find_first_of(".@"));
        if (lang.empty() || lang == "C" || lang == "POSIX") return "en_US";
        return lang;
    }
    return "en_US";
}

void leave() {
    if (gExit) gExit();
    else std::exit(0);
}

} // namespace

std::string platformName() { return gPlatform; }
void setPlatformName(const std::string& name) { gPlatform = name; }

std::string deviceLanguage() {
    if (!gLanguageSet) {
        gLanguage = languageFromEnvironment();
        gLanguageSet = true;
    }
    return gLanguage;
}

void setDeviceLanguage(const std::string& language) {
    gLanguage = language;
    gLanguageSet = !language.empty();
}

void hideStatusBar() {}

// On Android this would ask the system to close the app; the desktop has no such
// request, so both end the app the same way.
void requestClose() { leave(); }
void exitApp() { leave(); }

void setExitHandler(std::function<void()> handler) { gExit = std::move(handler); }

} // namespace engine::system
