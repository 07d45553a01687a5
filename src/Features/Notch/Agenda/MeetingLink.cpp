/*
 * Admits a meeting link by its scheme, turns a Teams web link into the desktop application's where
 * a handler exists, and passes the result to the workspace; a refused link is dropped silently.
 */
#include "Features/Notch/Agenda/MeetingLink.h"

#include "Features/Notch/Agenda/AgendaHosts.h"
#include "Platform/Applications.h"
#include "Platform/Workspace.h"

namespace kuvo::MeetingLink {

bool isOpenable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty() || !allowedSchemes.contains(scheme)) return false;
    if (scheme == u"https" || scheme == u"http") return !url.host().isEmpty();
    return true;
}

QUrl launchURL(const QUrl& url, bool teamsInstalled) {
    // Only the scheme changes, so path and query reach the application as they were. Plain http
    // and other hosts keep their form.
    if (teamsInstalled && url.scheme() == u"https" &&
        url.host() == QString::fromUtf8(AgendaHosts::teamsWeb)) {
        QUrl rewritten = url;
        rewritten.setScheme(QStringLiteral("msteams"));
        if (rewritten.isValid()) return rewritten;
    }
    return url;
}

bool teamsInstalled(const Applications& applications) {
    return applications.defaultFor(QStringLiteral("x-scheme-handler/msteams")).has_value();
}

void open(const QUrl& url, Workspace& workspace, const Applications& applications) {
    if (!isOpenable(url)) return;
    workspace.openUrl(launchURL(url, teamsInstalled(applications)));
}

} // namespace kuvo::MeetingLink
