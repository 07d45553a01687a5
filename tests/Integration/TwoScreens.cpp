/*
 * Counts the X server's monitors and takes RIGHT away and back by running xrandr, with one flag
 * remembering whether there is anything to restore.
 */
#include "Integration/TwoScreens.h"

#include <QRegularExpression>

namespace kuvo::desktop {

int monitorCount() {
    const auto listed = run(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
    const auto match =
        QRegularExpression(QStringLiteral("Monitors: (\\d+)")).match(QString::fromUtf8(listed.out));
    // A failed run or output without the count gives 0, never an error.
    return listed.ok() && match.hasMatch() ? match.captured(1).toInt() : 0;
}

UnpluggedRightScreen::UnpluggedRightScreen() {
    unplugged_ =
        run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")}).ok();
}

UnpluggedRightScreen::~UnpluggedRightScreen() {
    plugBack();
}

bool UnpluggedRightScreen::plugBack() {
    if (!unplugged_) return true;
    // The flag clears only when xrandr succeeds, so after a failed try the destructor tries once
    // more.
    unplugged_ =
        !run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"),
                                        QStringLiteral("960/254x1080/286+960+0"), QStringLiteral("none")})
             .ok();
    return !unplugged_;
}

} // namespace kuvo::desktop
