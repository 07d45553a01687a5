#pragma once

#include <QObject>

namespace kuvo {

// The machine's sleep, as far as the programs around it are told.
class SystemSleep : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The machine has just woken up.
    void didWake();
};

} // namespace kuvo
