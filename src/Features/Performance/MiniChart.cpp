/*
 * Lays out a title, a legend and a current figure above a painted plot of up to 60 values. New
 * data replaces the old whole, refreshes the labels and schedules a repaint; the plot then reads
 * the chart's data and builds its paths through the static geometry functions. Those depend on
 * nothing but their arguments: values become points scaled by the common top, and points become
 * the line or the filled area.
 */
#include "Features/Performance/MiniChart.h"

#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

// Scales the colour's own opacity instead of replacing it: a half-transparent colour at 0.6 ends
// at 0.3.
QColor miniChartAlpha(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// The notch is dark in either look.
KuvoAdaptiveColor miniChartWhite(double alpha) {
    const QColor white = miniChartAlpha(Qt::white, alpha);
    return {white, white};
}

} // namespace

// The plot: grid, area, line and the dashed second line on a rounded ground.
class MiniChart::Plot : public QWidget {
public:
    // The plot is a child of the chart, so the reference it keeps stays valid for as long as it
    // can paint.
    explicit Plot(MiniChart& chart) : QWidget(&chart), chart_(chart) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const Data& data = chart_.data_;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF size = this->size();
        QPainterPath ground;
        ground.addRoundedRect(QRectF(QPointF(), size), 10, 10);
        // The compact form counts as dark whatever the palette says, as it is drawn on the notch.
        const bool dark = data.compact || kuvoIsDark(palette());
        const QColor ink =
            data.compact ? QColor(Qt::white) : KuvoSettingsMetrics::textPrimary().resolve(dark);
        painter.fillPath(ground, data.compact ? QColor(255, 255, 255, 18) : miniChartAlpha(ink, 0.06));
        // Keeps grid, area and lines inside the rounded corners, and cuts off points left of the
        // plot when there are more than 60 values.
        painter.setClipPath(ground);
        painter.setPen(QPen(miniChartAlpha(ink, 0.08), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(grid(size));
        // One top for both histories, so that the solid and the dashed line can be compared by
        // height.
        const double top = scaleTop(data.values, data.secondary, data.maxValue);
        painter.fillPath(area(data.values, size, top), miniChartAlpha(data.color, 0.18));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(data.color, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPath(line(data.values, size, top));
        if (!data.secondary.empty()) {
            QPen dashed(miniChartAlpha(data.color, 0.6), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            // Dash lengths are in pen widths: 4 pt on, 3 pt off.
            dashed.setDashPattern({4 / 1.5, 3 / 1.5});
            painter.setPen(dashed);
            painter.drawPath(line(data.secondary, size, top));
        }
    }

private:
    MiniChart& chart_;
};

MiniChart::MiniChart(Data data, QWidget* parent) : QWidget(parent), data_(std::move(data)) {
    const bool compact = data_.compact;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compact ? 4 : 8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    title_ = new KuvoLabel({}, compact ? miniChartWhite(0.75) : KuvoSettingsMetrics::textPrimary(),
                           compact ? kuvoFont(11, QFont::DemiBold) : kuvoFont(13, QFont::DemiBold), this);
    legend_ = new KuvoLabel({}, KuvoSettingsMetrics::textTertiary(), kuvoFont(10), this);
    current_ = new KuvoLabel({}, compact ? miniChartWhite(0.9) : KuvoSettingsMetrics::textSecondary(),
                             kuvoFont(compact ? 10.5 : 13, QFont::DemiBold, true), this);
    header->addWidget(title_, 0, Qt::AlignBaseline);
    header->addWidget(legend_, 0, Qt::AlignBaseline);
    header->addStretch(1);
    header->addWidget(current_, 0, Qt::AlignBaseline);
    column->addLayout(header);
    // Has to exist before applyData() runs below, which calls update() on it.
    plot_ = new Plot(*this);
    plot_->setFixedHeight(compact ? 64 : 92);
    column->addWidget(plot_);
    applyData();
}

void MiniChart::setData(Data data) {
    data_ = std::move(data);
    applyData();
}

void MiniChart::applyData() {
    title_->setText(data_.title);
    legend_->setText(data_.legend.value_or(QString()));
    // The compact header has no room for a legend, so one that is given is still hidden there.
    legend_->setVisible(data_.legend.has_value() && !data_.compact);
    current_->setText(data_.current);
    plot_->update();
}

double MiniChart::scaleTop(const std::vector<double>& values, const std::vector<double>& secondary,
                           std::optional<double> maxValue) {
    if (maxValue) return *maxValue;
    // Starting at 1 keeps the top above zero for empty or all-zero histories (1.15); a largest
    // value of 40 gives 46, leaving some air above the peak.
    double largest = 1;
    for (const auto* history : {&values, &secondary})
        for (const double value : *history)
            if (std::isfinite(value)) largest = std::max(largest, value);
    return 1.15 * largest;
}

QPainterPath MiniChart::grid(const QSizeF& size) {
    QPainterPath path;
    for (const double share : {0.25, 0.5, 0.75}) {
        path.moveTo(0, share * size.height());
        path.lineTo(size.width(), share * size.height());
    }
    return path;
}

std::vector<QPointF> MiniChart::points(const std::vector<double>& values, const QSizeF& size, double top) {
    std::vector<QPointF> result;
    result.reserve(values.size());
    const double n = double(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double quotient = values[i] / top;
        // The finite check covers a top of zero too: 5 / 0 is infinite and 0 / 0 undefined, and
        // both land on the bottom edge. Qt would otherwise get coordinates it can't draw.
        const double share = std::isfinite(quotient) && quotient > 0 ? std::min(quotient, 1.0) : 0.0;
        // Counts back from the right edge. With 60 values the first sits at 0 and the last at
        // 59/59 of the width; with 10 the first sits at 50/59, so a short history fills in from
        // the right.
        result.emplace_back((double(i) - n + span) * size.width() / (span - 1),
                            size.height() - share * size.height());
    }
    return result;
}

QPainterPath MiniChart::area(const std::vector<double>& values, const QSizeF& size, double top) {
    QPainterPath path;
    const std::vector<QPointF> at = points(values, size, top);
    // Must come before front() and back(), which are undefined on an empty vector.
    if (at.empty()) return path;
    // Starts on the bottom edge under the first point and ends under the last, so a short history
    // is filled just below its own part of the line.
    path.moveTo(at.front().x(), size.height());
    for (const QPointF& point : at)
        path.lineTo(point);
    path.lineTo(at.back().x(), size.height());
    path.closeSubpath();
    return path;
}

QPainterPath MiniChart::line(const std::vector<double>& values, const QSizeF& size, double top) {
    QPainterPath path;
    const std::vector<QPointF> at = points(values, size, top);
    if (at.empty()) return path;
    // A single value leaves a path with a start and no segment, so no line shows until a second
    // value arrives.
    path.moveTo(at.front());
    for (std::size_t i = 1; i < at.size(); ++i)
        path.lineTo(at[i]);
    return path;
}

} // namespace kuvo
