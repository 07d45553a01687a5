#pragma once

#include "App/BaseFeature.h"

namespace kuvo {

struct AppContext;

// Why a keep-awake session ended; the raw values are stored.
enum class KeepAwakeEndReason { manual, timer, lowBattery, appQuit, moduleOff, trigger };

// The "keepawake" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch.
class KeepAwakeFeature : public BaseFeature {
    Q_OBJECT
public:
    explicit KeepAwakeFeature(AppContext& context, QObject* parent = nullptr);

    // Ends a running session with `reason`. Nothing runs until keep awake is built, so nothing ends.
    void deactivate(KeepAwakeEndReason reason);
    bool isActive() const { return false; }
    void stop() override;
};

} // namespace kuvo
