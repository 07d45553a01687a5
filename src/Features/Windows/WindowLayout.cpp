/*
 * Counts the distinct bundleID values among a layout's windows; an empty layout gives 0.
 */
#include "Features/Windows/WindowLayout.h"

#include <QSet>

namespace kuvo {

int WindowLayout::appCount() const {
    QSet<QString> apps;
    for (const Entry& entry : windows)
        apps.insert(entry.bundleID);
    return static_cast<int>(apps.size());
}

} // namespace kuvo
