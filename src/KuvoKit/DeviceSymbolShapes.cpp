/*
 * Fills the symbol table with drawings of audio devices, network and power states and input
 * devices, on coordinates that fit a 24-unit square with y pointing down. Some entries are
 * functions that paint ellipses, arcs and boxes each time the symbol is drawn. Others are outlines
 * computed once, while the table is filled, and then only painted in the colour asked for. Details
 * inside a solid shape are subtracted from its path, so the background shows through them. The
 * small builders for buds, cases, shields and batteries take measurements, which lets related
 * symbols differ by a few numbers.
 */
#include "KuvoKit/DeviceSymbolShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kuvo::SymbolShapes {

namespace {

// One earbud: a head and a stem of `stem` length pointing down; `tip` adds the silicone tip of the
// in-ear kinds. `mirror` turns it to face the other way.
void deviceBud(QPainter& p, const QColor& c, QPointF head, double stem, bool tip, bool mirror) {
    p.save();
    p.translate(head);
    // Mirroring comes after the move to `head`, so the bud flips about its own centre and stays in
    // place. The stem, at -3.2 to -0.3 from the centre, then lies at 0.3 to 3.2.
    if (mirror) p.scale(-1, 1);
    solid(p, c);
    p.drawEllipse(QPointF(0, 0), 3.8, 4.2);
    if (tip) p.drawEllipse(QPointF(3.4, 0.6), 2.2, 2.2);
    // The stem starts 1.5 below the centre, inside a head that reaches 4.2 down, so the two join
    // without a gap.
    if (stem > 0) p.drawRoundedRect(QRectF(-3.2, 1.5, 2.9, stem), 1.45, 1.45);
    p.restore();
}

// A pair of buds side by side.
void deviceBuds(QPainter& p, const QColor& c, double stem, bool tip) {
    // Stems need room below, so their heads sit higher: with a stem of 12 the head is at 8 and the
    // stem ends at 8 + 1.5 + 12 = 21.5. Buds without stems are centred at 12.
    const double top = stem > 0 ? 8 : 12;
    // The left bud is the mirrored one, which puts both stems on the inner side of the pair and
    // the tips on the outer side.
    deviceBud(p, c, QPointF(7.5, top), stem, tip, true);
    deviceBud(p, c, QPointF(16.5, top), stem, tip, false);
}

// A charging case in `box`: a rounded box with the lid's seam at `seam` of its height (none at 0) and the
// light below it. Holes are cut from the shape, never painted over: the symbol lies on any background.
Shape deviceCase(const QRectF& box, double radius, double seam, bool solidCase) {
    // Without a seam, 0.38 of the height still serves to place the light. A box at 3 with height
    // 18 and seam 0.3 gives y = 8.4, so the seam covers 7.7 to 9.1 and the light is centred at
    // 11.6.
    const double y = box.top() + box.height() * (seam > 0 ? seam : 0.38);
    QPainterPath shell;
    shell.addRoundedRect(box, radius, radius);
    QPainterPath line;
    if (seam > 0) line.addRect(QRectF(box.left(), y - 0.7, box.width(), 1.4));
    QPainterPath light;
    light.addEllipse(QPointF(box.center().x(), y + 3.2), 1.1, 1.1);
    // In the solid case the seam and the light are holes; in the outlined one below they are
    // filled parts inside the hollow shell.
    if (solidCase) return filled(shell.subtracted(line).subtracted(light));
    QPainterPath inner;
    // The wall is 1.7 thick, and the inner radius shrinks with it, so `radius` has to stay above
    // 1.5 for the inside to be rounded.
    inner.addRoundedRect(box.adjusted(1.7, 1.7, -1.7, -1.7), radius - 1.5, radius - 1.5);
    // The seam is as wide as the box, so it is trimmed to the shell. With a radius of 7.5 and a
    // seam 6 below the top, its ends would otherwise stick out past the curved sides.
    return filled(shell.subtracted(inner).united(line.intersected(shell)).united(light));
}

// Over-ear headphones: a band and two cups; `square` for the cushioned kind with flat cups.
void deviceHeadphones(QPainter& p, const QColor& c, bool square) {
    outline(p, c, 2);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the upper half. Its ends, at (4, 12) and (20, 12), fall inside the cups, which begin
    // at 11 or 11.5.
    p.drawArc(QRectF(4, 3, 16, 18), 0, 180 * 16);
    solid(p, c);
    for (const double x : {3.0, 16.0}) {
        if (square)
            p.drawRoundedRect(QRectF(x, 11, 5, 9.5), 1.8, 1.8);
        else
            p.drawRoundedRect(QRectF(x, 11.5, 5, 8.5), 2.5, 2.5);
    }
}

// Sport buds with a hook over the ear.
void deviceHookBuds(QPainter& p, const QColor& c, bool pro) {
    for (const double x : {7.0, 17.0}) {
        outline(p, c, 1.8);
        // Runs from 30 to 230 degrees, over the top and down the left side; both hooks face the
        // same way.
        p.drawArc(QRectF(x - 5, 3, 8, 10), 30 * 16, 200 * 16);
        solid(p, c);
        p.drawEllipse(QPointF(x, 14), pro ? 3.6 : 3.2, pro ? 4 : 3.2);
    }
}

// Round buds without stems, as the maker's other brand makes them.
void deviceRoundBuds(QPainter& p, const QColor& c, double radius, bool wings) {
    solid(p, c);
    for (const double x : {7.0, 17.0}) {
        p.drawEllipse(QPointF(x, 12), radius, radius * 1.1);
        // The wing goes to the outer side of its bud: x = 7 puts it at 4 and x = 17 at 20.
        if (wings) p.drawEllipse(QPointF(x + (x < 12 ? -3 : 3), 8.5), 1.6, 2.4);
    }
}

// `shape` crossed out: a gap along the slash, then the slash itself, in one outline.
QPainterPath deviceSlashed(const QPainterPath& shape) {
    const QPainterPath line = polyline({{4, 3.5}, {20, 20.5}});
    // The gap is 4.2 wide and the slash 2, which leaves 1.1 clear on either side. The gap has to
    // be cut before the slash is added, or it would remove the slash too.
    return shape.subtracted(covered(line, 4.2, Qt::RoundCap)).united(covered(line, 2, Qt::RoundCap));
}

// Symmetric about x = 12: a point at x on the right has its partner at 24 - x on the left, so both
// sides must be changed together.
QPainterPath deviceShield() {
    QPainterPath shield;
    shield.moveTo(12, 2.5);
    shield.lineTo(20, 5.5);
    shield.lineTo(20, 11);
    shield.cubicTo(20, 16, 16.5, 19.5, 12, 21.5);
    shield.cubicTo(7.5, 19.5, 4, 16, 4, 11);
    shield.lineTo(4, 5.5);
    shield.closeSubpath();
    return shield;
}

// Only the lock's body; deviceShieldLocked adds the shackle.
QPainterPath devicePadlock(QPointF centre) {
    QPainterPath lock;
    lock.addRoundedRect(QRectF(centre.x() - 4, centre.y() - 1, 8, 6.5), 1.3, 1.3);
    return lock;
}

// A battery charged to `level`; an empty one shows no charge at all.
void deviceBatteryLevel(QPainter& p, const QColor& c, double level) {
    batteryCase(p, c);
    // The bar grows from the left edge at 4: a level of 0.25 makes it 3.375 wide, and a level of 1
    // fills 13.5. It uses the pen and brush in force after batteryCase.
    if (level > 0) p.drawRoundedRect(QRectF(4, 9, 13.5 * level, 6), 1, 1);
}

// A full charge with a bolt cut out of it.
QPainterPath deviceChargeWithBolt() {
    QPainterPath charge;
    charge.addRoundedRect(QRectF(4, 9, 13.5, 6), 1, 1);
    // The bolt reaches from 7.6 to 16.6, beyond the charge's 9 to 15, so it splits the bar into a
    // left and a right part.
    return charge.subtracted(
        polygon({{12, 7.6}, {7.8, 12.6}, {10.5, 12.6}, {9.3, 16.6}, {13.8, 11.2}, {11.1, 11.2}}));
}

QPainterPath deviceWifiSlashed() {
    QPainterPath arcs;
    for (const double r : {5.5, 10.5}) {
        const QRectF ring(12 - r, 18 - r, 2 * r, 2 * r);
        // Moving to the start of each arc keeps arcTo from joining it to the end of the previous
        // one with a straight line. Both arcs are quarter circles, from 45 to 135 degrees, around
        // (12, 18).
        arcs.arcMoveTo(ring, 45);
        arcs.arcTo(ring, 45, 90);
    }
    QPainterPath wifi = covered(arcs, 2, Qt::RoundCap);
    wifi.addEllipse(QPointF(12, 17.5), 1.8, 1.8);
    return deviceSlashed(wifi.simplified());
}

QPainterPath deviceShieldLocked() {
    QPainterPath shackle;
    shackle.addRoundedRect(QRectF(9.4, 7.5, 5.2, 7), 2.6, 2.6);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(10.8, 8.9, 2.4, 5), 1.2, 1.2);
    // The ring's lower end lies within the lock's body, which starts at 11, so joining them leaves
    // just the arch above it. The whole padlock is then cut out of the shield.
    return deviceShield().subtracted(devicePadlock(QPointF(12, 12)).united(shackle.subtracted(inner)));
}

