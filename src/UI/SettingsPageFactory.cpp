/*
 * Turns a page identifier into a new widget by trying sources from the most specific to a plain
 * header. The lookup of a page's module serves both the full build and the header fallback, so the
 * two agree on which module a page belongs to.
 */
#include "UI/SettingsPageFactory.h"

#include "Core/BaseFeature.h"
#include "Core/KuvoModuleHeader.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoSettingsPage.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SettingsIcon.h"
#include "UI/AboutPage.h"
#include "UI/HomePage.h"

#include <QHBoxLayout>

namespace kuvo {

// Returns the first match in list order, or null when no feature belongs to the page.
BaseFeature* SettingsPageFactory::featureFor(SettingsPage page, const SettingsPageContext& context) {
    // The command bar page is also matched by module id, so its module is found even if forModule
    // gives no page for it. For other pages the id stays empty and that test is skipped.
    const QString id = page == SettingsPage::commandBar ? QStringLiteral("commandbar") : QString();
    for (BaseFeature* feature : context.features) {
        if (!id.isEmpty() && feature->featureID() == id) return feature;
        if (SettingsPages::forModule(feature->featureID()) == page) return feature;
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

// A null from the module or from ownPage means it has no view for this page, and the next source
// is tried. The last step always makes a widget, so callers need no null check. The widget comes
// without a parent, and the caller takes it over.
QWidget* SettingsPageFactory::build(SettingsPage page, const SettingsPageContext& context) {
    if (page == SettingsPage::home) return new HomePage(context);
    if (page == SettingsPage::about) return new AboutPage(context);
    if (BaseFeature* feature = featureFor(page, context))
        if (QWidget* own = feature->makeSettingsPage(context)) return own;
    if (context.ownPage)
        if (QWidget* own = context.ownPage(page)) return own;
    return headerOnly(page, context);
}

} // namespace kuvo
