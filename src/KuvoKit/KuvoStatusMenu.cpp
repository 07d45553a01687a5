/*
 * Appends the closing commands to a menu the caller may already have filled, and reads their order
 * back. Items are created through one helper that gives them an object name starting with
 * kuvo.menu., and the read-back filters on that same prefix, so identifiers and filter have to
 * change together. The caller gets plain pointers, which stay valid only while the menu keeps its
 * items.
 */
#include "KuvoKit/KuvoStatusMenu.h"

#include "KuvoKit/KuvoKitText.h"

#include <QCoreApplication>
#include <QMenu>

namespace kuvo::KuvoStatusMenu {

namespace {
QAction* addItem(QMenu& menu, const QString& title, const char* identifier, std::function<void()> action,
                 const QKeySequence& shortcut = {}) {
    QAction* item = menu.addAction(title);
    item->setObjectName(QString::fromLatin1(identifier));
    if (!shortcut.isEmpty()) item->setShortcut(shortcut);
    // An empty std::function throws when called, so an item without an action stays unconnected.
    // The item is also the connection's context, so the connection ends with it.
    if (action) QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] { action(); });
    return item;
}
} // namespace

KuvoStatusMenuTail appendFamilyTail(QMenu& menu, const QString& appName, const KuvoStatusMenuActions& actions,
                                    KuvoLanguage language) {
    const QList<QAction*> existing = menu.actions();
    // An empty menu gets no leading separator, and one that already ends in a separator gets no
    // second.
    if (!existing.isEmpty() && !existing.last()->isSeparator()) menu.addSeparator();
    KuvoStatusMenuTail tail;
    tail.settings = addItem(menu, KuvoKitStrings::text(KuvoKitText::settings, {}, language),
                            settingsIdentifier, actions.settings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    if (actions.checkForUpdates)
        tail.checkForUpdates = addItem(menu, KuvoKitStrings::text(KuvoKitText::checkForUpdates, {}, language),
                                       checkForUpdatesIdentifier, actions.checkForUpdates);
    tail.about = addItem(menu, KuvoKitStrings::text(KuvoKitText::about, {appName}, language), aboutIdentifier,
                         actions.about);
    menu.addSeparator();
    const std::function<void()> quit = actions.quit ? actions.quit : [] { QCoreApplication::quit(); };
    tail.quit = addItem(menu, KuvoKitStrings::text(KuvoKitText::quit, {appName}, language), quitIdentifier,
                        quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    return tail;
}

QStringList tailOrder(const QMenu& menu) {
    QStringList order;
    for (const QAction* action : menu.actions())
        if (action->objectName().startsWith(QLatin1String("kuvo.menu."))) order << action->objectName();
    return order;
}

} // namespace kuvo::KuvoStatusMenu
