/*
 * Shows a picture with a small figure on its corner and turns a run of quick clicks into a timed
 * celebration. A completed run does not touch the figure directly: it sets the shared celebration
 * flag, whose change signal leads to `rebuildMascot`. That method swaps the figure and, for an
 * animated change, hands the old and the new one to `tick`, which moves both along their tweens
 * until they settle. Becoming visible can also swap the figure, without animation, when the family
 * level has changed. Animation and clicks need the services; without them the widget still draws a
 * still figure.
 */
#include "KuvoKit/KuvoSecretIcon.h"

#include "KuvoKit/KuvoCelebration.h"
#include "KuvoKit/KuvoFamily.h"
#include "KuvoKit/KuvoFamilyLevel.h"
#include "KuvoKit/KuvoKitServices.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoPilwickPreference.h"
#include "KuvoKit/PilwickFigure.h"
#include "KuvoKit/PilwickView.h"
#include "Platform/Clock.h"
#include "Support/Defaults.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace kuvo {

namespace {
double mascotSize(double size) {
    return size * 0.3;
}
// Room for the mascot beyond the picture: it stands 0.1 sizes past the right edge and 0.14 above the top,
// and its own bleed comes on top of that.
int rightRoom(double size) {
    // Rounded up so that a fraction of a pixel never cuts the figure off. For a size of 100 the
    // figure is 30, and the room is 10 plus the bleed of a 30 figure.
    return static_cast<int>(std::ceil(size * 0.1 + PilwickFigure::bleed(mascotSize(size))));
}
int topRoom(double size) {
    return static_cast<int>(std::ceil(size * 0.14 + PilwickFigure::bleed(mascotSize(size))));
}
} // namespace

KuvoSecretIcon::KuvoSecretIcon(QImage image, double size, KuvoCelebration& celebration,
                               std::function<void()> onOptionSecret, const KuvoKitServices* services,
                               Defaults* defaults, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), size_(size), celebration_(celebration),
      onOptionSecret_(std::move(onOptionSecret)), services_(services ? services : KuvoKitServices::shared()),
      defaults_(defaults ? *defaults : Defaults::standard()) {
    setFixedSize(sizeHint());
    // The secret is for the curious, not for assistive technology.
    setAccessibleName(QString());
    // With `this` as context the connection ends with the widget, so a longer-lived celebration
    // cannot call into a destroyed icon.
    connect(&celebration_, &KuvoCelebration::changed, this,
            [this](bool, bool animated) { rebuildMascot(animated); });
    rebuildMascot(false);
}

KuvoSecretIcon::~KuvoSecretIcon() = default;

QRectF KuvoSecretIcon::imageRect() const {
    return {0, static_cast<double>(topRoom(size_)), size_, size_};
}

QSize KuvoSecretIcon::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side + rightRoom(size_), side + topRoom(size_)};
}

void KuvoSecretIcon::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Counted anew at each show, so a sibling installed while the icon was hidden is noticed the
    // next time. Without services the count is 0.
    const int siblings =
        services_ ? static_cast<int>(KuvoFamily::installedSiblings(services_->applications).size()) : 0;
    const KuvoFamilyLevel level = KuvoFamilyLevels::forSiblings(siblings);
    if (level != level_) {
        level_ = level;
        rebuildMascot(false);
    }
}

void KuvoSecretIcon::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !imageRect().contains(event->position())) return;
    click(event->modifiers().testFlag(Qt::AltModifier));
}

// Each click is fed to the counter, whatever its modifier; `alternate` matters only on the click
// that completes the run. Without an option action an Alt click celebrates like a plain one.
void KuvoSecretIcon::click(bool alternate) {
    if (!services_) return;
    if (!taps_.tap(services_->clock.monotonicNow())) return;
    if (alternate && onOptionSecret_) {
        onOptionSecret_();
        return;
    }
    // Read once and captured below, so a celebration ends with the same choice of motion it began
    // with.
    const bool animated = !KuvoMotion::reduceMotion();
    celebration_.set(true, animated);
    // Each run ends four seconds after it began; a later run does not extend an earlier one.
    resets_.push_back(services_->scheduler.after(KuvoFamilyGreeting::duration,
                                                 [this, animated] { celebration_.set(false, animated); }));
    // Drops the handles of resets that have already run, so the list does not grow with every
    // celebration.
    std::erase_if(resets_, [](const ScheduledHandle& handle) { return !handle->isPending(); });
}

