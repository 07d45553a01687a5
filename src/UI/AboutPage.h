#pragma once

#include "KuvoKit/KuvoSettingsPage.h"
#include "UI/SettingsPageContext.h"

namespace kuvo {

// The last page: the program's icon, name, tagline and version, with the credit and signature lines.
class AboutPage : public KuvoSettingsPage {
    Q_OBJECT
public:
    static constexpr const char* upstreamName = "Notchlet";
    static constexpr const char* upstreamYear = "2026";
    static constexpr const char* upstreamAuthor = "Ada Ferreira";

    explicit AboutPage(const SettingsPageContext& context, QWidget* parent = nullptr);
};

} // namespace kuvo
