/*
 * Ties shortcut slots to system-wide hot keys and to the actions they run. bind() asks the store
 * for the shortcut in force, registers it with the backend under the slot's id and reports to the
 * store whether that worked. Presses and releases come back as ids, which dispatch() looks up in
 * two separate maps. registered_ holds just the ids the backend accepted, so that only those are
 * given back.
 */
#include "Support/HotKeyCenter.h"

#include "Platform/HotKeys.h"
#include "Support/ShortcutStore.h"

#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcHotKeys, "com.kelvorand.kuvo.control.hotkeys")

namespace {

HotKeyCenter* sharedCenter = nullptr;

} // namespace

HotKeyCenter::HotKeyCenter(HotKeys& hotKeys, ShortcutStore& store, QObject* parent)
    : QObject(parent), hotKeys_(&hotKeys), store_(store) {
    connect(&hotKeys, &HotKeys::pressed, this, [this](std::uint32_t id) { dispatch(handlers_, id); });
    connect(&hotKeys, &HotKeys::released, this, [this](std::uint32_t id) { dispatch(releaseHandlers_, id); });
}

HotKeyCenter::~HotKeyCenter() {
    if (!hotKeys_) return;
    for (const std::uint32_t id : registered_)
        hotKeys_->unregisterHotKey(id);
}

HotKeyCenter* HotKeyCenter::shared() {
    return sharedCenter;
}

// The centre is not owned; whoever sets it must set null before destroying it.
void HotKeyCenter::setShared(HotKeyCenter* center) {
    sharedCenter = center;
}

void HotKeyCenter::bind(const ShortcutBinding& binding, Action handler, Action onRelease) {
    // The rebinder takes copies of the actions, so it must be made before they are moved into the
    // maps below. The guarded pointer turns it into a no-op once the centre is gone.
    store_.remember(binding, [center = QPointer<HotKeyCenter>(this), binding, handler, onRelease] {
        if (center) center->bind(binding, handler, onRelease);
    });

    const std::uint32_t id = binding.hotKeyID;
    const auto shortcut = store_.shortcut(binding);
    unregister(id);
    handlers_.erase(id);
    releaseHandlers_.erase(id);
    // A slot without a shortcut is not a conflict, so it is not marked unavailable. Its rebinder
    // stays in the store.
    if (!shortcut) {
        store_.markUnavailable(binding, false);
        return;
    }

    handlers_[id] = std::move(handler);
    if (onRelease) releaseHandlers_[id] = std::move(onRelease);
    if (hotKeys_ && hotKeys_->registerHotKey(id, shortcut->keyCode, shortcut->modifiers)) {
        registered_.insert(id);
        store_.markUnavailable(binding, false);
        qCDebug(lcHotKeys) << "atajo tomado:" << binding.key << shortcut->display();
    } else {
        // The actions stay: a later registration of the slot may succeed.
        qCInfo(lcHotKeys) << "atajo rechazado por el sistema:" << binding.key << shortcut->display();
        store_.markUnavailable(binding, true);
    }
}

void HotKeyCenter::unbind(const ShortcutBinding& binding) {
    const std::uint32_t id = binding.hotKeyID;
    unregister(id);
    handlers_.erase(id);
    releaseHandlers_.erase(id);
    // Without this, a later change of the shortcut could register the slot again.
    store_.forgetRebinder(binding.key);
    store_.markUnavailable(binding, false);
}

// Does nothing for an id that is not registered, so bind() can call it for a new slot too.
void HotKeyCenter::unregister(std::uint32_t id) {
    if (registered_.erase(id) == 0) return;
    if (hotKeys_) hotKeys_->unregisterHotKey(id);
}

void HotKeyCenter::dispatch(const std::map<std::uint32_t, Action>& actions, std::uint32_t id) const {
    const auto it = actions.find(id);
    // Normal for a release when the slot was bound without onRelease.
    if (it == actions.end()) return;
    // A copy: the action may bind or unbind its own slot while it runs.
    const Action action = it->second;
    action();
}

} // namespace kuvo
