/*
 * Puts a new WelcomeView into the onboarding panel and ties the permissions watch to it. show()
 * takes the watch and close() gives it back, whether the user finished or a caller closed the
 * panel.
 */
#include "UI/WelcomeWindowController.h"

#include "KuvoKit/KuvoOnboardingPanelController.h"
#include "UI/WelcomeView.h"

#include <QTimer>

namespace kuvo {

WelcomeWindowController::WelcomeWindowController(Displays& displays, PermissionsMonitor* permissions,
                                                 AppLanguage language, FloatingPanels* floating,
                                                 QObject* parent)
    : QObject(parent), panel_(std::make_unique<KuvoOnboardingPanelController>(displays, floating)),
      permissions_(permissions), language_(language) {}

WelcomeWindowController::~WelcomeWindowController() = default;

void WelcomeWindowController::show(std::function<void()> onFinish) {
    // The finish runs inside a button of the panel it closes, so the panel goes once that click is over.
    auto finish = [this, onFinish = std::move(onFinish)] {
        // With `this` as context, the timer is dropped if the controller is destroyed first.
        QTimer::singleShot(0, this, [this, onFinish] {
            close();
            if (onFinish) onFinish();
        });
    };
    // The builder borrows `finish` by reference and moves it out, so it must run inside this call
    // and only once.
    panel_->show(WelcomeView::panelSize, [&] {
        auto* view = new WelcomeView(permissions_, WelcomeView::Step::intro, language_, std::move(finish));
        view_ = view;
        return view;
    });
    // A second show() keeps the watch already held.
    if (permissions_ && !watch_.held()) watch_ = permissions_->watch();
}

void WelcomeWindowController::close() {
    panel_->close();
    watch_.release();
}

bool WelcomeWindowController::isShowing() const {
    return panel_->isVisible();
}

QWidget* WelcomeWindowController::panel() const {
    return panel_->panel();
}

} // namespace kuvo
