/*
 * Makes vector drawings for named symbols and adds them to a table. The helpers at the top either
 * set the painter's pen and brush or build paths and closures; the two add functions store the
 * closures under their symbol names. outline and solid leave their settings on the painter, so
 * what is drawn next depends on which came last, and a line after solid needs its pen set again.
 */
#include "KuvoKit/SymbolShapes.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <array>
#include <cmath>

namespace kuvo::SymbolShapes {

QPen stroke(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void outline(QPainter& p, const QColor& color, double width) {
    p.setPen(stroke(color, width));
    p.setBrush(Qt::NoBrush);
}

void solid(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
}

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    if (points.size() == 0) return path;
    path.moveTo(*points.begin());
    for (auto point = points.begin() + 1; point != points.end(); ++point)
        path.lineTo(*point);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path = polyline(points);
    path.closeSubpath();
    return path;
}

QPainterPath covered(const QPainterPath& line, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    QPainterPathStroker pen;
    pen.setWidth(width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    return pen.createStroke(line);
}

Shape filled(QPainterPath path) {
    return [path = std::move(path)](QPainter& p, const QColor& c) { p.fillPath(path, c); };
}

Shape slashed(QPainterPath shape, QLineF slash) {
    return [shape = std::move(shape), slash](QPainter& p, const QColor& c) {
        p.fillPath(shape, c);
        p.setPen(stroke(c, 1.8));
        p.drawLine(slash);
    };
}

Shape speaker(int waves) {
    return [waves, body = polygon({{3, 9.5}, {6.5, 9.5}, {11, 5.5}, {11, 18.5}, {6.5, 14.5}, {3, 14.5}})](
               QPainter& p, const QColor& c) {
        p.fillPath(body, c);
        outline(p, c, 1.7);
        // With waves at 0 the loop doesn't run and the body stands alone. With 2, the arcs have
        // radii 3 and 6 around (11, 12), the middle of the cone's edge; Qt counts angles in
        // sixteenths of a degree from three o'clock, so each opens 50 degrees above and below it.
        for (int i = 1; i <= waves; ++i) {
            const double r = 3.0 * i;
            p.drawArc(QRectF(11 - r, 12 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        }
    };
}

void batteryCase(QPainter& p, const QColor& c) {
    outline(p, c, 1.6);
    p.drawRoundedRect(QRectF(2, 7, 17.5, 10), 2.6, 2.6);
    solid(p, c);
    p.drawRoundedRect(QRectF(20.5, 10, 2, 4), 1, 1);
}

void battery(QPainter& p, const QColor& c, double level) {
    // batteryCase ends with the solid brush, which the charge uses. Level 0.75 gives a bar 10.725
    // wide; level 1 gives 14.1, ending at 18.1, short of the case's inner edge at 18.7; level 0
    // still shows a sliver of 0.6.
    batteryCase(p, c);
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
        solid(p, c);
        // Swapping the coordinates turns upright lanes into lying ones: the first knob sits at (6,
        // 15) or at (15, 6).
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
    // The clapper's top at 17.3 overlaps the body's bottom at 17.5; simplified merges the two, as
    // the path's default odd-even fill would leave the overlap empty.
    return bell.simplified();
}

// The bell with room cut around its badge; the badge is filled on its own.
QPainterPath shapeBellUnderBadge() {
    QPainterPath gap;
    // The hole has radius 5.5 around the badge's centre and the badge has radius 4, which leaves a
    // clear ring of 1.5.
    gap.addEllipse(QPointF(18.5, 5.5), 5.5, 5.5);
    return shapeBell().subtracted(gap);
}

// The bell cut by a gap along its slash.
QPainterPath shapeBellSlashed() {
    // Two copies of a strip about 2.26 wide, pushed apart to either side, meet along the diagonal
    // and form a gap about 4.53 wide. A slash 1.8 wide then has about 1.36 free on each side. The
    // translate must come before the second addPath, or it would move both.
    const QPainterPath gap = polygon({{2.2, 3.8}, {3.8, 2.2}, {21.8, 20.2}, {20.2, 21.8}});
    QPainterPath wide;
    wide.addPath(gap);
    wide.translate(-0.8, 0.8);
    wide.addPath(gap.translated(0.8, -0.8));
    return shapeBell().subtracted(wide.simplified());
}

QPainterPath shapeThermometerTube() {
    QPainterPath tube;
    tube.moveTo(9.5, 14.5);
    tube.lineTo(9.5, 5);
    tube.arcTo(QRectF(9.5, 2.5, 5, 5), 180, -180);
    tube.lineTo(14.5, 14.5);
    // The bulb runs from 56 degrees clockwise through 292 to 124, and the 68 degrees left out at
    // the top are the open neck. The path isn't closed, so no line is stroked across it.
    tube.arcTo(QRectF(7.5, 13, 9, 9), 56, -292);
    return tube;
}

} // namespace

void addReleaseSymbols(std::map<QString, Shape>& table) {
    // emplace keeps an entry that is already in the table, so a name added earlier wins.
    table.emplace(QStringLiteral("speaker.wave.2.fill"), speaker(2));
    table.emplace(QStringLiteral("slider.horizontal.3"),
                  [](QPainter& p, const QColor& c) { shapeSliders(p, c, false); });
    table.emplace(QStringLiteral("menubar.rectangle"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.8);
        p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2.5, 2.5);
        solid(p, c);
        // The bar's square corner stays inside the frame's stroke: it is 2.83 from the centre of
        // the corner arc, and the stroke reaches 2.5 + 0.9 = 3.4.
        p.drawRect(QRectF(3.5, 5, 17, 3.5));
    });
    table.emplace(QStringLiteral("timer"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.8);
        p.drawEllipse(QPointF(12, 13), 8, 8);
        p.drawLine(QPointF(10, 2.5), QPointF(14, 2.5));
        p.drawLine(QPointF(12, 13), QPointF(15.5, 9.5));
    });
    table.emplace(QStringLiteral("internaldrive"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.8);
        p.drawRoundedRect(QRectF(2.5, 7, 19, 10), 2.5, 2.5);
        solid(p, c);
        p.drawEllipse(QPointF(17.5, 12), 1.3, 1.3);
        p.setPen(stroke(c, 1.5));
        p.drawLine(QPointF(6, 12), QPointF(12, 12));
    });
    table.emplace(QStringLiteral("bell.badge"), [bell = shapeBellUnderBadge(), badge = [] {
                      QPainterPath badge;
                      badge.addEllipse(QPointF(18.5, 5.5), 4, 4);
                      return badge;
                  }()](QPainter& p, const QColor& c) {
        p.fillPath(bell, c);
        p.fillPath(badge, c);
    });
    table.emplace(QStringLiteral("bell.slash.fill"),
                  slashed(shapeBellSlashed(), QLineF(3.5, 3.5, 20.5, 20.5)));
    table.emplace(QStringLiteral("battery.75percent"),
                  [](QPainter& p, const QColor& c) { battery(p, c, 0.75); });
    table.emplace(QStringLiteral("globe"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.6);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        // At 4.5 above the middle the circle reaches about 7.79 to each side, so this line,
        // reaching 7.5, ends just inside the rim.
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
    });
    table.emplace(QStringLiteral("airpods.gen3"), [](QPainter& p, const QColor& c) {
        solid(p, c);
        for (const double x : {7.0, 17.0}) {
            p.drawEllipse(QPointF(x, 7.5), 3.6, 4);
            p.drawRoundedRect(QRectF(x - 1.4, 8, 2.8, 12), 1.4, 1.4);
        }
    });
    table.emplace(QStringLiteral("calendar"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.8);
        p.drawRoundedRect(QRectF(3, 4.5, 18, 16), 2.5, 2.5);
        p.drawLine(QPointF(8, 2.5), QPointF(8, 6));
        p.drawLine(QPointF(16, 2.5), QPointF(16, 6));
        solid(p, c);
        p.drawRect(QRectF(3.5, 5, 17, 3.5));
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                p.drawEllipse(QPointF(7.5 + 4.5 * column, 12.5 + 4 * row), 1.1, 1.1);
    });
    table.emplace(QStringLiteral("thermometer.medium"),
                  [tube = shapeThermometerTube()](QPainter& p, const QColor& c) {
                      outline(p, c, 1.7);
                      p.drawPath(tube);
                      solid(p, c);
                      p.drawEllipse(QPointF(12, 17.5), 2.6, 2.6);
                      p.drawRoundedRect(QRectF(11, 10, 2, 7), 1, 1);
                  });
    table.emplace(QStringLiteral("arrow.down.circle"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.8);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 6.5), QPointF(12, 17));
        p.drawPolyline(QPolygonF({QPointF(8, 13), QPointF(12, 17), QPointF(16, 13)}));
    });
}

