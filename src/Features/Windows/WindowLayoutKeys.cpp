/*
 * Turns key presses, key releases and display changes into calls on the layout store. A press
 * starts a hold timer, and the release either cancels it and acts as a tap or, when the timer has
 * already freed the slot, does nothing more. Display changes go through a second timer, so a burst
 * of them leads to one check.
 */
#include "Features/Windows/WindowLayoutKeys.h"

#include "Features/Windows/WindowLayoutStore.h"
#include "Platform/Displays.h"
#include "Support/HotKeyCenter.h"
#include "Support/Text.h"

#include <QPointer>
#include <algorithm>

namespace kuvo {

WindowLayoutKeys::WindowLayoutKeys(WindowLayoutStore& store, HotKeyCenter& hotKeys, Displays& displays,
                                   Scheduler& scheduler, ShowToast toast, QObject* parent)
    : QObject(parent), store_(store), hotKeys_(hotKeys), displays_(displays), scheduler_(scheduler),
      toast_(std::move(toast)), lastScreenCount_(static_cast<int>(displays.screens().size())) {}

// The hot key center must outlive this object, since stopping a running instance still unbinds the
// keys there.
WindowLayoutKeys::~WindowLayoutKeys() {
    stop();
}

void WindowLayoutKeys::start() {
    if (running_) return;
    running_ = true;
    registerHotKeys();
    // Taken again because screens may have changed while nobody was watching; checkScreens()
    // compares against this count.
    lastScreenCount_ = static_cast<int>(displays_.screens().size());
    screenObserver_ = connect(&displays_, &Displays::screensChanged, this, &WindowLayoutKeys::screensChanged);
}

void WindowLayoutKeys::stop() {
    if (!running_) return;
    running_ = false;
    unregisterHotKeys();
    disconnect(screenObserver_);
    // Nothing pending may act for a module that is off.
    holdWork_.reset();
    holdConsumed_ = false;
    screenWork_.reset();
}

void WindowLayoutKeys::registerHotKeys() {
    unregisterHotKeys();
    // The bound callbacks are held outside this object, so each checks that it still exists.
    QPointer<WindowLayoutKeys> self(this);
    const auto& slots = WindowLayoutStore::shortcuts();
    for (int slot = 1; slot <= WindowLayoutStore::slotCount; ++slot)
        hotKeys_.bind(
            slots[static_cast<std::size_t>(slot - 1)],
            [self, slot] {
                if (self) self->slotPressed(slot);
            },
            [self, slot] {
                if (self) self->slotReleased(slot);
            });
    hotKeys_.bind(WindowLayoutStore::undoShortcut(), [self] {
        if (self) self->store_.undoLast();
    });
}

void WindowLayoutKeys::unregisterHotKeys() {
    for (const ShortcutBinding& binding : WindowLayoutStore::shortcuts())
        hotKeys_.unbind(binding);
    hotKeys_.unbind(WindowLayoutStore::undoShortcut());
}

void WindowLayoutKeys::slotPressed(int slot) {
    holdConsumed_ = false;
    holdWork_ = scheduler_.after(holdTime, [this, slot] {
        holdConsumed_ = true;
        freeSlot(slot);
    });
}

void WindowLayoutKeys::slotReleased(int slot) {
    holdWork_.reset();
    // Released after 300 ms, the slot still has its timer and the tap goes on below. Released
    // after 900 ms, it was freed at 800 ms, and going on would save the windows straight back into
    // it.
    if (holdConsumed_) {
        holdConsumed_ = false;
        return;
    }
    if (const WindowLayout* layout = store_.holder(slot)) {
        const WindowLayout chosen = *layout; // the apply may change the list under it
        store_.apply(chosen);
        return;
    }
    // A failed write has shown its own toast, which this one would hide.
    if (store_.saveCurrent(T("Layout %@", slot), slot) && store_.lastWriteSucceeded())
        toast_(T("Saved to %@ · tap to apply, hold to free it", store_.slotKeys(slot)),
               QStringLiteral("square.grid.2x2.fill"), 3.0);
}

void WindowLayoutKeys::freeSlot(int slot) {
    // Looked up first because the store's freeSlot() returns none both for an empty slot and for a
    // failed write.
    const bool held = store_.holder(slot) != nullptr;
    const QString keys = store_.slotKeys(slot);
    if (!held) {
        toast_(T("%@ was already free", keys), QStringLiteral("keyboard"), 1.6);
        return;
    }
    // A failed write has shown its own toast.
    if (const auto name = store_.freeSlot(slot))
        toast_(T("%@ freed · “%@” stays in Settings without a shortcut", keys, *name),
               QStringLiteral("keyboard"), 3.0);
}

void WindowLayoutKeys::screensChanged() {
    screenWork_ = scheduler_.after(displayQuietTime, [this] { checkScreens(); });
}

void WindowLayoutKeys::checkScreens() {
    const int count = static_cast<int>(displays_.screens().size());
    if (count == lastScreenCount_) return;
    // Recorded even with automatic apply off, so turning it on later does not react to an old
    // change. Going from 2 screens to 1 and back within the quiet time ends at the same count and
    // applies nothing.
    lastScreenCount_ = count;
    if (!store_.autoApply()) return;
    const WindowLayout* newest = nullptr;
    for (const WindowLayout& layout : store_.layouts())
        if (layout.screenCount == count && (!newest || layout.savedAt > newest->savedAt)) newest = &layout;
    if (!newest) return;
    const WindowLayout chosen = *newest;
    store_.apply(chosen);
}

} // namespace kuvo
