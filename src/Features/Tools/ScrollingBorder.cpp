#include "Features/Tools/ScrollingBorder.h"

#include "KuvoKit/Brand.h"
#include "Platform/Geometry.h"

#include <QPainter>
#include <QRegion>

namespace kuvo {

ScrollingBorder::ScrollingBorder(const QRectF& area, double primaryHeight, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus) {
    // Never shown: it names the window to the display server and to tests.
    setWindowTitle(QStringLiteral("Kuvo Control scrolling area"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    const QRect outer =
        flipRect(area.adjusted(-margin, -margin, margin, margin), primaryHeight).toAlignedRect();
    setGeometry(outer);
    // Only the ring is window: the area itself stays the other program's, with or without a compositor.
    const int inset = static_cast<int>(margin);
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(inset, inset, -inset, -inset))));
}

void ScrollingBorder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Brand::accent(), lineWidth));
    painter.setBrush(Qt::NoBrush);
    const double half = lineWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 4, 4);
}

} // namespace kuvo