void addNoticeSymbols(std::map<QString, Shape>& table) {
    table.emplace(QStringLiteral("speaker.wave.1.fill"), speaker(1));
    // speaker(0) paints just the body; the cross starts at x 14, clear of the cone's edge at 11.
    table.emplace(QStringLiteral("speaker.slash.fill"), [mute = speaker(0)](QPainter& p, const QColor& c) {
        mute(p, c);
        p.setPen(stroke(c, 1.8));
        p.drawLine(QPointF(14, 9), QPointF(20, 15));
        p.drawLine(QPointF(20, 9), QPointF(14, 15));
    });
    table.emplace(QStringLiteral("music.note"), [](QPainter& p, const QColor& c) {
        solid(p, c);
        // The tilt applies to the note's head alone; restore brings back the box's own coordinates
        // for the stem.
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
        solid(p, c);
        p.drawRoundedRect(QRectF(2, 6.5, 14, 11), 2.5, 2.5);
        p.drawPolygon(QPolygonF({QPointF(17, 10.5), QPointF(22, 7.5), QPointF(22, 16.5), QPointF(17, 13.5)}));
    });
    table.emplace(QStringLiteral("wifi"), [](QPainter& p, const QColor& c) {
        outline(p, c, 2);
        // Both arcs share the centre (12, 18) and span 45 to 135 degrees, a quarter turn facing
        // up; their tops are at 12.5 and 7.5.
        for (const double r : {5.5, 10.5})
            p.drawArc(QRectF(12 - r, 18 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        solid(p, c);
        p.drawEllipse(QPointF(12, 17.5), 1.8, 1.8);
    });
}

} // namespace kuvo::SymbolShapes
