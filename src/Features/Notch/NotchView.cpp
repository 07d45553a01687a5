/*
 * Draws the notch shape and animates it between its sizes, with shadows, rim and hosted contents
 * following. A model signal reaches retarget, which aims the tweens at new values along curve_,
 * set by animate for the length of the model change; without a curve the values jump. A 16 ms
 * timer then runs frame until the motion is over, and each frame repaints and announces the
 * outline. Painting and hit tests read the tweens at the present moment, so the pointer meets the
 * shape at its animated size.
 */
#include "Features/Notch/NotchView.h"

#include "Features/Notch/NotchExpandedShape.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchOpenPanel.h"
#include "Platform/Clock.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kuvo {

namespace {

constexpr double kNotchViewNearRadius = 3;
constexpr double kNotchViewNearOffset = 1;
constexpr double kNotchViewFarRadius = 16;
constexpr double kNotchViewFarOffset = 8;

// One pass of a running-sum box blur along rows (step 1) or columns (step = bytes per line).
void notchViewBoxPass(std::vector<int>& line, uchar* start, int count, int step, int half) {
    // Copied first, because the output overwrites pixels that the moving window still has to
    // subtract.
    line.assign(count, 0);
    for (int i = 0; i < count; ++i)
        line[i] = start[i * step];
    const int width = 2 * half + 1;
    int sum = 0;
    // Positions past an end read the edge pixel, so the window always holds width samples: with
    // half 2 the first sum is pixel 0 three times plus pixels 1 and 2.
    for (int i = -half; i <= half; ++i)
        sum += line[std::clamp(i, 0, count - 1)];
    for (int i = 0; i < count; ++i) {
        start[i * step] = static_cast<uchar>(sum / width);
        // Slides the window by one pixel, adding the sample that enters and taking off the one
        // that leaves, so the cost per pixel does not grow with the radius.
        sum += line[std::min(i + half + 1, count - 1)] - line[std::max(i - half, 0)];
    }
}

// Three box passes each way come close to a Gaussian of deviation radius / 2.
void notchViewBlur(QImage& alpha, double radius) {
    // Radius 3 gives half 2, a window of 5; radius 16 gives half 8, a window of 17.
    const int half = std::max(1, static_cast<int>(std::lround(radius / 2)));
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < alpha.height(); ++y)
            notchViewBoxPass(line, alpha.scanLine(y), alpha.width(), 1, half);
        for (int x = 0; x < alpha.width(); ++x)
            notchViewBoxPass(line, alpha.bits() + x, alpha.height(), static_cast<int>(alpha.bytesPerLine()),
                             half);
    }
}

} // namespace

NotchView::NotchView(NotchModel& model, Clock& clock, QWidget* parent)
    : QWidget(parent), model_(model), clock_(clock) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // The tweens begin at the model's present size, so the first paint does not grow from zero.
    const QSizeF size = shapeSize(model_);
    width_ = KuvoTween(size.width());
    height_ = KuvoTween(size.height());
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &NotchView::frame);
    for (auto signal : {&NotchModel::expandedChanged, &NotchModel::peekChanged,
                        &NotchModel::deviceCardChanged, &NotchModel::peekWidthChanged})
        connect(&model_, signal, this, &NotchView::retarget);
    connect(&model_, &NotchModel::blackVisibleChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &NotchModel::jellyChanged, this, &NotchView::playJelly);
}

void NotchView::playJelly() {
    // A jelly that arrives while another plays starts over from this moment.
    jellyStart_ = clock_.monotonicNow();
    frames_.start();
}

NotchSquash NotchView::squash() const {
    if (!jellyStart_) return {};
    const std::chrono::duration<double> since = clock_.monotonicNow() - *jellyStart_;
    return NotchJelly::at(since.count());
}

void NotchView::host(NotchViewSources sources) {
    // The first call counts; sources handed over later are dropped.
    if (openPanel_) return;
    openPanel_ = new NotchOpenPanel(model_, std::move(sources), this, this);
    openPanel_->hide();
    auto* fade = new QGraphicsOpacityEffect(openPanel_);
    fade->setEnabled(false);
    openPanel_->setGraphicsEffect(fade);
    for (auto signal : {&NotchModel::showContentChanged, &NotchModel::expandedChanged})
        connect(&model_, signal, this, &NotchView::updateContent);
    updateContent();
}

