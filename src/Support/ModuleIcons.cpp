/*
 * Loads each known module's stored flag into a set at construction, then keeps set and store in
 * step through `set`, which signals changes. The shared pointer is only borrowed; nothing here
 * deletes it.
 */
#include "Support/ModuleIcons.h"

#include "Support/Defaults.h"

namespace kuvo {

namespace {
ModuleIcons* sharedIcons = nullptr;
} // namespace

const QStringList& ModuleIcons::available() {
    static const QStringList ids{QStringLiteral("keepawake"), QStringLiteral("clipboard"),
                                 QStringLiteral("tools"), QStringLiteral("sound"),
                                 QStringLiteral("snapping")};
    return ids;
}

ModuleIcons::ModuleIcons(Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
    // A flag that was never stored reads as off.
    for (const QString& id : available())
        if (defaults_.boolean(key(id)).value_or(false)) enabled_.insert(id);
}

ModuleIcons* ModuleIcons::shared() {
    return sharedIcons;
}

void ModuleIcons::setShared(ModuleIcons* icons) {
    sharedIcons = icons;
}

void ModuleIcons::set(const QString& id, bool enabled) {
    if (!available().contains(id)) return;
    // Stored before the comparison, so choosing the present value still writes it down but sends
    // no signal.
    defaults_.set(key(id), enabled);
    if (enabled_.contains(id) == enabled) return;
    if (enabled)
        enabled_.insert(id);
    else
        enabled_.remove(id);
    Q_EMIT enabledChanged(enabled_);
}

} // namespace kuvo
