#pragma once

#include <QString>

namespace kuvo {

// What a module shows on the program's own tray icon at the moment it is asked.
struct StatusItemBadge {
    // The icon's description while this holds ("Kuvo Control (keep awake on)"); the first module in
    // listing order with one wins. Empty: no claim.
    QString description;
    // Text beside the icon (a time left); drawn into the tooltip where a tray has no titles. The
    // highest `priority` wins, equal ones by listing order. Empty: no claim.
    QString title;
    int priority = 0;
    // The title counts time: the shell asks again every 30 s while it shows.
    bool ticking = false;
};

} // namespace kuvo
