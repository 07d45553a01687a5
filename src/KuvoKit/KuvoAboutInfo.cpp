/*
 * Builds the links and text lines of the About page from the data of one program. Links share one
 * route: a localized title, a symbol name and an address made by the url helper, which falls back
 * to the bare site.
 */
#include "KuvoKit/KuvoAboutInfo.h"

#include "KuvoKit/KuvoKitText.h"

#include <QCoreApplication>

namespace kuvo {

std::vector<KuvoAboutInfo::Link> KuvoAboutInfo::links(KuvoLanguage language) const {
    const auto title = [language](KuvoKitText key) { return KuvoKitTexts::text(key, language); };
    return {
        {title(KuvoKitText::website), QStringLiteral("globe"), url(QStringLiteral("/") + slug)},
        {title(KuvoKitText::support), QStringLiteral("questionmark.circle"), url(QStringLiteral("/suporte"))},
        {title(KuvoKitText::privacy), QStringLiteral("hand.raised"), url(QStringLiteral("/privacidade"))},
        {title(KuvoKitText::terms), QStringLiteral("doc.text"), url(QStringLiteral("/termos"))},
    };
}

// StrictMode makes malformed input invalid instead of repairing it. The host check catches a path
// without a leading slash, which would run into the host name: "/termos" keeps the host, while "x"
// changes it and so yields the bare origin.
QUrl KuvoAboutInfo::url(const QString& path) {
    const QString origin = QString::fromLatin1(website);
    const QUrl address(origin + path, QUrl::StrictMode);
    if (address.isValid() && address.host() == QUrl(origin).host()) return address;
    return QUrl(origin);
}

QString KuvoAboutInfo::versionLine(KuvoLanguage language) const {
    return KuvoKitStrings::text(KuvoKitText::version, {version}, language);
}

QString KuvoAboutInfo::creditLine(KuvoLanguage language) const {
    return KuvoKitStrings::text(KuvoKitText::credit, {upstreamName, upstreamYear, upstreamAuthor}, language);
}

QString KuvoAboutInfo::signatureLine(KuvoLanguage language) {
    return KuvoKitTexts::text(KuvoKitText::signature, language);
}

QString KuvoAboutInfo::bundleVersion() {
    const QString version = QCoreApplication::applicationVersion();
    // An unset application version still gives the version line something to show.
    return version.isEmpty() ? QStringLiteral("—") : version;
}

} // namespace kuvo
