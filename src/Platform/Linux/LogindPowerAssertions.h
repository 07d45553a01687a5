#pragma once

#include "Platform/PowerAssertions.h"

namespace kuvo {

// Assertions as logind "idle" inhibitors in block mode, each held by the file descriptor logind hands
// back and released by closing it. The display assertion also inhibits the session's screen saver when
// one is on the session bus. Without logind the system assertion cannot be taken.
class LogindPowerAssertions : public PowerAssertions {
public:
    PowerAssertionHandle create(PowerAssertionKind kind, const QString& name) override;
};

} // namespace kuvo
