#pragma once

#include "Core/SettingsPageContext.h"
#include "KuvoKit/KuvoAboutInfo.h"
#include "KuvoKit/KuvoSettingsPage.h"

namespace kuvo {

// The last page: the program's icon, name, tagline and version, with the credit and signature lines; the
// update check and its automatic switch when this build has an update feed.
class AboutPage : public KuvoSettingsPage {
    Q_OBJECT
public:
    static constexpr const char* upstreamName = "Notchlet";
    static constexpr const char* upstreamYear = "2026";
    static constexpr const char* upstreamAuthor = "Ada Ferreira";

    static const KuvoAboutInfo& info();

    explicit AboutPage(const SettingsPageContext& context, QWidget* parent = nullptr);
};

} // namespace kuvo
