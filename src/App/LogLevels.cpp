#include "App/LogLevels.h"

#include "Platform/Paths.h"

#include <QLoggingCategory>
#include <QString>

namespace kuvo {

void LogLevels::apply() {
    const bool debug = qEnvironmentVariable("KUVO_DEBUG") == QLatin1String("1");
    // One rule for every category under the program's identifier.
    QLoggingCategory::setFilterRules(QString::fromUtf8(Paths::bundleIdentifier) + QStringLiteral("*.debug=") +
                                     (debug ? QStringLiteral("true") : QStringLiteral("false")));
}

} // namespace kuvo
