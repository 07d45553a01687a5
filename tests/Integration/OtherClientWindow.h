#pragma once

// A window of another X client for the desktop tests of the window backends, and waiting on their signals.

#include "Platform/Windows.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace kuvo::desktop {

// A small top-level window of another program (xmessage) under a title of its own; the program ends with
// the object.
class OtherClientWindow {
public:
    // `geometry` in X's form, such as "+200+150"; `options` go to xmessage ("-name", "probe").
    explicit OtherClientWindow(const QString& name, const QString& geometry = QStringLiteral("+200+150"),
                               const QStringList& options = {});
    ~OtherClientWindow();
    OtherClientWindow(const OtherClientWindow&) = delete;
    OtherClientWindow& operator=(const OtherClientWindow&) = delete;

    const QString& title() const { return title_; }
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    qint64 processId() const { return process_.processId(); }
    // Its id in the window list, once the window manager lists it.
    std::optional<WindowId> idIn(const Windows& windows) const;
    // Ends the program, and with it the window.
    void quit();

private:
    QString title_;
    QProcess process_;
};

// Waits through the emissions of `signal` until `done` holds; false when `bound` passes first. Every wait
// is on the signal: nothing is polled.
template <class Signal>
bool waitForSignalUntil(const Windows& windows, Signal signal, const std::function<bool()>& done,
                        std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    QSignalSpy spy(&windows, signal);
    const QDeadlineTimer deadline(bound);
    while (!done())
        if (deadline.hasExpired() || !spy.wait(static_cast<int>(deadline.remainingTime()))) return done();
    return true;
}

} // namespace kuvo::desktop
