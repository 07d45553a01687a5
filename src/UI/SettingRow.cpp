#include "UI/SettingRow.h"

#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kuvo {

SettingLabel::SettingLabel(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    title_ = new KuvoLabel(title, KuvoSettingsMetrics::textPrimary(), KuvoRow::titleFont(), this);
    column->addWidget(title_);
    if (subtitle) {
        subtitle_ =
            new KuvoLabel(*subtitle, KuvoSettingsMetrics::textTertiary(), KuvoRow::subtitleFont(), this);
        subtitle_->setWrapping(true);
        if (subtitle->isEmpty()) subtitle_->setMinimumHeight(subtitle_->fontMetrics().height());
        column->addWidget(subtitle_);
    }
}

SettingRow::SettingRow(const QString& title, const std::optional<QString>& subtitle, QWidget* control,
                       QWidget* parent)
    : QWidget(parent), label_(new SettingLabel(title, subtitle, this)), control_(control) {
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
    toggle()->setAccessibleName(title);
}

KuvoToggle* SettingToggle::toggle() const {
    return static_cast<KuvoToggle*>(control());
}

} // namespace kuvo
