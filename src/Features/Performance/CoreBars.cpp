/*
 * Paints one column per value: a faint track, a bar rising from its foot and a figure below.
 * setValues() is the single way in for new data, from the constructor too, and whether the values
 * are empty decides between the "Measuring…" label and the bars, in the size hints as well as in
 * painting. The layout affects only the colours.
 */
#include "Features/Performance/CoreBars.h"

#include "Features/Performance/AlertSettings.h"
#include "Features/Performance/PerformanceColors.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "Support/Text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {
constexpr int coreBarsPadding = 4;
constexpr int coreBarsGap = 4;

QFont coreBarsFigureFont() {
    return kuvoFont(9, QFont::Normal, true);
}
} // namespace

CoreBars::CoreBars(std::vector<double> values, SystemProbes::CoreLayout layout, QWidget* parent)
    : QWidget(parent), measuring_(new KuvoLabel(T("Measuring…"), KuvoSettingsMetrics::textSecondary(),
                                                KuvoRow::subtitleFont(), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, coreBarsPadding, 0, coreBarsPadding);
    row->addWidget(measuring_, 0, Qt::AlignCenter);
    // Called last because setValues() shows or hides the label, which must exist by then.
    setValues(std::move(values), layout);
}

void CoreBars::setValues(std::vector<double> values, SystemProbes::CoreLayout layout) {
    values_ = std::move(values);
    layout_ = layout;
    measuring_->setVisible(values_.empty());
    // The size hints depend on whether there are values, so the parent layout has to ask again.
    updateGeometry();
    update();
}

// With 46 available, 50 gives 23, 250 gives the full 46, and 0 or a value that is not finite gives
// the 2 that keep an idle processor visible.
double CoreBars::height(double value, double available) {
    const double share = std::isfinite(value) ? value / 100.0 : 0.0;
    const double bar = share < 1 ? available * std::max(share, 0.0) : available;
    return std::max(bar, 2.0);
}

// Efficiency processors are taken to be the first indices: with 4 of them, 0 to 3 are green. A
// negative count is raised to 0 before the cast, which would otherwise turn it into a huge number
// and colour every bar green.
QColor CoreBars::color(std::size_t index, SystemProbes::CoreLayout layout) {
    return index < std::size_t(std::max(layout.efficiency, 0)) ? PerformanceColors::green() : Brand::accent();
}

QString CoreBars::figure(double value) {
    return QString::number(AlertSettings::wholeNumber(value)) + QLatin1Char('%');
}

QSize CoreBars::sizeHint() const {
    if (values_.empty()) return QWidget::sizeHint();
    return {200, barHeight + coreBarsGap + QFontMetrics(coreBarsFigureFont()).height() + 2 * coreBarsPadding};
}

// A minimum width of 0 lets the row shrink freely; the painting narrows the columns to suit.
QSize CoreBars::minimumSizeHint() const {
    return values_.empty() ? QWidget::minimumSizeHint() : QSize(0, sizeHint().height());
}

void CoreBars::paintEvent(QPaintEvent*) {
    if (values_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double count = double(values_.size());
    // The gaps are taken off before sharing out the width: 8 values in 200 leave (200 - 35) / 8 =
    // 20.625 each. The floor of 1 keeps the column from vanishing or turning negative when the
    // gaps use up the width.
    const double column = std::max(1.0, (width() - spacing * (count - 1)) / count);
    const bool dark = kuvoIsDark(palette());
    QColor track = KuvoSettingsMetrics::textPrimary().resolve(dark);
    track.setAlphaF(0.08f);
    const QFont font = coreBarsFigureFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const double left = double(i) * (column + spacing);
        const QRectF trackRect(left, coreBarsPadding, column, barHeight);
        QPainterPath trackPath;
        trackPath.addRoundedRect(trackRect, 3, 3);
        painter.fillPath(trackPath, track);
        const double bar = height(values_[i], barHeight);
        // The radius is at most half the bar's height, so the shortest bar, 2 high, gets corners
        // of 1 instead of 3.
        QPainterPath barPath;
        barPath.addRoundedRect(QRectF(left, trackRect.bottom() - bar, column, bar), std::min(3.0, bar / 2),
                               std::min(3.0, bar / 2));
        painter.fillPath(barPath, color(i, layout_));
        painter.setPen(KuvoSettingsMetrics::textTertiary().resolve(dark));
        // With many cores the columns grow narrow: there the sign goes before the figures touch.
        QString text = figure(values_[i]);
        if (metrics.horizontalAdvance(text) > column + spacing) text.chop(1);
        // The text box reaches half a gap past the column on both sides, which is the same width
        // the figure was just measured against.
        painter.drawText(QRectF(left - spacing / 2.0, trackRect.bottom() + coreBarsGap, column + spacing,
                                metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

} // namespace kuvo
