#pragma once

#include <QString>

namespace kuvo {

// The state of the link to the sibling calendar application.
enum class AgendaLink { ready, notInstalled, notRunning, noAccess };

// The case's name, as the log writes it.
inline QString agendaLinkName(AgendaLink link) {
    switch (link) {
    case AgendaLink::ready:
        return QStringLiteral("ready");
    case AgendaLink::notInstalled:
        return QStringLiteral("notInstalled");
    case AgendaLink::notRunning:
        return QStringLiteral("notRunning");
    case AgendaLink::noAccess:
        return QStringLiteral("noAccess");
    }
    return {};
}

} // namespace kuvo
