#pragma once

#include "KuvoKit/KuvoLanguage.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace kuvo {

// The kit's own texts, compiled in, in the kit's three languages.
enum class KuvoKitText {
    settings,
    checkForUpdates,
    about,
    quit,
    version,
    updates,
    updatesDetail,
    checkForUpdatesButton,
    linksHeader,
    website,
    support,
    privacy,
    terms,
    credit,
    signature,
    next,
    back,
    continue_,
    getStarted,
    skip,
    grant,
    granted,
    reviewIntroduction,
    settingsWindowTitle,
    appearance,
    appearanceLight,
    appearanceDark,
    appearanceSystem,
    showPilwick,
    showPilwickDetail,
};

namespace KuvoKitTexts {
std::span<const KuvoKitText> allCases();
QString rawValue(KuvoKitText key);
std::optional<KuvoKitText> fromRaw(const QString& raw);
// The unformatted text.
QString text(KuvoKitText key, KuvoLanguage language);
} // namespace KuvoKitTexts

namespace KuvoKitStrings {
// Each "%@" takes the next argument; missing arguments leave nothing, extra ones are ignored, and
// nothing else in the template is interpreted.
QString format(const QString& templateText, const QStringList& arguments);
QString text(KuvoKitText key, const QStringList& arguments, KuvoLanguage language);
} // namespace KuvoKitStrings

} // namespace kuvo