QRectF NotchView::openRect() const {
    // The flare is added on both sides: an expanded width of 600 gives 628.
    const QSizeF open(model_.expandedSize().width() + 2 * flare, model_.expandedSize().height());
    return {(width() - open.width()) / 2, 0, open.width(), open.height()};
}

void NotchView::updateContent() {
    if (!openPanel_) return;
    const bool shown = model_.expanded() && model_.showContent();
    // Two signals lead here and can report the same state, so only a real change activates the
    // panel or restarts the fade.
    if (shown == contentShown_) return;
    contentShown_ = shown;
    openPanel_->setGeometry(openRect().toRect());
    openPanel_->setActive(shown);
    if (!shown) {
        openPanel_->hide();
        return;
    }
    const auto now = clock_.monotonicNow();
    // The contents fade in once the shape has grown; they leave at once, ahead of the closing shape.
    contentOpacity_ = KuvoTween(curve_ ? 0 : 1);
    contentOpacity_.retarget(1, now, curve_);
    auto* fade = static_cast<QGraphicsOpacityEffect*>(openPanel_->graphicsEffect());
    // The first painted frame has to be invisible already. Without a curve the effect is disabled
    // and this 0 has no influence.
    fade->setOpacity(0);
    fade->setEnabled(curve_.has_value());
    openPanel_->show();
    if (curve_) frames_.start();
}

QSizeF NotchView::shapeSize(const NotchModel& model) {
    const QSizeF notch = model.notchSize();
    // The card counts only while expanded: a closing shape heads for the notice or notch size even
    // though the card is still set.
    if (model.expanded()) {
        if (!model.deviceCard())
            return {model.expandedSize().width() + 2 * flare, model.expandedSize().height()};
        // A notch 180 wide gives max(430, 440) + 28 = 468, one 200 wide gives 478.
        return {std::max(notch.width() + 250, 440.0) + 2 * flare, 172};
    }
    if (model.peek()) return {model.peekWidth(), notch.height() + 30};
    return notch;
}

void NotchView::animate(const std::optional<KuvoCurve>& curve, const std::function<void()>& changes) {
    // The model's signals run retarget and updateContent inside changes(), which is when they read
    // curve_. Putting the earlier curve back keeps a nested call from ending the outer one's.
    const auto previous = curve_;
    curve_ = curve;
    changes();
    curve_ = previous;
}

void NotchView::retarget() {
    const auto now = clock_.monotonicNow();
    const QSizeF size = shapeSize(model_);
    const bool open = model_.expanded();
    const bool peeking = !open && model_.peek();
    width_.retarget(size.width(), now, curve_);
    height_.retarget(size.height(), now, curve_);
    nearShadow_.retarget(open ? 0.55 : peeking ? 0.4 : 0, now, curve_);
    farShadow_.retarget(open ? 0.38 : 0, now, curve_);
    rim_.retarget(open ? 0.08 : 0, now, curve_);
    // A jump needs a single frame and no timer; that frame repaints and reports the outline.
    if (curve_)
        frames_.start();
    else
        frame();
}

void NotchView::frame() {
    const auto now = clock_.monotonicNow();
    // Clearing a finished jelly before the test below lets the same pass stop the timer.
    if (jellyStart_ && now - *jellyStart_ >= std::chrono::duration<double>(NotchJelly::duration))
        jellyStart_.reset();
    if (!jellyStart_ && now >= std::max({width_.settles(), height_.settles(), nearShadow_.settles(),
                                         farShadow_.settles(), contentOpacity_.settles()}))
        frames_.stop();
    if (openPanel_ && openPanel_->graphicsEffect()->isEnabled()) {
        auto* fade = static_cast<QGraphicsOpacityEffect*>(openPanel_->graphicsEffect());
        fade->setOpacity(std::clamp(contentOpacity_.value(now), 0.0, 1.0));
        // Drawing through the effect costs a buffer per frame: only while fading.
        if (now >= contentOpacity_.settles()) fade->setEnabled(false);
    }
    update();
    Q_EMIT outlineChanged();
}

QRectF NotchView::shapeRect() const {
    const auto now = clock_.monotonicNow();
    // A spring can swing below its target, and a negative size would turn the rectangle inside
    // out.
    const double w = std::max(0.0, width_.value(now));
    const double h = std::max(0.0, height_.value(now));
    return {(width() - w) / 2, 0, w, h};
}

