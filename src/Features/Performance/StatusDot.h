#pragma once

#include <QColor>
#include <QWidget>

namespace kuvo {

// A filled circle 7 points across that tells a state by its colour.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    explicit StatusDot(QColor color = {}, QWidget* parent = nullptr);

    const QColor& color() const { return color_; }
    void setColor(const QColor& color);
    QSize sizeHint() const override { return {7, 7}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace kuvo
