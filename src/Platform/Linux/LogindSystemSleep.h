#pragma once

#include "Platform/SystemSleep.h"

namespace kuvo {

// logind's PrepareForSleep on the system bus; its "false" is the wake-up. Without logind no wake-up is
// ever told.
class LogindSystemSleep : public SystemSleep {
    Q_OBJECT
public:
    explicit LogindSystemSleep(QObject* parent = nullptr);

private Q_SLOTS:
    void onPrepareForSleep(bool starting);
};

} // namespace kuvo
