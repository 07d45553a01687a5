/*
 * Runs xmessage as a child process and recognises its window in the window list by title alone.
 * The title carries this process's id, so test programs running side by side do not find each
 * other's windows.
 */
#include "Integration/OtherClientWindow.h"

#include <QCoreApplication>

namespace kuvo::desktop {

OtherClientWindow::OtherClientWindow(const QString& name, const QString& geometry, const QStringList& options)
    : title_(QStringLiteral("%1 %2").arg(name).arg(QCoreApplication::applicationPid())) {
    // The title is passed twice: once as the window's title and once, last, as the message
    // xmessage shows.
    process_.start(QStringLiteral("xmessage"),
                   QStringList{QStringLiteral("-title"), title_, QStringLiteral("-geometry"), geometry} +
                       options + QStringList{title_});
    process_.waitForStarted();
}

OtherClientWindow::~OtherClientWindow() {
    quit();
}

std::optional<WindowId> OtherClientWindow::idIn(const Windows& windows) const {
    for (const WindowInfo& each : windows.windows())
        if (each.title == title_) return each.id;
    return std::nullopt;
}

void OtherClientWindow::quit() {
    // The destructor comes here too, so a test may have quit the program already.
    if (!isRunning()) return;
    process_.kill();
    process_.waitForFinished();
}

} // namespace kuvo::desktop
