#include "KuvoKit/SymbolShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace kuvo::SymbolShapes {

QPen stroke(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void speaker(QPainter& p, const QColor& c, int waves) {
    QPainterPath body;
    body.moveTo(3, 9.5);
    body.lineTo(6.5, 9.5);
    body.lineTo(11, 5.5);
    body.lineTo(11, 18.5);
    body.lineTo(6.5, 14.5);
    body.lineTo(3, 14.5);
    body.closeSubpath();
    p.fillPath(body, c);
    p.setPen(stroke(c, 1.7));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= waves; ++i) {
        const double r = 3.0 * i;
        p.drawArc(QRectF(11 - r, 12 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
}

void battery(QPainter& p, const QColor& c, double level) {
    p.setPen(stroke(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 7, 17.5, 10), 2.6, 2.6);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(20.5, 10, 2, 4), 1, 1);
    p.drawRoundedRect(QRectF(4, 9, 13.5 * level + 0.6, 6), 1, 1);
}

namespace {

// Three sliders with their knobs at different places, upright or lying.
void shapeSliders(QPainter& p, const QColor& c, bool vertical) {
    const std::array<double, 3> lanes{6, 12, 18};
    const std::array<double, 3> knobs{15, 8, 13};
    for (int i = 0; i < 3; ++i) {
        const QPointF from = vertical ? QPointF(lanes[i], 3) : QPointF(3, lanes[i]);
        const QPointF to = vertical ? QPointF(lanes[i], 21) : QPointF(21, lanes[i]);
        p.setPen(stroke(c, 1.6));
        p.drawLine(from, to);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const QPointF knob = vertical ? QPointF(lanes[i], knobs[i]) : QPointF(knobs[i], lanes[i]);
        p.drawEllipse(knob, 2.6, 2.6);
    }
}

QPainterPath shapeBell() {
    QPainterPath bell;
    bell.moveTo(12, 3);
    bell.cubicTo(7.5, 3, 6, 7, 6, 10.5);
    bell.lineTo(6, 14.5);
    bell.lineTo(4, 17.5);
    bell.lineTo(20, 17.5);
    bell.lineTo(18, 14.5);
    bell.lineTo(18, 10.5);
    bell.cubicTo(18, 7, 16.5, 3, 12, 3);
    bell.closeSubpath();
    bell.addEllipse(QPointF(12, 19.5), 2.2, 2.2);
    return bell.simplified();
}

} // namespace

void addReleaseSymbols(std::map<QString, Shape>& table) {
    table.emplace(QStringLiteral("speaker.wave.2.fill"),
                  [](QPainter& p, const QColor& c) { speaker(p, c, 2); });
    table.emplace(QStringLiteral("slider.horizontal.3"),
                  [](QPainter& p, const QColor& c) { shapeSliders(p, c, false); });
    table.emplace(QStringLiteral("menubar.rectangle"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(3.5, 5, 17, 3.5));
    });
    table.emplace(QStringLiteral("timer"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 13), 8, 8);
        p.drawLine(QPointF(10, 2.5), QPointF(14, 2.5));
        p.drawLine(QPointF(12, 13), QPointF(15.5, 9.5));
    });
    table.emplace(QStringLiteral("internaldrive"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 7, 19, 10), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(17.5, 12), 1.3, 1.3);
        p.setPen(stroke(c, 1.5));
        p.drawLine(QPointF(6, 12), QPointF(12, 12));
    });
    table.emplace(QStringLiteral("bell.badge"), [](QPainter& p, const QColor& c) {
        QPainterPath badge;
        badge.addEllipse(QPointF(18.5, 5.5), 4, 4);
        QPainterPath gap;
        gap.addEllipse(QPointF(18.5, 5.5), 5.5, 5.5);
        p.fillPath(shapeBell().subtracted(gap), c);
        p.fillPath(badge, c);
    });
    table.emplace(QStringLiteral("bell.slash.fill"), [](QPainter& p, const QColor& c) {
        // The bell cut by a gap along the slash, then the slash itself.
        QPainterPath gap;
        gap.moveTo(2.2, 3.8);
        gap.lineTo(3.8, 2.2);
        gap.lineTo(21.8, 20.2);
        gap.lineTo(20.2, 21.8);
        gap.closeSubpath();
        QPainterPath wide;
        wide.addPath(gap);
        wide.translate(-0.8, 0.8);
        wide.addPath(gap.translated(0.8, -0.8));
        p.fillPath(shapeBell().subtracted(wide.simplified()), c);
        p.setPen(stroke(c, 1.8));
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
    });
    table.emplace(QStringLiteral("battery.75percent"),
                  [](QPainter& p, const QColor& c) { battery(p, c, 0.75); });
    table.emplace(QStringLiteral("globe"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
    });
    table.emplace(QStringLiteral("airpods.gen3"), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (const double x : {7.0, 17.0}) {
            p.drawEllipse(QPointF(x, 7.5), 3.6, 4);
            p.drawRoundedRect(QRectF(x - 1.4, 8, 2.8, 12), 1.4, 1.4);
        }
    });
    table.emplace(QStringLiteral("calendar"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 4.5, 18, 16), 2.5, 2.5);
        p.drawLine(QPointF(8, 2.5), QPointF(8, 6));
        p.drawLine(QPointF(16, 2.5), QPointF(16, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(3.5, 5, 17, 3.5));
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                p.drawEllipse(QPointF(7.5 + 4.5 * column, 12.5 + 4 * row), 1.1, 1.1);
    });
    table.emplace(QStringLiteral("thermometer.medium"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.7));
        p.setBrush(Qt::NoBrush);
        QPainterPath tube;
        tube.moveTo(9.5, 14.5);
        tube.lineTo(9.5, 5);
        tube.arcTo(QRectF(9.5, 2.5, 5, 5), 180, -180);
        tube.lineTo(14.5, 14.5);
        tube.arcTo(QRectF(7.5, 13, 9, 9), 56, -292);
        p.drawPath(tube);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 17.5), 2.6, 2.6);
        p.drawRoundedRect(QRectF(11, 10, 2, 7), 1, 1);
    });
    table.emplace(QStringLiteral("arrow.down.circle"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 6.5), QPointF(12, 17));
        p.drawPolyline(QPolygonF({QPointF(8, 13), QPointF(12, 17), QPointF(16, 13)}));
    });
}

