#pragma once

#include "KuvoKit/KuvoLanguage.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;

namespace kuvo {

// Where the tail's commands go. No check action leaves that item out; no quit action quits the application.
struct KuvoStatusMenuActions {
    std::function<void()> settings;
    std::function<void()> checkForUpdates;
    std::function<void()> about;
    std::function<void()> quit;
};

// The items the tail added; the menu owns them.
struct KuvoStatusMenuTail {
    QAction* settings = nullptr;
    QAction* checkForUpdates = nullptr;
    QAction* about = nullptr;
    QAction* quit = nullptr;
};

// The closing block of the main status menu: Settings…, Check for Updates…, About, Quit.
namespace KuvoStatusMenu {
inline constexpr const char* settingsIdentifier = "kuvo.menu.settings";
inline constexpr const char* checkForUpdatesIdentifier = "kuvo.menu.checkForUpdates";
inline constexpr const char* aboutIdentifier = "kuvo.menu.about";
inline constexpr const char* quitIdentifier = "kuvo.menu.quit";

KuvoStatusMenuTail appendFamilyTail(QMenu& menu, const QString& appName, const KuvoStatusMenuActions& actions,
                                    KuvoLanguage language);
// The identifiers of the menu's tail items, in menu order.
QStringList tailOrder(const QMenu& menu);
} // namespace KuvoStatusMenu

} // namespace kuvo
