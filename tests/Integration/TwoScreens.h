#pragma once

// The two-screen desktop of `KUVO_SCREENS=2 scripts/with-desktop`: two RandR monitors side by side on the
// 1920×1080 X screen, LEFT (the primary, x 0–959) and RIGHT (x 960–1919), each 960×1080 with a 32-pixel
// panel at its bottom; and unplugging RIGHT for a while, as a person pulls a cable.

#include "Integration/DesktopSupport.h"

#include <QRect>

namespace kuvo::desktop {

inline constexpr int screenWidth = 960;
inline constexpr QRect leftScreen(0, 0, screenWidth, 1080);
inline constexpr QRect rightScreen(screenWidth, 0, screenWidth, 1080);

// How many monitors the X server lists.
int monitorCount();

// Fails the test (skips it without scripts/with-desktop) unless the desktop has the two monitors above.
#define KUVO_REQUIRE_TWO_SCREENS()                                                                           \
    do {                                                                                                     \
        KUVO_REQUIRE_DESKTOP();                                                                              \
        KUVO_REQUIRE(::kuvo::desktop::monitorCount() == 2, "needs two screens (KUVO_SCREENS=2)");            \
    } while (false)

// RIGHT removed while the object lives, and put back when it goes, whatever the test did meanwhile.
class UnpluggedRightScreen {
public:
    UnpluggedRightScreen();
    ~UnpluggedRightScreen();
    UnpluggedRightScreen(const UnpluggedRightScreen&) = delete;
    UnpluggedRightScreen& operator=(const UnpluggedRightScreen&) = delete;

    bool unplugged() const { return unplugged_; }
    // Puts RIGHT back before the object goes; whether the server took it.
    bool plugBack();

private:
    bool unplugged_ = false;
};

} // namespace kuvo::desktop
