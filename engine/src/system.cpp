// What the app asks of the operating system: its name, the user's language, the
// status bar, and leaving the app. Tests and the replay tool replace the exit.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/system.h"

namespace engine::system {

namespace {

std::string gPlatform = "Linux";
std::string gLanguage;
bool gLanguageSet = false;
std::function<void()> gExit;
bool gStatusBarHidden = false;

// "ru_RU.UTF-8" -> "ru_RU"
std::string withoutCodeset(const std::string& name) { return name.substr(0, name.find_first_of(".@")); }

bool isCLocale(const std::string& name) { return name.empty() || name == "C" || name == "POSIX"; }

// The language the desktop's programs speak, found as gettext finds it: the list in
// LANGUAGE ("ru:en") comes first, unless the locale from LC_ALL, LC_MESSAGES or LANG
// is the C locale, which counts as English.
std::string languageFromEnvironment() {
    std::string locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        locale = withoutCodeset(value);
        break;
    }
    if (isCLocale(locale)) return "en_US";
    // Its first entry that names something.
    const char* list = std::getenv("LANGUAGE");
    std::string entries = list ? list : "";
    for (std::size_t at = 0; at < entries.size();) {
        std::size_t end = std::min(entries.find(':', at), entries.size());
        std::string entry = withoutCodeset(entries.substr(at, end - at));
        if (!isCLocale(entry)) return entry;
        at = end + 1;
    }
    return locale;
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

void hideStatusBar() { gStatusBarHidden = true; }
void showStatusBar() { gStatusBarHidden = false; }
bool isStatusBarHidden() { return gStatusBarHidden; }

// On Android this would ask the system to close the app; the desktop has no such
// request, so both end the app the same way.
void requestClose() { leave(); }
void exitApp() { leave(); }

void setExitHandler(std::function<void()> handler) { gExit = std::move(handler); }

} // namespace engine::system
