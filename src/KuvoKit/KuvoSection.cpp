/*
 * Builds a settings section as a column of optional header, block of rows and optional footer.
 * `KuvoSection::addRow` passes each row to the block, which wraps it in a padded cell and leaves a
 * one-pixel gap before every cell but the first. Painting reads the laid-out cells back through
 * `dividerRects` and draws the dividers into those gaps, so the gap and the divider's height must
 * stay equal.
 */
#include "KuvoKit/KuvoSection.h"

#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kuvo {

namespace M = KuvoSettingsMetrics;

KuvoSectionRows::KuvoSectionRows(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // Hidden while empty, so the section's column gives it neither height nor spacing; `addRow`
    // shows it.
    setVisible(false);
}

void KuvoSectionRows::addRow(QWidget* row) {
    auto* cell = new QWidget(this);
    auto* inset = new QVBoxLayout(cell);
    inset->setContentsMargins(M::rowHorizontalInset, 8, M::rowHorizontalInset, 8);
    inset->setSpacing(0);
    // Stretches centre the row; an aligned item would be held at its size hint, whatever its width asks.
    inset->addStretch(1);
    inset->addWidget(row);
    inset->addStretch(1);
    // A minimum, not a fixed height: with 8 above and below, a row has 28 of the 44, and a taller
    // one makes its cell grow.
    cell->setMinimumHeight(M::rowHeight);
    // A divider's height between cells.
    if (!rows_.empty()) layout_->addSpacing(1);
    layout_->addWidget(cell);
    rows_.push_back(cell);
    setVisible(true);
}

std::vector<QRect> KuvoSectionRows::dividerRects() const {
    std::vector<QRect> result;
    // Written as `i + 1 < size` because `size() - 1` would wrap round for an empty, unsigned
    // count.
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
        const QRect cell = rows_[i]->geometry();
        // `QRect::bottom()` is the last row inside the cell, hence the + 1. A first cell 44 high
        // ends at 43, its divider lies at 44 and the next cell starts at 45.
        result.emplace_back(M::rowHorizontalInset, cell.bottom() + 1, M::dividerWidth(width()), 1);
    }
    return result;
}

void KuvoSectionRows::paintEvent(QPaintEvent*) {
    if (rows_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the one-wide outline covers whole pixels and is not cut at the
    // widget's edge.
    const QRectF block = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(block, M::rowRadius, M::rowRadius);
    painter.fillPath(shape, M::rowColor().resolve(this));
    const QColor border = M::rowBorder().resolve(this);
    for (const QRect& divider : dividerRects())
        painter.fillRect(divider, border);
    painter.setPen(QPen(border, M::rowBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

KuvoSection::KuvoSection(const QString& header, const QString& footer, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // An empty text creates no label, so `header()` returns null then; the footer follows the same
    // rule.
    if (!header.isEmpty()) {
        header_ = new KuvoLabel(header, M::textTertiary(), M::sectionTitleFont(), this);
        header_->setContentsMargins(M::sectionTitleHorizontalInset, 8, 0, 0);
        header_->setAccessibleDescription(QStringLiteral("heading"));
        column->addWidget(header_);
    }
    rows_ = new KuvoSectionRows(this);
    column->addWidget(rows_);
    if (!footer.isEmpty()) {
        footer_ = new KuvoLabel(footer, M::textSecondary(), kuvoFont(12), this);
        footer_->setWrapping(true);
        footer_->setContentsMargins(M::sectionTitleHorizontalInset, 0, M::sectionTitleHorizontalInset, 0);
        column->addWidget(footer_);
    }
}

void KuvoSection::addRow(QWidget* row) {
    rows_->addRow(row);
}

} // namespace kuvo