void addNoticeSymbols(std::map<QString, Shape>& table) {
    table.emplace(QStringLiteral("speaker.wave.1.fill"),
                  [](QPainter& p, const QColor& c) { speaker(p, c, 1); });
    table.emplace(QStringLiteral("speaker.slash.fill"), [](QPainter& p, const QColor& c) {
        speaker(p, c, 0);
        p.setPen(stroke(c, 1.8));
        p.drawLine(QPointF(14, 9), QPointF(20, 15));
        p.drawLine(QPointF(20, 9), QPointF(14, 15));
    });
    table.emplace(QStringLiteral("music.note"), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.save();
        p.translate(9, 17.5);
        p.rotate(-20);
        p.drawEllipse(QPointF(0, 0), 3.6, 2.7);
        p.restore();
        p.setPen(stroke(c, 1.9));
        p.drawLine(QPointF(12, 17), QPointF(12, 3.5));
        p.drawLine(QPointF(12, 3.5), QPointF(18, 7));
    });
    table.emplace(QStringLiteral("video.fill"), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(2, 6.5, 14, 11), 2.5, 2.5);
        p.drawPolygon(QPolygonF({QPointF(17, 10.5), QPointF(22, 7.5), QPointF(22, 16.5), QPointF(17, 13.5)}));
    });
    table.emplace(QStringLiteral("wifi"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 2));
        p.setBrush(Qt::NoBrush);
        for (const double r : {5.5, 10.5})
            p.drawArc(QRectF(12 - r, 18 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 17.5), 1.8, 1.8);
    });
}

} // namespace kuvo::SymbolShapes
