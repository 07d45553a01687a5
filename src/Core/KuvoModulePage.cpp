/*
 * Puts the module's header on the page and swaps the body beneath it as the module changes. The
 * enabled signal only schedules a rebuild, which later reaches replaceBody through the page's own
 * rebuild.
 */
#include "Core/KuvoModulePage.h"

#include "Core/BaseFeature.h"
#include "Core/KuvoModuleHeader.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"

#include <QVBoxLayout>

namespace kuvo {

// The first body is left to the derived constructor, because its rebuild override cannot be
// reached from here.
KuvoModulePage::KuvoModulePage(BaseFeature& feature, SettingsPage page, bool drawEnabled, QWidget* parent)
    : KuvoSettingsPage(parent), module_(feature), drawEnabled_(drawEnabled) {
    addSection(KuvoModuleHeader::section(feature, page, drawEnabled));
    connect(&feature, &BaseFeature::enabledChanged, this, [this] { scheduleRebuild(); });
}

KuvoSection* KuvoModulePage::permissionSection(PermissionRow::Kind kind, std::function<void()> grant) {
    auto* section = new KuvoSection;
    section->addRow(new PermissionRow(kind, std::move(grant)));
    return section;
}

void KuvoModulePage::replaceBody(const std::function<void(QVBoxLayout&)>& fill) {
    if (body_) body_->deleteLater();
    body_ = new QWidget;
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(KuvoSettingsMetrics::rowSpacing);
    // While the module is off the new body stays empty, but it still replaces the old one.
    if (module_.isEnabled() || drawEnabled_) fill(*layout);
    addSection(body_);
}

} // namespace kuvo
