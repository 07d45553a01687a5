#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

namespace kuvo {

// The panel over one whole screen with which the user points at it: a hint near the top, a crosshair, and
// either a dragged rectangle with its size (selection) or a single click (pick). Without a compositing
// manager a translucent panel would be solid, so it paints the picture of the screen taken as it opened.
class SelectionOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Mode { select, pick };

    // `screen` in global bottom-left points; `backdrop` the screen's picture, or null over a compositor.
    SelectionOverlay(Mode mode, QString hint, const QRectF& screen, double primaryHeight, QImage backdrop,
                     QWidget* parent = nullptr);

    // A finished selection of more than 4 × 4 points, in global bottom-left points.
    std::function<void(const QRectF&)> onSelect;
    // A click, at the centre of the pixel clicked, in global bottom-left points.
    std::function<void(const QPointF&)> onPick;

    // The rectangle between two corners, whichever way it was dragged.
    static QRectF normalised(const QPointF& a, const QPointF& b);
    // "120 × 80" of a selection of 120.6 × 80.9 points.
    static QString sizeLabel(const QRectF& selection);
    static bool reportable(const QRectF& selection) {
        return selection.width() > 4 && selection.height() > 4;
    }
    // The rectangle being dragged, in the panel's own top-left points.
    std::optional<QRectF> dragged() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF toGlobal(const QPointF& local) const;

    Mode mode_;
    QString hint_;
    QRectF screen_;
    double primaryHeight_;
    QImage backdrop_;
    std::optional<QPointF> start_, current_;
};

} // namespace kuvo
