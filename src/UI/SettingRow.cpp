/*
 * Lays out a label that takes the spare width with a control after it, and offers a variant that
 * supplies a switch as that control.
 */
#include "UI/SettingRow.h"

#include "KuvoKit/KuvoToggle.h"

#include <QHBoxLayout>

namespace kuvo {

// Adding the control to the layout makes it a child of this row, which then deletes it.
SettingRow::SettingRow(const QString& title, const std::optional<QString>& subtitle, QWidget* control,
                       QWidget* parent)
    : QWidget(parent),
      label_(new KuvoRowLabel(title, subtitle, KuvoRowLabel::EmptySubtitle::keepsLine, this)),
      control_(control) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(label_, 1);
    row->addSpacing(4); // with the spacing, at least 16 before the control
    row->addWidget(control_, 0, Qt::AlignVCenter);
}

SettingToggle::SettingToggle(const QString& title, const std::optional<QString>& subtitle, bool on,
                             QWidget* parent)
    : SettingRow(title, subtitle, new KuvoToggle(on), parent) {
    // The switch is created without a text of its own, so screen readers get the row's title.
    toggle()->setAccessibleName(title);
}

// Valid because this class's constructor creates the control as a KuvoToggle.
KuvoToggle* SettingToggle::toggle() const {
    return static_cast<KuvoToggle*>(control());
}

} // namespace kuvo
