/*
 * Lays out a dark capsule panel with an arrow glyph, a fixed title, a changing status line and a
 * button, and computes where that panel may sit. The constructor builds the child widgets and sets
 * a first status, so a caller can ask panelSize() for the needed room straight away, hand it to
 * placement() and pass the result to uncovered(). Both geometry functions are static and keep no
 * state; they work in bottom-left points, where QRectF::top() is the lower edge and bottom() the
 * upper one. Later changes come in through setStatus(), while resizeEvent() and paintEvent() cut
 * and fill the same capsule shape.
 */
#include "Features/Tools/ScrollingHud.h"

#include "Support/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kuvo {
namespace {

// The two-headed vertical arrow at the start of the panel.
class HudArrows : public QWidget {
public:
    explicit HudArrows(QWidget* parent) : QWidget(parent) { setFixedSize(14, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(255, 255, 255, 217), 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const double x = width() / 2.0, top = 2, bottom = height() - 2.0;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        painter.drawPolyline(QPolygonF{{x - 4, top + 4}, {x, top}, {x + 4, top + 4}});
        painter.drawPolyline(QPolygonF{{x - 4, bottom - 4}, {x, bottom}, {x + 4, bottom - 4}});
    }
};

QFont hudFont(double points, bool semibold) {
    QFont font;
    font.setPointSizeF(points);
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

ScrollingHud::ScrollingHud(std::function<void()> onDone, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
    setWindowTitle(QStringLiteral("Kuvo Control scrolling capture"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(new HudArrows(this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = new QLabel(T("Scroll through the area"), this);
    title->setFont(hudFont(12, true));
    title->setStyleSheet(QStringLiteral("color: white;"));
    texts->addWidget(title);
    status_ = new QLabel(this);
    texts->addWidget(status_);
    row->addLayout(texts);
    row->addStretch(1);
    row->addSpacing(8);
    done_ = new QPushButton(T("Done"), this);
    done_->setObjectName(QStringLiteral("kuvo.scrolling.done"));
    // A click must not move the keyboard focus here from the program being scrolled.
    done_->setFocusPolicy(Qt::NoFocus);
    connect(done_, &QPushButton::clicked, this, [onDone = std::move(onDone)] {
        if (onDone) onDone();
    });
    row->addWidget(done_, 0, Qt::AlignVCenter);
    // The status label needs its text before the panel is measured, since panelSize() goes by the
    // layout's size hint.
    setStatus(0, false);
}

// Both branches set text, font and colour, so that each undoes what the other left behind when
// tracking is lost and found again.
void ScrollingHud::setStatus(int pixels, bool lost) {
    if (lost) {
        status_->setText(T("Lost track: scroll back a little"));
        status_->setFont(hudFont(10.5, true));
        status_->setStyleSheet(QStringLiteral("color: #FF9500;"));
    } else {
        status_->setText(T("%@ px · Esc cancels", static_cast<qint64>(pixels)));
        QFont digits = hudFont(10.5, false);
        digits.setStyleHint(QFont::Monospace);
        digits.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        status_->setFont(digits);
        status_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153);"));
    }
}

QString ScrollingHud::statusText() const {
    return status_->text();
}

QSizeF ScrollingHud::panelSize() const {
    const QSize hint = sizeHint();
    return QSizeF(std::max<double>(minimumWidth, hint.width()), hint.height());
}

QRectF ScrollingHud::placement(const QRectF& area, const QSizeF& size, const QRectF& visible) {
    // Kept on the usable part; one wider or taller than it starts at its left or top.
    const auto clampX = [&](double x) {
        // The left edge is applied last and so wins: a panel wider than the usable part runs over
        // at the right.
        return std::max(visible.left(), std::min(x, visible.right() - size.width()));
    };
    const auto clampY = [&](double y) {
        // Here the upper edge wins: a panel taller than the usable part is cut off at the bottom
        // of the screen.
        return std::min(visible.bottom() - size.height(), std::max(y, visible.top()));
    };
    // Bottom-left points: the area's minY is its lower edge.
    const double centredX = clampX(area.center().x() - size.width() / 2);
    // With an area from y 300 to 600 and a panel 40 high, this is 300 - 10 - 40 = 250, which fits
    // when the usable part starts at 0.
    const double below = area.top() - spacing - size.height();
    if (below >= visible.top()) return QRectF(QPointF(centredX, below), size);
    const double above = area.bottom() + spacing;
    if (above + size.height() <= visible.bottom()) return QRectF(QPointF(centredX, above), size);
    // Reached when neither side has the height. An area from y 20 to 1020 on a usable part of 0 to
    // 1040 gives -30 below and a top of 1070 above for a panel 40 high, so it goes beside at y 520
    // - 20 = 500.
    const double besideY = clampY(area.center().y() - size.height() / 2);
    const double right = area.right() + spacing;
    if (right + size.width() <= visible.right()) return QRectF(QPointF(right, besideY), size);
    const double left = area.left() - spacing - size.width();
    if (left >= visible.left()) return QRectF(QPointF(left, besideY), size);
    return QRectF(QPointF(centredX, visible.bottom() - size.height()), size);
}

QRectF ScrollingHud::uncovered(const QRectF& area, const QRectF& panel) {
    if (!panel.intersects(area)) return area;
    // Keeps what lies under the panel's lower edge: an area from y 0 to 1040 with a panel starting
    // at 1000 leaves a height of 1000. The bound of zero covers a panel that starts below the
    // area.
    return QRectF(area.left(), area.top(), area.width(), std::max(0.0, panel.top() - area.top()));
}

void ScrollingHud::resizeEvent(QResizeEvent*) {
    // Cut to the capsule, so that no corner shows black where nothing composites.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    setMask(QRegion(capsule.toFillPolygon().toPolygon()));
}

void ScrollingHud::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 199));
    const QRectF bounds = rect();
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
}

} // namespace kuvo
