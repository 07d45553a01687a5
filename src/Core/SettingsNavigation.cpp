/*
 * Keeps the selected page in a member and in the pane memory together, with home as the fallback
 * for the restore.
 */
#include "Core/SettingsNavigation.h"

namespace kuvo {

// page_ is restored through memory_, so memory_ must stay declared before it.
SettingsNavigation::SettingsNavigation(Defaults* store, QObject* parent)
    : QObject(parent), memory_(QString::fromLatin1(KuvoPaneMemory::defaultKey), store),
      page_(memory_.restore<SettingsPage>(SettingsPages::allCases, SettingsPage::home,
                                          SettingsPages::rawValue, SettingsPages::fromRaw)) {}

void SettingsNavigation::setPage(SettingsPage page) {
    // Listeners here still read the old page from page().
    Q_EMIT pageWillChange(page);
    page_ = page;
    memory_.saveIdentifier(SettingsPages::rawValue(page));
    Q_EMIT pageChanged(page);
}

void SettingsNavigation::setSelection(std::optional<SettingsPage> page) {
    if (page) setPage(*page);
}

} // namespace kuvo
