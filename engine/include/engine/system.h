// What the app asks of the operating system.
#pragma once

#include <functional>
#include <string>

namespace engine::system {

std::string platformName();            // "Linux" on this desktop build unless set
void setPlatformName(const std::string& name);
// The preferred user-interface locale, in "ru" or "ru_RU" form.
std::string deviceLanguage();
void setDeviceLanguage(const std::string& language); // "": from the environment again
// The desktop has no status bar: the wish is kept, so that it can be seen to be asked.
void hideStatusBar();
void showStatusBar();
bool isStatusBarHidden();
// Android asks the system to close the app; elsewhere the process ends at once.
void requestClose();
void exitApp();
// Replaces what requestClose and exitApp do (tests, the replay tool).
void setExitHandler(std::function<void()> handler);

} // namespace engine::system
