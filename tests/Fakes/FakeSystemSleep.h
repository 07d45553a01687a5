/*
 * Lets a test announce a wake from sleep on demand.
 */
#pragma once

#include "Platform/SystemSleep.h"

namespace kuvo {

class FakeSystemSleep : public SystemSleep {
    Q_OBJECT
public:
    using SystemSleep::SystemSleep;
    void wake() { Q_EMIT didWake(); }
};

} // namespace kuvo
