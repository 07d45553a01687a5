#pragma once

#include <QRectF>
#include <QWidget>

namespace kuvo {

// The accent frame around a scrolling capture's area. It lies wholly outside the area, since a grab of the
// screen cannot leave our own windows out, and lets every click through.
class ScrollingBorder : public QWidget {
    Q_OBJECT
public:
    // Points the frame stands off the area, and its line width.
    static constexpr double margin = 3;
    static constexpr double lineWidth = 2;

    // `area` in global bottom-left points.
    ScrollingBorder(const QRectF& area, double primaryHeight, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kuvo
