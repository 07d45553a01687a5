#pragma once

#include "Features/Notch/PressScaleStyle.h"
#include "KuvoKit/KuvoTween.h"

#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kuvo {

class HoverState;

// A round icon button that lights up under the pointer. The notch never activates the program, so it
// does not trust enter and leave events: it compares the pointer the panel publishes in its HoverState
// with its own frame in the same coordinates (the panel's, origin top left).
class HoverCircleButton : public QWidget {
    Q_OBJECT
public:
    HoverCircleButton(QString symbol, double iconSize, double diameter, HoverState& hover,
                      std::function<void()> action, QWidget* parent = nullptr);

    // Its frame in the panel's coordinates as last laid out; zero before it first shows.
    QRectF frame() const { return frame_; }
    bool isHovered() const;
    // Left and top edges are inside, right and bottom edges outside.
    static bool contains(const QRectF& frame, QPointF point);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measure();
    void hoverMoved();
    bool insideCircle(QPointF local) const;

    QString symbol_;
    double iconSize_;
    double diameter_;
    HoverState& hover_;
    std::function<void()> action_;
    QRectF frame_;
    bool hovered_ = false;
    KuvoTween light_;
    QTimer frames_;
    PressScaleStyle press_;
};

} // namespace kuvo
