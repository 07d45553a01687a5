/*
 * Lays out a key cap beside its description. The cap measures its own text once, in its
 * constructor, and keeps that size; the row puts it in a column of a minimum width and gives the
 * remaining width to a wrapping label.
 */
#include "KuvoKit/ShortcutRow.h"

#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kuvo {

namespace {
class KeyCap : public QWidget {
public:
    KeyCap(QString keys, QWidget* parent) : QWidget(parent), keys_(std::move(keys)) {
        setFont(kuvoFont(11.5, QFont::DemiBold, true));
        const QFontMetrics metrics(font());
        // The text gets 7 units on either side and 3 above and below once it is centred: text 30
        // wide makes a cap 44 wide. The font has to be set before it is measured.
        setFixedSize(metrics.horizontalAdvance(keys_) + 14, metrics.height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = kuvoIsDark(palette());
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 15));
        painter.drawRoundedRect(rect(), 6, 6);
        painter.setPen(KuvoSettingsMetrics::textPrimary().resolve(this));
        painter.drawText(rect(), Qt::AlignCenter, keys_);
    }

private:
    QString keys_;
};
} // namespace

ShortcutRow::ShortcutRow(const QString& keys, const QString& text, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* capColumn = new QWidget(this);
    // A minimum and not a fixed width: a cap wider than the column pushes its own description
    // along instead of being cut.
    capColumn->setMinimumWidth(capColumnWidth);
    auto* capLayout = new QHBoxLayout(capColumn);
    capLayout->setContentsMargins(0, 0, 0, 0);
    capLayout->addWidget(new KeyCap(keys, capColumn));
    capLayout->addStretch(1);
    row->addWidget(capColumn);
    auto* label = new KuvoLabel(text, KuvoSettingsMetrics::textSecondary(), kuvoFont(13), this);
    label->setWrapping(true);
    row->addWidget(label, 1);
}

} // namespace kuvo
