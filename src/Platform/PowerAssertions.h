#pragma once

#include <QObject>
#include <QString>
#include <functional>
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
    using Granted = std::function<void(PowerAssertionHandle)>;

    virtual ~PowerAssertions() = default;
    // Asks for an assertion named `name` (shown by the system's tools). `granted` runs on the main thread
    // once the system has answered, with none when it cannot be taken; never when `receiver` is gone by
    // then, and the assertion is released instead.
    virtual void create(PowerAssertionKind kind, const QString& name, QObject* receiver, Granted granted) = 0;
};

} // namespace kuvo
