/*
 * Covers a screen with a hint and turns mouse events into a rectangle or a point for the owner. A
 * press in select mode sets both corners of the drag, moves update the second one, and each change
 * asks for a repaint that draws whatever dragged() returns. The release ends the drag and calls
 * onSelect, or in pick mode calls onPick without any drag state. Mouse positions and painting use
 * the widget's own top-left points; the results are converted to global bottom-left points just
 * before they are reported.
 */
#include "Features/Tools/SelectionOverlay.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoTheme.h"
#include "Platform/Geometry.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kuvo {
namespace {

// The whole screen is dimmed this much while selecting; picking leaves it as it is.
constexpr double overlaySelectDim = 0.14;
constexpr double overlayPickDim = 0.001;

} // namespace

SelectionOverlay::SelectionOverlay(Mode mode, QString hint, const QRectF& screen, double primaryHeight,
                                   QImage backdrop, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
      mode_(mode), hint_(std::move(hint)), screen_(screen), primaryHeight_(primaryHeight),
      backdrop_(std::move(backdrop)) {
    setObjectName(QStringLiteral("KuvoSelectionOverlay"));
    // Never shown: it names the panel to the display server and to tests.
    setWindowTitle(QStringLiteral("Kuvo Control selection"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A backdrop fills the whole widget with an opaque picture, so translucency is needed just
    // where there is none.
    if (backdrop_.isNull()) setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setGeometry(flipRect(screen_, primaryHeight_).toAlignedRect());
}

// Dragging from (50, 80) up and left to (20, 60) gives the corner (20, 60) and a size of 30 × 20,
// so later code never meets a negative width or height.
QRectF SelectionOverlay::normalised(const QPointF& a, const QPointF& b) {
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSizeF(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

QString SelectionOverlay::sizeLabel(const QRectF& selection) {
    return QStringLiteral("%1 \u00D7 %2")
        .arg(static_cast<qint64>(std::trunc(selection.width())))
        .arg(static_cast<qint64>(std::trunc(selection.height())));
}

std::optional<QRectF> SelectionOverlay::dragged() const {
    if (!start_ || !current_) return std::nullopt;
    return normalised(*start_, *current_);
}

// The flipped screen rectangle gives the widget's origin in global top-left points; the local
// offset is added there, where y also grows downwards, and the sum is flipped back. On a primary
// screen 1080 high, local (100, 200) becomes (100, 880).
QPointF SelectionOverlay::toGlobal(const QPointF& local) const {
    const QRectF topLeft = flipRect(screen_, primaryHeight_);
    return flipPoint(topLeft.topLeft() + local, primaryHeight_);
}

void SelectionOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double dim = mode_ == Mode::select ? overlaySelectDim : overlayPickDim;
    if (!backdrop_.isNull()) {
        painter.drawImage(rect(), backdrop_);
        if (mode_ == Mode::select) painter.fillRect(rect(), QColor(0, 0, 0, qRound(dim * 255)));
    } else {
        // Source mode writes the faint black with its alpha in place of the old pixels instead of
        // blending onto them. Normal blending has to be back before the hint and the selection are
        // drawn.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(dim)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // The hint in a pill whose bottom edge lies 110 points below the top of the screen.
    QFont font = kuvoFont(15, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(hint_), metrics.height());
    // The padding is 16 at each side and 8 above and below. For text 18 high the pill starts at
    // 110 - 18 - 16 = 76 and is 34 high, which ends it at 110.
    const QRectF pill(width() / 2.0 - text.width() / 2 - 16, 110 - text.height() - 16, text.width() + 32,
                      text.height() + 16);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, 12, 12);
    painter.fillPath(pillPath, QColor(0, 0, 0, qRound(0.6 * 255)));
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(1, 1, 1, mode_ == Mode::select ? 0.9f : 0.92f));
    painter.drawText(pill.adjusted(16, 8, -16, -8), Qt::AlignCenter, hint_);

    const auto selection = dragged();
    // Pick mode always leaves here, as a press there sets no start point.
    if (!selection) return;
    painter.fillRect(*selection, QColor(255, 255, 255, qRound(0.14 * 255)));
    painter.setPen(QPen(Brand::accent(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(*selection);
    painter.setFont(kuvoFont(11, QFont::Medium));
    painter.setPen(Qt::white);
    painter.drawText(QPointF(selection->left(), selection->top() - 4), sizeLabel(*selection));
}

void SelectionOverlay::mousePressEvent(QMouseEvent* event) {
    if (mode_ != Mode::select) return;
    start_ = current_ = event->position();
    update();
}

void SelectionOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!start_) return;
    current_ = event->position();
    update();
}

void SelectionOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (mode_ == Mode::pick) {
        // The centre of the pixel under the pointer.
        const QPointF at =
            QPointF(std::floor(event->position().x()), std::floor(event->position().y())) + QPointF(0.5, 0.5);
        if (onPick) onPick(toGlobal(at));
        return;
    }
    // A release without a press before it sets this corner alone, so dragged() stays empty and
    // nothing is reported.
    current_ = event->position();
    const auto selection = dragged();
    // The drag is cleared before the size is checked, so a plain click or a tiny drag leaves the
    // overlay open and ready for another try.
    start_.reset();
    current_.reset();
    update();
    if (!selection || !reportable(*selection)) return;
    // The rectangle is flipped as a whole, because its origin moves from the upper to the lower
    // left corner. On a primary screen 1080 high, a selection at (100, 200) of 300 × 150 comes out
    // at y 1080 - 350 = 730 with its size unchanged.
    const QRectF global = flipRect(
        QRectF(flipRect(screen_, primaryHeight_).topLeft() + selection->topLeft(), selection->size()),
        primaryHeight_);
    if (onSelect) onSelect(global);
}

} // namespace kuvo
