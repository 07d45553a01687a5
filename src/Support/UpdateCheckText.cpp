/*
 * Words the line in one of three languages: a fixed sentence when no check is recorded, otherwise
 * a prefix followed by the relative time, which RelativeTime::text gets with the same two language
 * flags.
 */
#include "Support/UpdateCheckText.h"

#include "Support/RelativeTime.h"

namespace kuvo::UpdateCheckText {

QString lastCheck(const std::optional<QDateTime>& date, const QDateTime& now, bool spanish, bool portuguese) {
    if (!date) {
        if (portuguese) return QStringLiteral("Ainda não verificado");
        if (spanish) return QStringLiteral("Aún no se ha comprobado");
        return QStringLiteral("Not checked yet");
    }
    const QString prefix = portuguese ? QStringLiteral("Última verificação: ")
                           : spanish  ? QStringLiteral("Última comprobación: ")
                                      : QStringLiteral("Last check: ");
    return prefix + RelativeTime::text(*date, now, spanish, portuguese);
}

} // namespace kuvo::UpdateCheckText
