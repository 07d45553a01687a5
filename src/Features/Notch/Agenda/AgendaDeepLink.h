#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

namespace kuvo {

class Workspace;

// A link into the sibling calendar application through its "kuvoagenda" scheme: open one event, or create
// one. The application lists the kinds it accepts in its snapshot; a kind it does not list falls back to
// its start page.
class AgendaDeepLink {
public:
    struct Event {
        QString id;
    };
    struct NewEvent {
        std::optional<QDateTime> start;
        std::optional<QDateTime> end;
    };

    static constexpr const char* scheme = "kuvoagenda";
    static constexpr const char* startPage = "kuvoagenda://agenda";

    static AgendaDeepLink event(QString id) { return AgendaDeepLink(Event{std::move(id)}); }
    static AgendaDeepLink newEvent(std::optional<QDateTime> start, std::optional<QDateTime> end) {
        return AgendaDeepLink(NewEvent{std::move(start), std::move(end)});
    }

    // "evento" or "novo": the name in the snapshot's list and the URL's host.
    QString kind() const;
    std::optional<QUrl> url() const;
    // `url()` when `supported` lists the kind.
    std::optional<QUrl> url(const QSet<QString>& supported) const;
    // Opens the link, or the start page when the kind is not supported.
    void open(Workspace& workspace, const QSet<QString>& supported) const;

    // The application's start page, and the maker's download page in the browser.
    static void openAgenda(Workspace& workspace);
    static void downloadAgenda(Workspace& workspace);
    static QUrl downloadPage();

private:
    explicit AgendaDeepLink(std::variant<Event, NewEvent> value) : value_(std::move(value)) {}
    std::variant<Event, NewEvent> value_;
};

} // namespace kuvo
