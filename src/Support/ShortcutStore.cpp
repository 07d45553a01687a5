/*
 * Resolves a slot's shortcut by laying the text stored in Defaults over the binding's own default.
 * A change runs in a fixed order: the stored value is written or removed, changed() is emitted,
 * and then the action kept by remember() runs, so an action that reads shortcut() sees the new
 * value. The catalogue filled by remember() is also what conflict() searches, so a slot that was
 * never remembered cannot be reported as a clash.
 */
#include "Support/ShortcutStore.h"

#include "Support/Defaults.h"

#include <algorithm>

namespace kuvo {

namespace {
ShortcutStore* sharedStore = nullptr;
}

ShortcutStore::ShortcutStore(Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {}

ShortcutStore* ShortcutStore::shared() {
    return sharedStore;
}

void ShortcutStore::setShared(ShortcutStore* store) {
    sharedStore = store;
}

bool ShortcutStore::hasOverride(const ShortcutBinding& binding) const {
    return defaults_.string(settingsKey(binding.key)).has_value();
}

QString ShortcutStore::settingsKey(const QString& key) {
    return QStringLiteral("shortcut.") + key;
}

std::optional<Shortcut> ShortcutStore::shortcut(const ShortcutBinding& binding) const {
    const auto text = defaults_.string(settingsKey(binding.key));
    if (!text) return binding.fallback;
    if (text->isEmpty()) return std::nullopt;
    // Text that does not parse counts as no override: the slot gets its default, not the "removed"
    // state that only an empty text means.
    return Shortcut::fromStored(*text).value_or(binding.fallback);
}

void ShortcutStore::set(std::optional<Shortcut> shortcut, const ShortcutBinding& binding) {
    // None is written as an empty text instead of removing the key, because a missing key would
    // bring the default back.
    defaults_.set(settingsKey(binding.key), (shortcut ? shortcut->stored() : QString()).toStdString());
    Q_EMIT changed();
    rebind(binding.key);
}

void ShortcutStore::reset(const ShortcutBinding& binding) {
    defaults_.remove(settingsKey(binding.key));
    Q_EMIT changed();
    rebind(binding.key);
}

void ShortcutStore::rebind(const QString& key) {
    const auto it = rebinders_.find(key);
    if (it == rebinders_.end()) return;
    // A copy: the rebinder binds again, which replaces its own entry while it runs.
    const Action action = it->second;
    action();
}

std::optional<ShortcutBinding> ShortcutStore::conflict(const ShortcutBinding& binding) const {
    const auto mine = shortcut(binding);
    if (!mine) return std::nullopt;
    // Both sides are compared as in force, so an override here can clash with another slot's
    // untouched default. Slots without a shortcut never match, and the earliest bound of several
    // clashes is returned.
    const auto clash = std::find_if(catalogue_.begin(), catalogue_.end(), [&](const ShortcutBinding& other) {
        return other.key != binding.key && shortcut(other) == mine;
    });
    if (clash == catalogue_.end()) return std::nullopt;
    return *clash;
}

void ShortcutStore::remember(const ShortcutBinding& binding, Action rebind) {
    const bool known = std::any_of(catalogue_.begin(), catalogue_.end(),
                                   [&](const ShortcutBinding& b) { return b.key == binding.key; });
    if (!known) catalogue_.push_back(binding);
    // Replaced even for a known key, so binding again after forgetRebinder() makes the slot follow
    // changes once more.
    rebinders_[binding.key] = std::move(rebind);
}

void ShortcutStore::forgetRebinder(const QString& key) {
    rebinders_.erase(key);
}

void ShortcutStore::markUnavailable(const ShortcutBinding& binding, bool unavailable) {
    // remove() both tests and deletes, which leaves only the insertion for below. Reporting the
    // same state twice emits nothing.
    const bool changedSet =
        unavailable ? !unavailable_.contains(binding.key) : unavailable_.remove(binding.key);
    if (!changedSet) return;
    if (unavailable) unavailable_.insert(binding.key);
    Q_EMIT unavailableChanged();
    Q_EMIT changed();
}

} // namespace kuvo
