#pragma once

#include <QString>
#include <memory>

namespace kuvo {

enum class PowerAssertionKind {
    preventIdleSystemSleep,  // the machine stays awake; the display may still sleep
    preventIdleDisplaySleep, // the display stays on as well
};

// A held assertion. Destroying it releases it.
class PowerAssertion {
public:
    virtual ~PowerAssertion() = default;
};

using PowerAssertionHandle = std::unique_ptr<PowerAssertion>;

// Keeps the machine or its display from sleeping while an assertion is held.
class PowerAssertions {
public:
    virtual ~PowerAssertions() = default;
    // Takes an assertion named `name` (shown by the system's tools); none when it cannot be taken.
    virtual PowerAssertionHandle create(PowerAssertionKind kind, const QString& name) = 0;
};

} // namespace kuvo