void KuvoSecretIcon::rebuildMascot(bool animated) {
    // The celebration flag is the figure's identity: a change brings a new figure with its own hop, and
    // the old one leaves as the new one comes in.
    animated = animated && services_;
    const auto now = animated ? services_->clock.monotonicNow() : KuvoTween::TimePoint{};
    // At most two figures exist at once: a rebuild in the middle of a change drops the one still
    // leaving before the current one takes its place.
    delete leaving_;
    leaving_ = nullptr;
    if (mascot_ && animated) {
        leaving_ = mascot_;
        departing_ = KuvoTween(1);
        departing_.retarget(0, now, KuvoRhythms::exit(KuvoRhythms::current()));
    } else {
        delete mascot_;
    }
    mascot_ = nullptr;
    const bool celebrating = celebration_.isCelebrating();
    // A celebration shows the figure even when the preference hides it. Otherwise no new one is
    // built, and `tick` only sees the old one out; `leaving_` is set only with services present,
    // which `tick` relies on.
    if (!celebrating && !KuvoPilwickPreference::isVisible(defaults_, true)) {
        if (leaving_) tick();
        return;
    }
    const PilwickMood mood = celebrating ? PilwickMood::happy : KuvoFamilyLevels::mood(level_);
    const double figureSize = mascotSize(size_);
    mascot_ = new PilwickView(mood,
                              {.size = figureSize,
                               .resident = false,
                               .glow = KuvoFamilyLevels::glow(level_),
                               .hat = KuvoFamilyLevels::hat(level_)},
                              services_, this);
    auto* shadow = new QGraphicsDropShadowEffect(mascot_);
    shadow->setColor(QColor(0, 0, 0, 77));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    mascot_->setGraphicsEffect(shadow);
    // The figure's frame sits with its top-right corner on the picture's, then moves right and up.
    const QSizeF frame = PilwickView::frame(figureSize);
    const QRectF picture = imageRect();
    // Puts the frame's right edge 0.1 sizes past the picture and its top edge 0.14 above. For a
    // size of 100 the right edge lies at x = 110, whatever the frame's width.
    const QPointF frameCentre(picture.right() + size_ * 0.1 - frame.width() / 2,
                              picture.top() - size_ * 0.14 + frame.height() / 2);
    const QSize canvas = PilwickView::canvas(figureSize);
    // The canvas shares the frame's centre, so the view is placed by half the canvas, not half the
    // frame.
    mascot_->move((frameCentre - QPointF(canvas.width() / 2.0, canvas.height() / 2.0)).toPoint());
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    mascot_->show();
    arriving_ = KuvoTween(animated ? 0 : 1);
    if (animated) {
        arriving_.retarget(1, now, KuvoRhythms::enter(KuvoRhythms::current()));
        // Run at once so that the new figure starts at presence 0 instead of standing at full size
        // until the first timer step.
        tick();
    }
}

void KuvoSecretIcon::tick() {
    const auto now = services_->clock.monotonicNow();
    // Both grow from the figure's bottom-leading corner.
    const QPointF anchor(0, 1);
    if (mascot_) mascot_->setPresence(arriving_.value(now), anchor);
    if (leaving_) leaving_->setPresence(departing_.value(now), anchor);
    // Both tweens must be over, since entering and leaving may take different times.
    const bool settled = now >= arriving_.settles() && (!leaving_ || now >= departing_.settles());
    if (settled) {
        if (leaving_) {
            leaving_->hide();
            leaving_->deleteLater();
        }
        leaving_ = nullptr;
        if (ticker_) ticker_->cancel();
        return;
    }
    // A ticker that is still pending is kept, so a rebuild during an animation does not start a
    // second one.
    if (!ticker_ || !ticker_->isPending())
        ticker_ = services_->scheduler.every(std::chrono::milliseconds(16), [this] { tick(); });
}

void KuvoSecretIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), image_);
}

} // namespace kuvo
