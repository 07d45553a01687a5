#pragma once

#include "KuvoKit/KuvoColor.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QPainter;

namespace kuvo {

// A system symbol drawn with QPainter: the installed fonts lack several of them, so each symbol the
// settings window shows has a small drawing of its own; any other name falls back to its first letter.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString symbol, const KuvoAdaptiveColor& color, int size, QWidget* parent = nullptr);

    // Draws `symbol` filling `rect` (a square) in `color`.
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);
    // The drawing as a button icon of `size` points.
    static QIcon icon(const QString& symbol, const QColor& color, int size);
    // Whether `symbol` has a drawing of its own.
    static bool isDrawn(const QString& symbol);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    KuvoAdaptiveColor color_;
    int size_;
};

} // namespace kuvo
