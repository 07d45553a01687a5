#pragma once

#include "Support/Defaults.h"

#include <functional>

namespace kuvo {

class WelcomeWindowController;

// The welcome flow's flag and the settings home page's way to see the flow again.
namespace WelcomeFlow {
// True once the flow has been shown (set when it shows, not when it is finished).
inline const Setting<bool> didFinishOnboarding{"didFinishOnboarding", false};

// Clears the flag; unless something else still supplies true, sets it again and shows the flow from its
// intro, replacing a panel already open. `onFinish` runs when the user finishes.
void review(Defaults& defaults, WelcomeWindowController& welcome, std::function<void()> onFinish);
} // namespace WelcomeFlow

} // namespace kuvo
