#pragma once

#include "Support/AppLanguage.h"

#include <QString>

class QAction;
class QMenu;

namespace kuvo {

class StatusMenuActions;

// The closing block of the main menu: Settings…, Check for Updates… (only when updates are configured),
// About and Quit, in the kit's language. The interface kit takes this block over; the main menu calls
// it last and keeps the returned items.
class StatusMenuTail {
public:
    struct Items {
        QAction* settings = nullptr;
        QAction* checkForUpdates = nullptr; // none when left out
        QAction* about = nullptr;
        QAction* quit = nullptr;
    };

    static Items append(QMenu& menu, const QString& appName, StatusMenuActions& actions,
                        bool withCheckForUpdates, AppLanguage language);
};

} // namespace kuvo
