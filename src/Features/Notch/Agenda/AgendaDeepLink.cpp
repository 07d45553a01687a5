#include "Features/Notch/Agenda/AgendaDeepLink.h"

#include "Features/Notch/Agenda/AgendaHosts.h"
#include "Features/Notch/Agenda/Rfc3339.h"
#include "Platform/Workspace.h"

namespace kuvo {

namespace {

// RFC 3986 query encoding of a name or value: everything but the unreserved characters and the few a
// query may hold as they are (":", "@", "/", "?") is escaped, so "&", "=", "+" and spaces never read as
// syntax and any query decoder gives the text back.
QByteArray deepLinkEncoded(const QString& text) {
    return text.toUtf8().toPercentEncoding(":@/?");
}

} // namespace

QString AgendaDeepLink::kind() const {
    return std::holds_alternative<Event>(value_) ? QStringLiteral("evento") : QStringLiteral("novo");
}

std::optional<QUrl> AgendaDeepLink::url() const {
    QList<std::pair<QString, QString>> items;
    if (const auto* event = std::get_if<Event>(&value_)) {
        items.append({QStringLiteral("id"), event->id});
    } else {
        const auto& newEvent = std::get<NewEvent>(value_);
        if (newEvent.start)
            items.append({QStringLiteral("inicio"), Rfc3339::formatUtc(newEvent.start->toMSecsSinceEpoch())});
        if (newEvent.end)
            items.append({QStringLiteral("fim"), Rfc3339::formatUtc(newEvent.end->toMSecsSinceEpoch())});
    }
    QByteArray text = QByteArray(scheme) + "://" + kind().toUtf8();
    for (qsizetype i = 0; i < items.size(); ++i)
        text +=
            (i == 0 ? "?" : "&") + deepLinkEncoded(items[i].first) + "=" + deepLinkEncoded(items[i].second);
    // Nothing above leaves a "+" unescaped; the replacement holds for any encoder swapped in later.
    text.replace("+", "%2B");
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::optional<QUrl> AgendaDeepLink::url(const QSet<QString>& supported) const {
    if (!supported.contains(kind())) return std::nullopt;
    return url();
}

void AgendaDeepLink::open(Workspace& workspace, const QSet<QString>& supported) const {
    if (const auto link = url(supported))
        workspace.openUrl(*link);
    else
        openAgenda(workspace);
}

void AgendaDeepLink::openAgenda(Workspace& workspace) {
    workspace.openUrl(QUrl(QString::fromUtf8(startPage)));
}

QUrl AgendaDeepLink::downloadPage() {
    return QUrl(QStringLiteral("https://%1/agenda").arg(QString::fromUtf8(AgendaHosts::maker)));
}

void AgendaDeepLink::downloadAgenda(Workspace& workspace) {
    workspace.openUrl(downloadPage());
}

} // namespace kuvo
