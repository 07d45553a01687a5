#include "Features/Notch/NotchHaptics.h"

#include "Features/Notch/NotchSettings.h"
#include "Platform/Haptics.h"

namespace kuvo {

void NotchHaptics::play() {
    const qint64 level = NotchSettings::haptic(defaults_);
    if (level == 0) return;
    if (level == 1) {
        // A failed opening is not tried again this run.
        if (!didSetup_) {
            didSetup_ = true;
            actuator_ = haptics_.openActuator();
        }
        if (actuator_ && haptics_.actuate()) return;
    }
    haptics_.performFeedback();
}

} // namespace kuvo
