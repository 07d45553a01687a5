/*
 * Builds the row at the top of a module's page: an icon tile, the name over a wrapping
 * description, and a switch. The switch and the module are bound both ways, so a flip goes to the
 * module and a change made elsewhere moves the switch.
 */
#include "Core/KuvoModuleHeader.h"

#include "Core/BaseFeature.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingsIcon.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kuvo {

KuvoModuleHeader::KuvoModuleHeader(BaseFeature& feature, SettingsPage page, bool drawEnabled, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new SettingsIcon(SettingsPages::symbol(page), SettingsPages::color(page), 44, this), 0,
                   Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    text->addWidget(new KuvoLabel(feature.displayName(), KuvoSettingsMetrics::textPrimary(),
                                  kuvoFont(15, QFont::DemiBold), this));
    auto* blurb = new KuvoLabel(feature.blurb(), KuvoSettingsMetrics::textSecondary(), kuvoFont(12), this);
    blurb->setWrapping(true);
    text->addWidget(blurb);
    row->addLayout(text, 1);
    toggle_ = new KuvoToggle(drawEnabled || feature.isEnabled(), this);
    toggle_->setAccessibleName(feature.displayName());
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    // A header drawn for a picture makes no connections, so flipping its switch leaves the module
    // and its stored choice alone.
    if (drawEnabled) return;
    connect(toggle_, &KuvoToggle::toggled, &feature, &BaseFeature::setEnabled);
    // The switch is the context object, so the connection ends with it even when the module lives
    // on.
    connect(&feature, &BaseFeature::enabledChanged, toggle_, [this](bool on) {
        // Comparing first keeps a flip that began at this switch from being written back to it.
        if (toggle_->isChecked() != on) toggle_->setChecked(on);
    });
}

KuvoSection* KuvoModuleHeader::section(BaseFeature& feature, SettingsPage page, bool drawEnabled) {
    auto* section = new KuvoSection;
    section->addRow(new KuvoModuleHeader(feature, page, drawEnabled));
    return section;
}

} // namespace kuvo
