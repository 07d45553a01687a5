/*
 * Shows the onboarding card as a frameless window at the top centre of a display and takes it down
 * again. The position is computed with y growing upwards and flipped to Qt's downward coordinates
 * just before the window is moved. At most one panel exists at a time, owned by the controller.
 */
#include "KuvoKit/KuvoOnboardingPanelController.h"

#include "KuvoKit/KuvoOnboardingPanelChrome.h"
#include "Platform/Displays.h"
#include "Platform/FloatingPanels.h"
#include "Platform/Geometry.h"

#include <QVBoxLayout>

namespace kuvo {

KuvoOnboardingPanelController::KuvoOnboardingPanelController(Displays& displays, FloatingPanels* floating)
    : displays_(displays), floating_(floating) {}

// Closing may still call into `floating_`, so that object has to outlive the controller.
KuvoOnboardingPanelController::~KuvoOnboardingPanelController() {
    close();
}

// Centres the card and puts its upper edge on the frame's. For a 400 by 300 card in a 1920 by 1080
// frame at (0, 0), this gives (760, 780), and 780 + 300 reaches 1080.
QPointF KuvoOnboardingPanelController::origin(QSizeF size, const QRectF& frame) {
    return {frame.center().x() - size.width() / 2, frame.y() + frame.height() - size.height()};
}

std::optional<DisplayInfo> KuvoOnboardingPanelController::preferredScreen(const Displays& displays) {
    const auto screens = displays.screens();
    for (const DisplayInfo& screen : screens)
        if (screen.primary) return screen;
    // Without a display marked as primary, the first one listed serves.
    if (!screens.empty()) return screens.front();
    return std::nullopt;
}

QRectF KuvoOnboardingPanelController::frameFor(QSizeF size) const {
    const auto screen = preferredScreen(displays_);
    // The full frame, over the panels at the top as the card hangs from the very edge.
    const QRectF frame = screen ? screen->frame : fallbackFrame;
    return {origin(size, frame), size};
}

void KuvoOnboardingPanelController::show(QSizeF size, const std::function<QWidget*()>& content) {
    // An earlier panel goes first, so its window id is released before a new panel replaces it.
    close();
    const QRectF frame = frameFor(size);
    Qt::WindowFlags flags =
        Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;
    // Outside the window manager, Qt gives the panel the keyboard itself.
    if (floating_) flags |= Qt::X11BypassWindowManagerHint;
    auto panel = std::make_unique<QWidget>(nullptr, flags);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setObjectName(QStringLiteral("kuvo.onboarding"));
    panel->setWindowTitle(QString::fromLatin1(title));
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // `content` is called anew for each panel, as the previous widget was destroyed with its
    // panel. An empty function gives an empty card.
    layout->addWidget(new KuvoOnboardingPanelChrome(size, content ? content() : nullptr));
    const QRectF onScreen = flipRect(frame, displays_.primaryHeight());
    panel->setFixedSize(onScreen.size().toSize());
    panel->move(onScreen.topLeft().toPoint());
    // Cut the rounded corners out: without a compositor the window cannot be see-through there.
    panel->setMask(KuvoOnboardingPanelChrome::shape(panel->size()));
    panel_ = std::move(panel);
    panel_->show();
    panel_->raise();
    if (floating_) floating_->setLevel(panel_->winId(), FloatingPanels::cardLevel);
    panel_->activateWindow();
}

void KuvoOnboardingPanelController::close() {
    if (!panel_) return;
    // The id must be released while the window still exists, hence before `reset` destroys it.
    if (floating_) floating_->release(panel_->winId());
    panel_->hide();
    panel_.reset();
}

bool KuvoOnboardingPanelController::isVisible() const {
    return panel_ && panel_->isVisible();
}

} // namespace kuvo