QPainterPath NotchView::outline() const {
    return NotchExpandedShape{bottomCorner}.path(shapeRect());
}

const QImage& NotchView::shadow(double radius, double dy) {
    // Each shadow has its own slot; with a shared one the two would push each other out in every
    // paint.
    CachedShadow& cache = radius == kNotchViewNearRadius ? near_ : far_;
    const QRectF rect = shapeRect();
    // A still shape repaints from the stored image; while the shape changes size the rectangle
    // differs and the blur is computed anew.
    if (cache.image.size() == size() && cache.rect == rect && cache.radius == radius && cache.dy == dy)
        return cache.image;
    QImage alpha(size(), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        // The offset is drawn into the image, which is why paintEvent places it at 0, 0.
        painter.fillPath(NotchExpandedShape{bottomCorner}.path(rect.translated(0, dy)), Qt::black);
    }
    notchViewBlur(alpha, radius);
    cache = {rect, radius, dy, alpha.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
    return cache.image;
}

void NotchView::paintEvent(QPaintEvent*) {
    const auto now = clock_.monotonicNow();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The squash pulls the shape about its top centre, so it stays hung from the top of the screen.
    if (const NotchSquash s = squash(); s.x != 1 || s.y != 1) {
        const double centre = shapeRect().center().x();
        painter.translate(centre, 0);
        painter.scale(s.x, s.y);
        painter.translate(-centre, 0);
    }
    const double nearOpacity = std::clamp(nearShadow_.value(now), 0.0, 1.0);
    const double farOpacity = std::clamp(farShadow_.value(now), 0.0, 1.0);
    if (farOpacity > 0.001) {
        painter.setOpacity(farOpacity);
        painter.drawImage(0, 0, shadow(kNotchViewFarRadius, kNotchViewFarOffset));
    }
    if (nearOpacity > 0.001) {
        painter.setOpacity(nearOpacity);
        painter.drawImage(0, 0, shadow(kNotchViewNearRadius, kNotchViewNearOffset));
    }
    painter.setOpacity(1);
    const QPainterPath shape = outline();
    // A notched screen's own housing is the black at rest; a drawn island is always black.
    if (model_.blackVisible() || !model_.hasNotch()) painter.fillPath(shape, Qt::black);
    const double rim = std::clamp(rim_.value(now), 0.0, 1.0);
    if (rim > 0.001) {
        // The stroke is centred on the outline, so the clip keeps only its inner half, 0.5 wide.
        painter.setClipPath(shape);
        painter.strokePath(shape, QPen(QColor::fromRgbF(1, 1, 1, rim), 1));
    }
}

void NotchView::setHovering(bool inside) {
    // Enter, move and leave can report the same state in a row; the model hears only changes.
    if (inside == hovering_) return;
    hovering_ = inside;
    if (model_.onHoverChange) model_.onHoverChange(inside);
}

// Qt drops a move to the point it saw last: a pointer back at the point it left from is only an enter.
void NotchView::enterEvent(QEnterEvent* event) {
    setHovering(shapeRect().contains(event->position()));
    QWidget::enterEvent(event);
}

void NotchView::mouseMoveEvent(QMouseEvent* event) {
    setHovering(shapeRect().contains(event->position()));
    QWidget::mouseMoveEvent(event);
}

void NotchView::mouseReleaseEvent(QMouseEvent* event) {
    // Tests the outline and not the widget, so a click on the transparent area around the shape
    // does not open it.
    if (event->button() == Qt::LeftButton && !model_.expanded() && outline().contains(event->position()) &&
        model_.onExpandRequest)
        model_.onExpandRequest();
    QWidget::mouseReleaseEvent(event);
}

void NotchView::leaveEvent(QEvent* event) {
    // The panel's frame and its input shape reach the server on two connections, so a new shape can
    // meet the old frame for a moment and report a leave under a pointer that never moved.
    if (!shapeRect().contains(QPointF(mapFromGlobal(QCursor::pos())))) setHovering(false);
    QWidget::leaveEvent(event);
}

void NotchView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The contents keep the open size whatever the view's size is; only their centring changes.
    if (openPanel_) openPanel_->setGeometry(openRect().toRect());
    Q_EMIT outlineChanged();
}

} // namespace kuvo
