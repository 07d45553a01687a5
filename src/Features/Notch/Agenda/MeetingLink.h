#pragma once

#include <QStringList>
#include <QUrl>

namespace kuvo {

class Applications;
class Workspace;

// Which links of an event may be opened to join its meeting, and with what.
namespace MeetingLink {

// Web links and the meeting applications' own schemes, nothing else (no mail, no file transfer).
inline const QStringList allowedSchemes{
    QStringLiteral("https"),   QStringLiteral("http"),     QStringLiteral("msteams"),
    QStringLiteral("zoommtg"), QStringLiteral("zoomus"),   QStringLiteral("webex"),
    QStringLiteral("wbx"),     QStringLiteral("facetime"), QStringLiteral("facetime-audio"),
    QStringLiteral("meet")};

// An allowed scheme (any case); web links also need a host.
bool isOpenable(const QUrl& url);
// A Teams web link becomes the Teams application's own when that application is installed.
QUrl launchURL(const QUrl& url, bool teamsInstalled);
// Teams counts as installed when the desktop has a handler for its scheme.
bool teamsInstalled(const Applications& applications);
// Opens an openable link, through the Teams application where `launchURL` says so.
void open(const QUrl& url, Workspace& workspace, const Applications& applications);

} // namespace MeetingLink
} // namespace kuvo
