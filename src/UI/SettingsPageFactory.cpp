#include "UI/SettingsPageFactory.h"

#include "App/BaseFeature.h"
#include "App/FeatureManager.h"
#include "Features/KeepAwake/KeepAwakePage.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoSettingsPage.h"
#include "KuvoKit/KuvoTheme.h"
#include "UI/AboutPage.h"
#include "UI/HomePage.h"
#include "UI/KuvoModuleHeader.h"
#include "UI/SettingsIcon.h"

#include <QHBoxLayout>
#include <map>

namespace kuvo {

namespace {
std::map<SettingsPage, SettingsPageFactory::Builder>& builders() {
    static std::map<SettingsPage, SettingsPageFactory::Builder> registered;
    return registered;
}
} // namespace

SettingsPageFactory::Builder SettingsPageFactory::registerPage(SettingsPage page, Builder builder) {
    Builder previous;
    if (const auto found = builders().find(page); found != builders().end()) {
        previous = std::move(found->second);
        builders().erase(found);
    }
    if (builder) builders()[page] = std::move(builder);
    return previous;
}

BaseFeature* SettingsPageFactory::featureFor(SettingsPage page, const SettingsPageContext& context) {
    const QString id = page == SettingsPage::commandBar ? QStringLiteral("commandbar") : QString();
    for (BaseFeature* feature : context.manager.all()) {
        if (!id.isEmpty() && feature->featureID() == id) return feature;
        if (SettingsPages::forFeature(feature->featureID()) == page) return feature;
    }
    return nullptr;
}

QWidget* SettingsPageFactory::headerOnly(SettingsPage page, const SettingsPageContext& context) {
    auto* view = new KuvoSettingsPage;
    auto* section = new KuvoSection;
    if (BaseFeature* feature = featureFor(page, context)) {
        section->addRow(new KuvoModuleHeader(*feature, page, context.drawEnabled));
    } else {
        // A page without a module of its own: its tile and title.
        auto* header = new QWidget;
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        row->addWidget(new SettingsIcon(SettingsPages::symbol(page), SettingsPages::color(page), 44, header));
        row->addWidget(new KuvoLabel(SettingsPages::title(page), KuvoSettingsMetrics::textPrimary(),
                                     kuvoFont(15, QFont::DemiBold), header),
                       1);
        section->addRow(header);
    }
    view->addSection(section);
    return view;
}

QWidget* SettingsPageFactory::build(SettingsPage page, const SettingsPageContext& context) {
    if (const auto found = builders().find(page); found != builders().end()) return found->second(context);
    switch (page) {
    case SettingsPage::home:
        return new HomePage(context);
    case SettingsPage::about:
        return new AboutPage(context);
    case SettingsPage::keepAwake:
        return KeepAwakePage::build(context);
    default:
        return headerOnly(page, context);
    }
}

} // namespace kuvo
