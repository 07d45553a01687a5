/*
 * Remembers one pane identifier as a string under a key and hands it back only while the caller
 * still lists it; a separate helper picks tabs or a sidebar.
 */
#include "KuvoKit/KuvoPaneMemory.h"

#include "Support/Defaults.h"

namespace kuvo {

KuvoPaneMemory::KuvoPaneMemory(QString key, Defaults* store) : key_(std::move(key)), store_(store) {}

Defaults& KuvoPaneMemory::store() const {
    return store_ ? *store_ : Defaults::standard();
}

std::optional<QString> KuvoPaneMemory::storedIdentifier() const {
    return store().string(key_);
}

// With "a" and "b" valid, a stored "c" gives the fallback, as does an empty store. The fallback
// itself is not checked against `valid`.
QString KuvoPaneMemory::restoreIdentifier(const QStringList& valid, const QString& fallback) const {
    const auto stored = storedIdentifier();
    return stored && valid.contains(*stored) ? *stored : fallback;
}

void KuvoPaneMemory::saveIdentifier(const QString& identifier) const {
    store().set(key_, identifier.toStdString());
}

namespace KuvoSettingsNavigationStyles {
// Without drill-down, 7 pages still get tabs and 8 get the sidebar.
KuvoSettingsNavigationStyle recommended(int pageCount, bool hasDrillDown) {
    return pageCount > maxToolbarTabs || hasDrillDown ? KuvoSettingsNavigationStyle::sidebar
                                                      : KuvoSettingsNavigationStyle::toolbarTabs;
}
} // namespace KuvoSettingsNavigationStyles

} // namespace kuvo
