#pragma once

#include "KuvoKit/KuvoLanguage.h"

#include <QString>
#include <QUrl>
#include <vector>

namespace kuvo {

// What a program of the family shows on its About page.
struct KuvoAboutInfo {
    // A link to the maker's site; `systemImage` names its symbol.
    struct Link {
        QString title;
        QString systemImage;
        QUrl url;
        friend bool operator==(const Link&, const Link&) = default;
    };

    // The maker's site: a secure origin without a trailing slash.
    static constexpr const char* website = "https://kelvorand.com";

    QString appName;
    QString tagline;
    QString version;
    QString slug;
    QString upstreamName;
    QString upstreamYear;
    QString upstreamAuthor;

    // Website, support, privacy and terms, in this order; only the titles follow the language.
    std::vector<Link> links(KuvoLanguage language) const;
    // The site's address followed by `path`; the bare site when that is no valid address.
    static QUrl url(const QString& path);
    QString versionLine(KuvoLanguage language) const;
    QString creditLine(KuvoLanguage language) const;
    static QString signatureLine(KuvoLanguage language);
    // The running application's version, "—" when it has none.
    static QString bundleVersion();
};

} // namespace kuvo
