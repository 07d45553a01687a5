/*
 * Builds the text side of a settings row, a title over an optional subtitle, and a row that puts
 * such a label beside a control. The shorter constructors only fill in defaults and pass on to the
 * longer ones, where the layout is made.
 */
#include "KuvoKit/KuvoRowLabel.h"

#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kuvo {

KuvoRowLabel::KuvoRowLabel(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : KuvoRowLabel(title, subtitle, EmptySubtitle::leftOut, parent) {}

KuvoRowLabel::KuvoRowLabel(const QString& title, const std::optional<QString>& subtitle, EmptySubtitle empty,
                           QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    title_ = new KuvoLabel(title, KuvoSettingsMetrics::textPrimary(), KuvoRow::titleFont(), this);
    column->addWidget(title_);
    // No subtitle never makes a label; an empty one does only with `keepsLine`.
    if (subtitle && (!subtitle->isEmpty() || empty == EmptySubtitle::keepsLine)) {
        subtitle_ =
            new KuvoLabel(*subtitle, KuvoSettingsMetrics::textTertiary(), KuvoRow::subtitleFont(), this);
        subtitle_->setWrapping(true);
        // Reserves one line of text, so the row is as tall as one with a short subtitle.
        if (subtitle->isEmpty()) subtitle_->setMinimumHeight(subtitle_->fontMetrics().height());
        column->addWidget(subtitle_);
    }
}

// The label starts without a parent; adding it to the row's layout makes this widget its owner.
KuvoRowWithControl::KuvoRowWithControl(const QString& title, const std::optional<QString>& subtitle,
                                       QWidget* control, QWidget* parent)
    : KuvoRowWithControl(new KuvoRowLabel(title, subtitle), control, 12, parent) {}

KuvoRowWithControl::KuvoRowWithControl(KuvoRowLabel* label, QWidget* control, int gap, QWidget* parent)
    : QWidget(parent), label_(label), control_(control) {
    constexpr int spacing = 12;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(label_, 1);
    // The layout already puts 12 between its items, so only the excess is added: a gap of 20 adds
    // 8, while one of 5 still comes out as 12.
    if (gap > spacing) row->addSpacing(gap - spacing);
    row->addWidget(control_, 0, Qt::AlignVCenter);
}

} // namespace kuvo
