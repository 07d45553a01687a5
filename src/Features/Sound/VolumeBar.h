#pragma once

#include <QWidget>
#include <functional>

namespace kuvo {

// The notch's thin volume bar, white on black: a click or drag anywhere on it sets 0…1 at the pointer,
// on every move. It draws at least a 3-point stub and is thicker while dragged.
class VolumeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double thickness = 4;
    static constexpr double dragThickness = 6;
    static constexpr double stub = 3;

    VolumeBar(float value, bool accent, QWidget* parent = nullptr);

    std::function<void(float)> onChange;
    void setValue(float value);
    float value() const { return value_; }
    bool dragging() const { return dragging_; }

    // The filled part's width on a bar `width` wide, and the value a pointer at `x` asks for.
    static double fillWidth(float value, double width);
    static float valueAt(double x, double width);
    QSize sizeHint() const override { return {110, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void send(double x);

    float value_;
    bool accent_;
    bool dragging_ = false;
};

} // namespace kuvo