QPainterPath deviceKeyboard() {
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 6, 20, 12), 2.2, 2.2);
    QPainterPath keys;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 6; ++col)
            keys.addRect(QRectF(4 + col * 2.8, 8 + row * 2.8, 1.6, 1.6));
    keys.addRect(QRectF(7, 14, 10, 1.8));
    return body.subtracted(keys);
}

QPainterPath deviceMouse() {
    QPainterPath body;
    // A radius of 5.5 is half the width, so both ends are full half circles.
    body.addRoundedRect(QRectF(6.5, 2.5, 11, 19), 5.5, 5.5);
    QPainterPath wheel;
    wheel.addRoundedRect(QRectF(11.1, 6, 1.8, 4), 0.9, 0.9);
    return body.subtracted(wheel);
}

// The body mirrors about x = 12, like the shield: the right grip's points have partners at 24 - x
// on the left.
QPainterPath deviceGameController() {
    QPainterPath body;
    body.moveTo(7, 7);
    body.lineTo(17, 7);
    body.cubicTo(21, 7, 22.5, 14, 22, 17);
    body.cubicTo(21.5, 19.5, 19, 19.5, 17.5, 17);
    body.lineTo(16, 15);
    body.lineTo(8, 15);
    body.lineTo(6.5, 17);
    body.cubicTo(5, 19.5, 2.5, 19.5, 2, 17);
    body.cubicTo(1.5, 14, 3, 7, 7, 7);
    body.closeSubpath();
    QPainterPath holes;
    holes.addRect(QRectF(5.6, 10.1, 4, 1.3));
    holes.addRect(QRectF(6.95, 8.75, 1.3, 4));
    holes.addEllipse(QPointF(16.5, 9.8), 0.9, 0.9);
    holes.addEllipse(QPointF(18.2, 11.5), 0.9, 0.9);
    return body.subtracted(holes);
}

