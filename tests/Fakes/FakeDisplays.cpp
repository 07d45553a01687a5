/*
 * Replaces the whole screen list before emitting, so a slot that reads screens() during the signal
 * sees the new one.
 */
#include "Fakes/FakeDisplays.h"

namespace kuvo {

void FakeDisplays::setScreens(std::vector<DisplayInfo> screens) {
    screens_ = std::move(screens);
    Q_EMIT screensChanged();
}

void FakeDisplays::setSingleScreen(double width, double height) {
    const QRectF frame(0, 0, width, height);
    setScreens({DisplayInfo{QStringLiteral("Fake-1"), frame, frame, 1.0, true}});
}

} // namespace kuvo
