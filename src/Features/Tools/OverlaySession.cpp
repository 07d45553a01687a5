/*
 * Runs one selection overlay at a time, on the screen under the pointer. begin() checks the
 * permission, picks the screen, remembers the active window, shows the overlay and listens for
 * Escape; dismiss() undoes this and gives the window its activation back. A non-null overlay_
 * marks a running session.
 */
#include "Features/Tools/OverlaySession.h"

#include "Platform/KeyEvents.h"
#include "Platform/Permissions.h"
#include "Platform/PointerEvents.h"
#include "Platform/ScreenCapture.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <algorithm>
#include <utility>

namespace kuvo {

OverlaySession::OverlaySession(ScreenToolServices services, QObject* parent)
    : QObject(parent), services_(services) {}

OverlaySession::~OverlaySession() {
    dismiss();
}

// Returns null when a session runs, the permission is missing or there is no screen. The session
// owns the overlay it returns, so the pointer must not be used after dismiss().
SelectionOverlay* OverlaySession::begin(SelectionOverlay::Mode mode, const QString& hint) {
    if (overlay_) return nullptr;
    if (!services_.permissions.screenRecordingGranted()) {
        services_.permissions.requestScreenRecording();
        services_.permissions.openScreenRecordingSettings();
        services_.toast.post(T("Needs the Screen Recording permission"),
                             QStringLiteral("rectangle.dashed.badge.record"), 1.6);
        return nullptr;
    }
    const auto screens = services_.displays.screens();
    if (screens.empty()) return nullptr;
    const QPointF pointer = services_.pointer.location();
    const auto under = std::find_if(screens.begin(), screens.end(),
                                    [&pointer](const DisplayInfo& s) { return s.frame.contains(pointer); });
    // A pointer outside every frame falls back to the first screen.
    screen_ = under != screens.end() ? *under : screens.front();
    // Read before the overlay is shown, so it names the window the user came from.
    previous_ = services_.windows.activeWindow();

    // Without a compositing manager the panel shows the screen as it was, painted by itself.
    QImage backdrop;
    // A failed grab leaves a null backdrop, and the session goes on.
    if (!services_.displays.compositing())
        backdrop = services_.capture.grabArea(screen_.frame).value_or(QImage());
    overlay_ = std::make_unique<SelectionOverlay>(mode, hint, screen_.frame,
                                                  services_.displays.primaryHeight(), std::move(backdrop));
    overlay_->show();
    overlay_->raise();
    // The result is kept so that dismiss() returns the combination only if it was taken.
    escapeTaken_ = services_.keys.takeCombination(escapeKey, 0);
    escape_ = connect(&services_.keys, &KeyEvents::keyPressed, this, [this](const KeyPress& key) {
        if (key.keyCode == escapeKey && key.modifiers == 0) dismiss();
    });
    return overlay_.get();
}

void OverlaySession::dismiss() {
    if (!overlay_) return;
    disconnect(escape_);
    if (escapeTaken_) services_.keys.returnCombination(escapeKey, 0);
    escapeTaken_ = false;
    overlay_->hide();
    // It may be handling the very click that ends the session.
    overlay_.release()->deleteLater();
    // Emptied as it is read, so a later session cannot activate a window left from this one.
    if (const auto previous = std::exchange(previous_, std::nullopt)) services_.windows.activate(*previous);
}

} // namespace kuvo
