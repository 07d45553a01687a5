#pragma once

#include "Platform/Applications.h"

#include <QString>
#include <vector>

namespace kuvo {

// What a window says of the application it belongs to.
struct WindowApplicationHints {
    QString gtkApplicationId; // _GTK_APPLICATION_ID
    QString kdeDesktopFile;   // _KDE_NET_WM_DESKTOP_FILE
    QString instanceName;     // WM_CLASS, first part
    QString className;        // WM_CLASS, second part
};

struct ApplicationIdentity {
    QString id;
    QString name;
    bool known = false; // an installed application's desktop entry was found
};

// The one rule naming a window's application, for every list of windows and applications. The id is
// the GTK application id, else the desktop file KDE names, else the id of the desktop entry whose
// StartupWMClass is the WM_CLASS class (or instance) name, or whose id or Exec program is one of them (case
// aside), in that order, else the class name. The name is that entry's (localised) name, else the class name,
// else "App". `entries` are the installed applications' entries a window may belong to
// (Applications::windowEntries).
ApplicationIdentity applicationIdentity(const WindowApplicationHints& hints,
                                        const std::vector<ApplicationEntry>& entries);

} // namespace kuvo
