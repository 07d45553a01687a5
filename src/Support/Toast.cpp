/*
 * Shows short messages in one reused, input-transparent panel near the bottom of the main screen,
 * or hands them to a notch presenter. post() queues the work, present() chooses the place, and
 * showBottom() fills the panel and schedules the hide. When that time is up, startFade() starts a
 * repeating step that lowers the opacity until the panel is hidden. The two handles hideWork_ and
 * fade_ hold the pending stages, so a newer message or a hold takes over by replacing or resetting
 * them.
 */
#include "Support/Toast.h"

#include "Platform/Clock.h"
#include "Platform/Displays.h"
#include "Platform/Geometry.h"
#include "Support/Defaults.h"
#include "Support/ToastView.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace kuvo {

using namespace std::chrono_literals;

namespace {

Toast* sharedToast = nullptr;
constexpr auto kFadeStep = 25ms; // 250 ms in ten steps
constexpr int kNotchStyle = 1;
constexpr QSize kEmptySize{260, 44};

std::unique_ptr<QWidget> makePanel() {
    // Never focused, never hit by the mouse, above other windows and outside the window manager's care.
    auto panel =
        std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                                               Qt::X11BypassWindowManagerHint);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setObjectName(QStringLiteral("KuvoToast"));
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

} // namespace

Toast::Toast(Scheduler& scheduler, Clock& clock, Displays& displays, Defaults& defaults, QObject* parent)
    : QObject(parent), scheduler_(scheduler), clock_(clock), displays_(displays), defaults_(defaults) {}

Toast::~Toast() {
    // Cleared only when it points here, so destroying another instance leaves the shared one in
    // place.
    if (sharedToast == this) sharedToast = nullptr;
}

Toast* Toast::shared() {
    return sharedToast;
}

void Toast::setShared(Toast* toast) {
    sharedToast = toast;
}

void Toast::post(const QString& text, const QString& symbol, double duration, std::optional<QColor> tint) {
    // Queued even on the toast's own thread, so the caller returns before anything shows. The
    // arguments are captured by value because the references are gone by then, and Qt drops the
    // call if this object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, text, symbol, duration, tint] { present(text, symbol, duration, tint); },
        Qt::QueuedConnection);
}

void Toast::show(const QString& text, const QString& symbol, double duration, std::optional<QColor> tint) {
    // Without a shared toast the message is dropped.
    if (Toast* toast = sharedToast) toast->post(text, symbol, duration, tint);
}

void Toast::present(const QString& text, const QString& symbol, double duration, std::optional<QColor> tint) {
    if (heldBack_) return;
    // A missing setting counts as 0, which is the bottom style. The presenter may also decline by
    // returning false, and the message then goes to the bottom with its own duration, not the
    // raised minimum.
    if (defaults_.integer(QString::fromUtf8(styleKey)).value_or(0) == kNotchStyle && notchPresenter_ &&
        notchPresenter_(text, symbol, std::max(notchMinimumDuration, duration), tint))
        return;
    showBottom(text, symbol, duration, tint);
}

void Toast::showBottom(const QString& text, const QString& symbol, double duration,
                       std::optional<QColor> tint) {
    const auto screen = displays_.mainScreen();
    if (!screen) return;

    if (!panel_) panel_ = makePanel();
    // Deleted at once, not later, so the old view has left the layout before the new one is added.
    if (view_ != nullptr) delete view_;
    view_ = new ToastView(text, symbol, tint, symbols_, panel_.get());
    panel_->layout()->addWidget(view_);
    panel_->layout()->activate();

    QSize size = view_->sizeHint();
    if (size.isEmpty()) size = kEmptySize;
    const QRectF visible = screen->visibleFrame;
    // Built with y growing upwards, so the margin is added to the lower edge; flipRect() then
    // converts to Qt's downward y. On a visible area from x 0 to 1920, a 260 wide toast starts at
    // 960 - 130 = 830.
    const QRectF frame(visible.center().x() - size.width() / 2.0, visible.y() + bottomMargin, size.width(),
                       size.height());
    panel_->setGeometry(flipRect(frame, displays_.primaryHeight()).toRect());
    // Without a compositor the clear corners would show black: cut the window to the rounded outline.
    if (displays_.compositing())
        panel_->clearMask();
    else
        panel_->setMask(ToastView::outline(size));

    // The previous message's fade has to stop before the opacity is restored, or its next step
    // would dim the new text.
    fade_.reset();
    panel_->setWindowOpacity(1.0);
    panel_->show();
    panel_->raise();

    // The duration is in seconds: 1.5 becomes 1500 ms. Replacing the handle gives the new message
    // its full time.
    hideWork_ =
        scheduler_.after(std::chrono::milliseconds(qRound64(duration * 1000)), [this] { startFade(); });
}

void Toast::setHeldBack(bool held) {
    heldBack_ = held;
    // Releasing the hold only lets later messages through; those that arrived during it are not
    // shown afterwards.
    if (!held || !panel_) return;
    hideWork_.reset();
    fade_.reset();
    panel_->hide();
}

void Toast::startFade() {
    fadeStart_ = clock_.monotonicNow();
    fade_ = scheduler_.every(kFadeStep, [this] { stepFade(); });
}

void Toast::stepFade() {
    const auto elapsed = clock_.monotonicNow() - fadeStart_;
    // Measured from the clock instead of counting steps, so late ticks do not lengthen the fade:
    // 100 ms into 250 ms gives 0.4, an opacity of 0.6. The cap makes a late last tick land on
    // exactly 1, hence opacity 0.
    const double progress = std::min(1.0, std::chrono::duration<double>(elapsed) / fadeDuration);
    panel_->setWindowOpacity(1.0 - progress);
    if (progress < 1.0) return;
    // Only the fade still in charge orders the panel out: a newer toast has cancelled this one.
    fade_.reset();
    if (panel_->windowOpacity() == 0.0) panel_->hide();
}

} // namespace kuvo
