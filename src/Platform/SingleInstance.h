#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace kuvo {

// The single running copy of the application on this desktop session.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the session can tell running copies apart at all (no session bus: no).
    virtual bool isAvailable() const = 0;
    // Another copy runs and answers reopen requests.
    virtual bool otherCopyRunning() const = 0;
    // Asks the running copy to reopen; `finished` runs on the main thread once it answered or failed.
    virtual void reopenOtherCopy(std::function<void(bool delivered)> finished) = 0;
    // Waits, at most `bound`, until no other copy holds the name. True when it is free.
    virtual bool waitUntilReleased(std::chrono::milliseconds bound) = 0;
    // Becomes the running copy; reopen requests then arrive as `reopenRequested`.
    virtual bool claim() = 0;
Q_SIGNALS:
    void reopenRequested();
};

} // namespace kuvo
