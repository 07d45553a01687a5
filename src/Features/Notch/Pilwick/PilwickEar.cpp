/*
 * Animates the ear and its mascot from one tween. A change in the model's shown state retargets
 * it, and a ticker then runs frame until it settles; each frame places the mascot, asks for a
 * repaint and announces the new outline. The outline and the mascot's position use the same scale,
 * so the two move together.
 */
#include "Features/Notch/Pilwick/PilwickEar.h"

#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/PilwickMotion.h"
#include "KuvoKit/PilwickView.h"
#include "Platform/Clock.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace kuvo {

void PilwickDockModel::setMood(PilwickMood mood) {
    if (mood == mood_) return;
    mood_ = mood;
    Q_EMIT moodChanged();
}

void PilwickDockModel::setShown(bool shown) {
    // Repeats stop here, so the ear doesn't start its curve again for a state it already has.
    if (shown == shown_) return;
    shown_ = shown;
    Q_EMIT shownChanged();
}

// The tween starts at the model's present state, so an ear made while the mascot is shown is full
// at once.
PilwickEar::PilwickEar(PilwickDockModel& model, double height, Clock& clock, Scheduler* scheduler,
                       QWidget* parent)
    : QWidget(parent), model_(model), height_(height), clock_(clock), scheduler_(scheduler),
      shown_(model.shown() ? 1 : 0) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    mascot_ = new PilwickView(
        model.mood(), PilwickView::Options{.size = mascotSize(height), .resident = true}, nullptr, this);
    mascot_->setVisible(model.shown());
    connect(&model_, &PilwickDockModel::moodChanged, this, [this] { mascot_->setMood(model_.mood()); });
    connect(&model_, &PilwickDockModel::shownChanged, this, &PilwickEar::shownChanged);
    placeMascot();
}

PilwickEar::~PilwickEar() = default;

double PilwickEar::mascotSize(double height) {
    // A height of 32 gives 13.44; 24 would give 10.08 and is raised to 11, and 40 would give 16.8
    // and is cut to 16.
    return std::min(std::max(0.42 * height, 11.0), 16.0);
}

double PilwickEar::shownAmount() const {
    return shown_.value(clock_.monotonicNow());
}

void PilwickEar::shownChanged() {
    const bool shown = model_.shown();
    const auto now = clock_.monotonicNow();
    // Without a scheduler there is no curve, and without a curve the one frame call below does all
    // the work and no ticker starts.
    const auto curve =
        scheduler_ ? KuvoMotion::respectingReduceMotion(shown ? KuvoMotion::peekIn : KuvoMotion::peekOut)
                   : std::nullopt;
    shown_.retarget(shown ? 1 : 0, now, curve ? std::optional<KuvoCurve>(*curve) : std::nullopt);
    if (shown) mascot_->show();
    frame();
    // A ticker already running serves a reversal too, since it reads settles() afresh on each
    // tick.
    if (!curve || (ticker_ && ticker_->isPending())) return;
    ticker_ = scheduler_->every(PilwickMotion::frameInterval, [this] {
        frame();
        // Cancelled rather than dropped: this runs inside the ticker's own action.
        if (clock_.monotonicNow() >= shown_.settles()) ticker_->cancel();
    });
}

void PilwickEar::frame() {
    placeMascot();
    // The mascot stays visible while the ear shrinks and is hidden only once the tween has
    // settled.
    if (!model_.shown() && clock_.monotonicNow() >= shown_.settles()) mascot_->hide();
    update();
    Q_EMIT outlineChanged();
}

QPainterPath PilwickEar::outline() const {
    const double scale = hiddenScale + (1 - hiddenScale) * std::max(shownAmount(), 0.0);
    const QRectF full(QPointF(0, 0), QSizeF(size()));
    QTransform grow;
    // These apply in reverse order: the trailing edge moves to zero, the width is scaled, and the
    // edge moves back. At half shown the scale is 0.505, so an ear 60 wide starts at 29.7.
    grow.translate(full.width(), 0);
    grow.scale(scale, 1);
    grow.translate(-full.width(), 0);
    return grow.map(EarShape{flare}.path(full));
}

void PilwickEar::placeMascot() {
    const double amount = shownAmount();
    const double scale = hiddenScale + (1 - hiddenScale) * std::max(amount, 0.0);
    const double s = mascotSize(height_);
    const double w = width();
    // For a width of 60 the centre runs from 59.67 when hidden to 27 when fully grown.
    const QPointF centre(w - (w - mascotCentre) * scale, height() / 2.0 + 0.08 * s);
    const QSize canvas = mascot_->size();
    mascot_->move(static_cast<int>(std::lround(centre.x() - canvas.width() / 2.0)),
                  static_cast<int>(std::lround(centre.y() - canvas.height() / 2.0)));
    // The position follows a spring's overshoot, but the presence is held between 0 and 1.
    mascot_->setPresence(std::clamp(amount, 0.0, 1.0), QPointF(1, 0.5));
}

void PilwickEar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeMascot();
    // The outline depends on the widget's size, so whoever shapes the window from it must hear of
    // a resize too.
    Q_EMIT outlineChanged();
}

void PilwickEar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(), Qt::black);
}

} // namespace kuvo
