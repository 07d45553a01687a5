/*
 * Shows installed siblings as a row of icon buttons and runs a wave of dots over them during a
 * celebration. The row rebuilds its items on each show event, then the shared celebration signal
 * retargets the tween of each item. A repeating timer just asks for repaints; each item computes
 * its own dot from the clock while painting. The timer stops once the latest tween has settled.
 */
#include "KuvoKit/KuvoFamilyRow.h"

#include "KuvoKit/KuvoCelebration.h"
#include "KuvoKit/KuvoKitServices.h"
#include "KuvoKit/KuvoTheme.h"
#include "Platform/Clock.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {
// An entry may name its icon by absolute path or by theme name, and each needs its own way of
// loading. A null icon makes the item paint a plain rounded square.
QIcon iconFor(const ApplicationEntry& entry) {
    if (entry.iconName.isEmpty()) return {};
    if (QFileInfo(entry.iconName).isAbsolute()) return QIcon(entry.iconName);
    return QIcon::fromTheme(entry.iconName);
}
} // namespace

// The parameter is moved into sibling_ first, so the icon, tooltip and accessible name must read
// the member and not the parameter.
KuvoFamilyRowItem::KuvoFamilyRowItem(KuvoFamilySibling sibling, double iconSize, QWidget* parent)
    : QAbstractButton(parent), sibling_(std::move(sibling)), iconSize_(iconSize),
      icon_(iconFor(sibling_.entry)) {
    setToolTip(sibling_.name());
    setAccessibleName(sibling_.name());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    const int side = static_cast<int>(std::ceil(iconSize));
    setFixedSize(side, side);
}

// Maps progress 0 to 1 onto 0.01 to 1, so 0.5 gives 0.505 and the dot never starts from zero size.
double KuvoFamilyRowItem::dotScale(double progress) {
    return 0.01 + 0.99 * progress;
}

// Without a clock the dot is drawn at its target, as if the animation were over.
double KuvoFamilyRowItem::dotProgress() const {
    return now_ ? dot_.value(now_()) : dot_.target();
}

QSize KuvoFamilyRowItem::sizeHint() const {
    const int side = static_cast<int>(std::ceil(iconSize_));
    return {side, side};
}

void KuvoFamilyRowItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, iconSize_, iconSize_);
    if (!icon_.isNull())
        icon_.paint(&painter, square.toRect());
    else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(KuvoTheme::surfaceRaised());
        painter.drawRoundedRect(square, iconSize_ * 0.22, iconSize_ * 0.22);
    }
    const double progress = dotProgress();
    // An unlit dot ends the painting here, so an item at rest shows just its icon.
    if (progress <= 0) return;
    const double diameter = iconSize_ * 0.32;
    // Puts the dot in the top right corner. For a 20 pixel icon the diameter is 6.4 and the centre
    // (16.8, 3.2), so a full dot touches both edges.
    const QPointF centre(iconSize_ - diameter / 2, diameter / 2);
    const double radius = diameter / 2 * dotScale(progress);
    // Opacity must lie between 0 and 1, while the radius uses the unclamped progress and may grow
    // past its full size.
    painter.setOpacity(std::clamp(progress, 0.0, 1.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(KuvoTheme::lively().resolve(this));
    painter.drawEllipse(centre, radius, radius);
}

// Falls back to the shared services when none are passed; if those are null too, the row stays
// empty. The reduced motion setting is read here, not at each celebration.
KuvoFamilyRow::KuvoFamilyRow(KuvoCelebration& celebration, double iconSize, const KuvoKitServices* services,
                             QWidget* parent)
    : QWidget(parent), celebration_(celebration), iconSize_(iconSize),
      services_(services ? services : KuvoKitServices::shared()), reduceMotion_(KuvoMotion::reduceMotion()),
      layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(6);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&celebration_, &KuvoCelebration::changed, this,
            [this](bool celebrating) { celebrate(celebrating); });
}

// Each place adds 70 milliseconds, so position 3 starts after 210. Rounding absorbs the floating
// point error of the product.
std::chrono::milliseconds KuvoFamilyRow::delay(int position) {
    return std::chrono::milliseconds(std::lround(KuvoFamilyGreeting::stagger * 1000 * position));
}

void KuvoFamilyRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Looking the siblings up again at each show picks up programs installed or removed since the
    // last one.
    reload();
}

void KuvoFamilyRow::reload() {
    // Deleting a widget also takes it out of the layout and ends its connections. The list must be
    // cleared right after, as tick and celebrate use its pointers.
    for (KuvoFamilyRowItem* item : items_)
        delete item;
    items_.clear();
    if (!services_) return;
    // New items take the current state directly, since the signal that would have lit them may
    // already have passed.
    const double lit = celebration_.isCelebrating() ? 1.0 : 0.0;
    for (KuvoFamilySibling& sibling : KuvoFamily::installedSiblings(services_->applications)) {
        auto* item = new KuvoFamilyRowItem(std::move(sibling), iconSize_, this);
        item->dot() = KuvoTween(lit);
        item->setNow([clock = &services_->clock] { return clock->monotonicNow(); });
        // Launching needs the id of the desktop entry, not the short family id. The copy keeps the
        // handler independent of the item.
        const QString id = item->sibling().entry.id;
        connect(item, &QAbstractButton::clicked, this, [this, id] { services_->applications.launch(id); });
        layout_->addWidget(item);
        items_.push_back(item);
    }
    updateGeometry();
}

void KuvoFamilyRow::celebrate(bool celebrating) {
    if (!services_) return;
    const auto now = services_->clock.monotonicNow();
    // No curve means no motion: the dots then start together, and the single update below is
    // enough without a timer.
    const std::optional<KuvoCurve> curve =
        KuvoMotion::resolve(KuvoRhythms::enter(KuvoRhythms::current()), reduceMotion_);
    for (std::size_t position = 0; position < items_.size(); ++position) {
        KuvoTween& dot = items_[position]->dot();
        // Left to right, one after another; all at once without motion.
        const auto start = curve ? now + delay(static_cast<int>(position)) : now;
        dot.retarget(celebrating ? 1 : 0, now, curve, start);
        // Keeps the latest end time, so the timer outlasts the last dot of the wave.
        animatingUntil_ = std::max(animatingUntil_, dot.settles());
        items_[position]->update();
    }
    // A timer that is still pending is reused, so reversing a celebration midway does not start a
    // second one. At 16 milliseconds it ticks about 60 times a second.
    if (curve && !(ticker_ && ticker_->isPending()))
        ticker_ = services_->scheduler.every(std::chrono::milliseconds(16), [this] { tick(); });
}

// Asks for the repaint before testing the end time, so a last frame is drawn after the dots have
// settled. Cancelling lets the next celebration start a new timer.
void KuvoFamilyRow::tick() {
    for (KuvoFamilyRowItem* item : items_)
        item->update();
    if (services_->clock.monotonicNow() >= animatingUntil_ && ticker_) ticker_->cancel();
}

} // namespace kuvo
