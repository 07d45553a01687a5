/*
 * Turns the taken combination into a timed hold. A press shows a toast and schedules a check, a
 * release of Q cancels it, and the check sends the combination on only if Control is still down
 * and the same process is still in front. A hold lives in holding_ and holdWork_, which
 * cancelHold() and quitAfterHold() clear together. Key events are connected only between start()
 * and stop().
 */
#include "Features/Tools/QuitGuard.h"

#include "Platform/Permissions.h"
#include "Platform/Shortcut.h"
#include "Platform/SystemText.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

namespace kuvo {

Q_LOGGING_CATEGORY(lcQuitGuard, "com.kelvorand.kuvo.control.tools.quitguard")

namespace {
constexpr std::uint32_t guardModifierMask =
    Shortcut::command | Shortcut::shift | Shortcut::option | Shortcut::control;
}

QuitGuard::QuitGuard(KeyEvents& keys, Windows& windows, Permissions& permissions, Scheduler& scheduler,
                     Toast& toast, std::function<bool()> switcherSessionActive, QObject* parent)
    : QObject(parent), keys_(keys), windows_(windows), permissions_(permissions), scheduler_(scheduler),
      toast_(toast), switcherSessionActive_(std::move(switcherSessionActive)) {}

QuitGuard::~QuitGuard() {
    stop();
}

void QuitGuard::start() {
    if (running_ || !permissions_.accessibilityGranted()) return;
    if (!keys_.takeCombination(quitKey, quitModifiers)) return;
    // Set only once the combination has been taken, so stop() never gives back one that this
    // object does not hold.
    running_ = true;
    qCDebug(lcQuitGuard) << "atajo tomado:"
                         << "quitGuard" << Shortcut{quitKey, quitModifiers}.display();
    pressConnection_ = connect(&keys_, &KeyEvents::keyPressed, this, &QuitGuard::pressed);
    releaseConnection_ = connect(&keys_, &KeyEvents::takenKeyReleased, this, &QuitGuard::released);
}

void QuitGuard::stop() {
    cancelHold();
    if (!running_) return;
    running_ = false;
    disconnect(pressConnection_);
    disconnect(releaseConnection_);
    keys_.returnCombination(quitKey, quitModifiers);
}

void QuitGuard::cancelHold() {
    holdWork_.reset();
    holding_ = false;
}

void QuitGuard::passOn() {
    keys_.sendPastTap(quitKey, quitModifiers);
}

void QuitGuard::pressed(const KeyPress& key) {
    // While the switcher holds the keyboard every key arrives here, and its session handles Q itself.
    if (keys_.holdsKeyboard() || (switcherSessionActive_ && switcherSessionActive_())) return;
    // Modifier bits outside the mask are ignored, but Ctrl+Shift+Q does not match, since all four
    // masked modifiers are compared with Control alone.
    if (key.keyCode != quitKey || (key.modifiers & guardModifierMask) != quitModifiers) return;
    const auto active = windows_.activeWindow();
    const auto front = active ? windows_.window(*active) : std::nullopt;
    // With no known front window there is no process to check after the hold, so the key goes on
    // at once, as for the desktop and this program.
    if (!front || front->desktopBackground || front->pid == QCoreApplication::applicationPid()) {
        passOn();
        return;
    }
    if (holding_) return; // the key repeating while held
    holding_ = true;
    const QString name =
        front->applicationName.isEmpty() ? T("the app") : SystemText::repaired(front->applicationName);
    toast_.post(T("Hold Ctrl+Q to quit %@", name), QStringLiteral("hand.raised.fill"), 1.1);
    const QPointer<QuitGuard> self(this);
    holdWork_ = scheduler_.after(holdTime, [self, pid = front->pid] {
        if (self) self->quitAfterHold(pid);
    });
}

void QuitGuard::released(std::uint32_t keyCode) {
    // Only Q's release ends the hold here; Control's is noticed when the time is up, in
    // quitAfterHold().
    if (keyCode == quitKey && holding_) cancelHold();
}

void QuitGuard::quitAfterHold(std::int64_t pid) {
    // Cleared before the early returns below, otherwise a hold that ends without a quit would make
    // pressed() ignore the next press.
    holding_ = false;
    holdWork_.reset();
    // Control let go meanwhile: the hold ended without a quit.
    if (!(keys_.heldModifiers() & quitModifiers)) return;
    const auto active = windows_.activeWindow();
    const auto front = active ? windows_.window(*active) : std::nullopt;
    if (!front || front->pid != pid) return; // the user switched away
    passOn();
}

} // namespace kuvo
