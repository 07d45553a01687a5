#pragma once

#include <QWidget>

class QPainter;

namespace kuvo {

// The level of a volume or brightness notice: a faint capsule with a white one over it, never narrower
// than a circle once the value is above zero.
class LevelBar : public QWidget {
    Q_OBJECT
public:
    explicit LevelBar(QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);

    // Draws the bar into `rect`.
    static void paint(QPainter& painter, const QRectF& rect, double value);
    // The filled capsule's width in a bar of `size`; 0 when nothing is filled.
    static double filledWidth(QSizeF size, double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
};

} // namespace kuvo
