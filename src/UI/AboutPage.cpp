#include "UI/AboutPage.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoAboutView.h"

namespace kuvo {

AboutPage::AboutPage(const SettingsPageContext& context, QWidget* parent) : KuvoSettingsPage(parent) {
    KuvoAboutView::Setup setup;
    setup.info = KuvoAboutInfo{QStringLiteral("Kuvo Control"),
                               Brand::tagline(),
                               Brand::version(),
                               QStringLiteral("control"),
                               QString::fromLatin1(upstreamName),
                               QString::fromLatin1(upstreamYear),
                               QString::fromLatin1(upstreamAuthor)};
    setup.language = context.language;
    setup.icon = Brand::appIcon(128);
    setup.defaults = &context.defaults;
    addSection(new KuvoAboutView(std::move(setup)));
}

} // namespace kuvo
