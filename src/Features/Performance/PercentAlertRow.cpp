/*
 * Puts a percentage, minus and plus buttons and a switch at the end of a settings row. A click
 * first changes the row's own value, then refreshes the figure and the buttons' enabled state, and
 * last emits the signal, so a listener that asks the row finds the new value already in force. The
 * range and the step bound what the buttons can reach; the starting value is taken as given.
 */
#include "Features/Performance/PercentAlertRow.h"

#include "Features/Performance/AlertSettings.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

// The order in which the widgets are added is a contract: the constructor finds them again by
// their position among the children.
QWidget* percentAlertControls(KuvoLabel* figure, QAbstractButton* down, QAbstractButton* up,
                              KuvoToggle* toggle) {
    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    figure->setMinimumWidth(44);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(figure);
    row->addWidget(down);
    row->addWidget(up);
    row->addSpacing(6);
    row->addWidget(toggle);
    return controls;
}

} // namespace

PercentAlertRow::PercentAlertRow(const QString& title, const QString& subtitle, double percent,
                                 double minimum, double maximum, bool on, QWidget* parent)
    : SettingRow(title, subtitle,
                 percentAlertControls(
                     new KuvoLabel({}, KuvoSettingsMetrics::textPrimary(), kuvoFont(13, QFont::Normal, true)),
                     new KuvoButtonStyle(QStringLiteral("−"), KuvoControlSize::mini),
                     new KuvoButtonStyle(QStringLiteral("+"), KuvoControlSize::mini), new KuvoToggle(on)),
                 parent),
      percent_(percent), minimum_(minimum), maximum_(maximum), on_(on) {
    // The controls are made while the base class is being built, before this row's members can be
    // set, so they are fetched here: figure, minus, plus, switch. Looking at direct children alone
    // keeps inner widgets from shifting the positions; the layout is no widget and doesn't count.
    const auto children = control()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    figure_ = qobject_cast<KuvoLabel*>(children.at(0));
    down_ = qobject_cast<QAbstractButton*>(children.at(1));
    up_ = qobject_cast<QAbstractButton*>(children.at(2));
    toggle_ = qobject_cast<KuvoToggle*>(children.at(3));
    label()->subtitle()->setWrapping(true);
    down_->setObjectName(QStringLiteral("kuvo.performance.stepDown"));
    up_->setObjectName(QStringLiteral("kuvo.performance.stepUp"));
    down_->setToolTip(T("Less"));
    up_->setToolTip(T("More"));
    connect(down_, &QAbstractButton::clicked, this, [this] {
        percent_ = stepped(percent_, minimum_, maximum_, -1);
        apply();
        Q_EMIT percentChosen(percent_);
    });
    connect(up_, &QAbstractButton::clicked, this, [this] {
        percent_ = stepped(percent_, minimum_, maximum_, +1);
        apply();
        Q_EMIT percentChosen(percent_);
    });
    // Uses clicked, not toggled, so setting the switch from code emits nothing and can't loop back
    // through the owner.
    connect(toggle_, &QAbstractButton::clicked, this, [this](bool checked) {
        on_ = checked;
        apply();
        Q_EMIT switched(on_);
    });
    apply();
}

double PercentAlertRow::stepped(double percent, double minimum, double maximum, int direction) {
    // Clamping a NaN would give NaN again, so it is caught here: plus goes to the maximum, minus
    // to the minimum.
    if (!std::isfinite(percent)) return direction > 0 ? maximum : minimum;
    // In a range of 5 to 50, plus takes 17 to 22 and 48 to 50, as 53 is past the end. Values are
    // not rounded to multiples of the step.
    return std::clamp(percent + direction * step, minimum, maximum);
}

QString PercentAlertRow::figure(double percent) {
    return T("%@ %%", AlertSettings::wholeNumber(percent));
}

void PercentAlertRow::apply() {
    figure_->setText(figure(percent_));
    figure_->setColor(on_ ? KuvoSettingsMetrics::textPrimary() : KuvoSettingsMetrics::textSecondary());
    const bool finite = std::isfinite(percent_);
    // A button is off at its end of the range and while the alert is off. A value that isn't
    // finite leaves both usable, so that a click can bring it back into range.
    down_->setEnabled(on_ && (!finite || percent_ > minimum_));
    up_->setEnabled(on_ && (!finite || percent_ < maximum_));
}

} // namespace kuvo