QPainterPath deviceFinger() {
    QPainterPath finger;
    finger.addRoundedRect(QRectF(12.2, 9, 3.2, 8), 1.6, 1.6);
    finger.addRoundedRect(QRectF(12.2, 14, 9, 8), 3, 3);
    return finger.simplified();
}

} // namespace

void addDeviceSymbols(std::map<QString, Shape>& table) {
    const auto add = [&table](const char* name, Shape shape) {
        // `emplace` leaves an existing entry alone, so a name already in the table keeps its
        // earlier drawing.
        table.emplace(QLatin1String(name), std::move(shape));
    };
    // Headphones and their parts.
    add("headphones", [](QPainter& p, const QColor& c) { deviceHeadphones(p, c, false); });
    add("airpodsmax", [](QPainter& p, const QColor& c) { deviceHeadphones(p, c, true); });
    add("beats.headphones", [](QPainter& p, const QColor& c) {
        deviceHeadphones(p, c, false);
        solid(p, c);
        p.drawEllipse(QPointF(5.5, 15.5), 3.6, 3.6);
        p.drawEllipse(QPointF(18.5, 15.5), 3.6, 3.6);
    });
    add("airpods", [](QPainter& p, const QColor& c) { deviceBuds(p, c, 12, false); });
    add("airpods.gen4", [](QPainter& p, const QColor& c) { deviceBuds(p, c, 8, false); });
    add("airpodspro", [](QPainter& p, const QColor& c) { deviceBuds(p, c, 7, true); });
    // Single buds are centred at 13 for the left and 11 for the right, which makes the two symbols
    // mirror images about x = 12.
    add("airpod.left",
        [](QPainter& p, const QColor& c) { deviceBud(p, c, QPointF(13, 6), 13, false, true); });
    add("airpod.right",
        [](QPainter& p, const QColor& c) { deviceBud(p, c, QPointF(11, 6), 13, false, false); });
    add("airpod.gen3.left",
        [](QPainter& p, const QColor& c) { deviceBud(p, c, QPointF(13, 7), 10, false, true); });
    add("airpod.gen3.right",
        [](QPainter& p, const QColor& c) { deviceBud(p, c, QPointF(11, 7), 10, false, false); });
    add("airpodpro.left",
        [](QPainter& p, const QColor& c) { deviceBud(p, c, QPointF(13, 8), 8, true, true); });
    add("airpodpro.right",
        [](QPainter& p, const QColor& c) { deviceBud(p, c, QPointF(11, 8), 8, true, false); });
    add("airpods.chargingcase.wireless", deviceCase(QRectF(5, 3, 14, 18), 4, 0.3, false));
    add("airpods.gen3.chargingcase.wireless", deviceCase(QRectF(3.5, 5.5, 17, 14), 5.5, 0.38, false));
    // A seam of 0 draws this case with the light but no lid line.
    add("airpods.gen4.chargingcase.wireless", deviceCase(QRectF(3.5, 6.5, 17, 12), 5.5, 0, false));
    add("airpodspro.chargingcase.wireless", deviceCase(QRectF(2.5, 6, 19, 13), 4, 0.42, false));
    add("beats.powerbeats", [](QPainter& p, const QColor& c) { deviceHookBuds(p, c, false); });
    add("beats.powerbeats3", [](QPainter& p, const QColor& c) {
        deviceHookBuds(p, c, false);
        p.setPen(stroke(c, 1.2));
        p.drawLine(QPointF(7, 18), QPointF(17, 18));
    });
    add("beats.powerbeatspro", [](QPainter& p, const QColor& c) { deviceHookBuds(p, c, true); });
    add("beats.earphones", [](QPainter& p, const QColor& c) {
        deviceRoundBuds(p, c, 3.6, false);
        outline(p, c, 1.2);
        // The lower half of an ellipse: its ends at (7, 16) and (17, 16) meet the bottom of the
        // buds, which reach 12 + 3.6 * 1.1 = 15.96.
        p.drawArc(QRectF(7, 10, 10, 12), 180 * 16, 180 * 16);
    });
    add("beats.studiobuds", [](QPainter& p, const QColor& c) { deviceRoundBuds(p, c, 4, false); });
    add("beats.solobuds", [](QPainter& p, const QColor& c) { deviceRoundBuds(p, c, 3.2, false); });
    add("beats.fitpro", [](QPainter& p, const QColor& c) { deviceRoundBuds(p, c, 4, true); });
    add("beats.studiobuds.chargingcase", deviceCase(QRectF(6, 3, 12, 18), 6, 0.45, false));
    add("beats.fitpro.chargingcase", deviceCase(QRectF(4, 4.5, 16, 15), 7.5, 0.4, false));
    add("beats.solobuds.chargingcase.fill", deviceCase(QRectF(5, 4, 14, 16), 6, 0.4, true));

    // Network and VPN.
    add("wifi.slash", filled(deviceWifiSlashed()));
    add("cable.connector.horizontal", [](QPainter& p, const QColor& c) {
        solid(p, c);
        p.drawRoundedRect(QRectF(6, 7, 10, 10), 2, 2);
        p.drawRect(QRectF(16, 9, 4, 1.8));
        p.drawRect(QRectF(16, 13.2, 4, 1.8));
        p.setPen(stroke(c, 2.2));
        p.drawLine(QPointF(2, 12), QPointF(6, 12));
    });
    add("network", [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.6));
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawLine(QPointF(5.5, 12), QPointF(18.5, 12));
        p.drawLine(QPointF(5.5, 12), QPointF(5.5, 16));
        p.drawLine(QPointF(18.5, 12), QPointF(18.5, 16));
        // The boxes come after the lines and cover the upper end of the stem, which starts at 7
        // inside a box that reaches down to 8.
        solid(p, c);
        p.drawRoundedRect(QRectF(8.5, 2.5, 7, 5.5), 1.3, 1.3);
        p.drawRoundedRect(QRectF(2, 16, 7, 5.5), 1.3, 1.3);
        p.drawRoundedRect(QRectF(15, 16, 7, 5.5), 1.3, 1.3);
    });
    add("lock.shield.fill", filled(deviceShieldLocked()));
    add("lock.open.fill", [](QPainter& p, const QColor& c) {
        solid(p, c);
        p.drawRoundedRect(QRectF(3, 11, 13, 10), 2, 2);
        outline(p, c, 2.2);
        p.drawArc(QRectF(12.5, 3, 8, 9), 0, 180 * 16);
        // The right leg stops at 10, clear of the body, whose right edge is at 16; the left one
        // goes down to the body's top at 11. That makes the lock look open.
        p.drawLine(QPointF(20.5, 7.5), QPointF(20.5, 10));
        p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 11));
    });
    // Power.
    add("battery.0percent", [](QPainter& p, const QColor& c) { deviceBatteryLevel(p, c, 0); });
    add("battery.25percent", [](QPainter& p, const QColor& c) { deviceBatteryLevel(p, c, 0.25); });
    add("battery.100percent.bolt", [charge = deviceChargeWithBolt()](QPainter& p, const QColor& c) {
        // Level 0 draws the case alone; a bar drawn here would show through the bolt cut out of
        // `charge`.
        deviceBatteryLevel(p, c, 0);
        p.fillPath(charge, c);
    });
    // Input devices.
    add("keyboard.fill", filled(deviceKeyboard()));
    add("computermouse.fill", filled(deviceMouse()));
    add("gamecontroller.fill", filled(deviceGameController()));
    // The finger's path is built once, when the entry is added, and kept in the function, so
    // drawing does not compute it again.
    add("rectangle.and.hand.point.up.left.fill", [finger = deviceFinger()](QPainter& p, const QColor& c) {
        outline(p, c, 1.6);
        p.drawRoundedRect(QRectF(2, 3, 16, 12), 2, 2);
        p.setPen(Qt::NoPen);
        p.fillPath(finger, c);
    });
    add("pencil.tip", [tip = polygon({{12, 2.5}, {18, 17}, {6, 17}})](QPainter& p, const QColor& c) {
        p.fillPath(tip, c);
        p.setPen(stroke(c, 2));
        p.drawLine(QPointF(7, 20.5), QPointF(17, 20.5));
    });
}

} // namespace kuvo::SymbolShapes
