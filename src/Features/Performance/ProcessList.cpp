/*
 * Lays out and paints one process per line, with the figure given priority over the name. A row
 * measures both texts with the fonts it paints with, reserves the figure's full width at the right
 * and leaves the name whatever remains. addRows turns a list of usages into such rows, asking the
 * caller's function for each figure.
 */
#include "Features/Performance/ProcessList.h"

#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace kuvo::ProcessList {

namespace {
constexpr int processListGap = 12;

QFont processListNameFont() {
    return kuvoFont(13);
}
QFont processListFigureFont() {
    return kuvoFont(12, QFont::DemiBold, true);
}
} // namespace

Row::Row(QString name, QString figure, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), figure_(std::move(figure)) {
    // The tooltip carries the full name, since the painted one may be cut.
    setToolTip(name_);
}

// Room for the whole name: a name 100 wide and a figure 40 wide give 100 + 12 + 40 = 152.
QSize Row::sizeHint() const {
    const int height = std::max(QFontMetrics(processListNameFont()).height(),
                                QFontMetrics(processListFigureFont()).height());
    return {QFontMetrics(processListNameFont()).horizontalAdvance(name_) + processListGap +
                QFontMetrics(processListFigureFont()).horizontalAdvance(figure_),
            height + 4};
}

// Only the name may shrink: a figure 40 wide gives 40 + 12 + 20 = 72, the last 20 being left for
// the cut name.
QSize Row::minimumSizeHint() const {
    return {QFontMetrics(processListFigureFont()).horizontalAdvance(figure_) + processListGap + 20,
            sizeHint().height()};
}

void Row::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = kuvoIsDark(palette());
    const QFontMetrics figureMetrics(processListFigureFont());
    const int figureWidth = figureMetrics.horizontalAdvance(figure_);
    painter.setFont(processListFigureFont());
    painter.setPen(KuvoSettingsMetrics::textSecondary().resolve(dark));
    painter.drawText(QRect(width() - figureWidth, 0, figureWidth, height()),
                     Qt::AlignRight | Qt::AlignVCenter, figure_);
    // In a row narrower than the figure and the gap this would go negative, so it stops at zero.
    const int nameWidth = std::max(0, width() - figureWidth - processListGap);
    painter.setFont(processListNameFont());
    painter.setPen(KuvoSettingsMetrics::textPrimary().resolve(dark));
    painter.drawText(QRect(0, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(processListNameFont()).elidedText(name_, Qt::ElideMiddle, nameWidth));
}

void addRows(KuvoSection& section, const std::vector<TopProcesses::Usage>& items, const QString& empty,
             const Figure& figure) {
    if (items.empty()) {
        section.addRow(new KuvoLabel(empty, KuvoSettingsMetrics::textSecondary(), kuvoFont(12)));
        return;
    }
    for (const TopProcesses::Usage& item : items)
        section.addRow(new Row(item.name, figure(item)));
}

} // namespace kuvo::ProcessList
