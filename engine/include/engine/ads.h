// A stand-in for a phone advertising service: no real service exists on this
// machine. It takes an app key and a listener, tells the listener the phase
// "init" once it has started, and reports load and show requests on the console.
// The key is never printed.
#pragma once

#include <functional>
#include <string>

namespace engine::ads {

struct Event {
    std::string phase;
};
using Listener = std::function<void(const Event&)>;

// Starts (or restarts) the service. The listener hears "init" on the next frame.
void init(Listener listener, const std::string& appKey, bool bannerAnimation);
void load(const std::string& what); // "banner", "interstitial", "rewardedVideo"
void show(const std::string& what);

// The app key setting, read from outside the repository: the environment
// variable CROSSROADS_ADS_APP_KEY or the file "ads-app-key" in the user's config
// folder for the game. Empty when neither holds 48 lower-case hex digits.
std::string appKeySetting();
bool isValidAppKey(const std::string& key);

} // namespace engine::ads
