/*
 * Appends a closing group of commands to a QMenu and returns pointers to the new actions. Titles
 * come from one language table, and triggering an action hands its command to the
 * StatusMenuActions object. The group goes after whatever the menu already holds, so entries added
 * later land below Quit.
 */
#include "App/StatusMenuTail.h"

#include "App/StatusMenuCommand.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace kuvo {

namespace {

// Pointers to UTF-8 string literals, so copies stay valid; %1 is filled with the application's
// name.
struct TailTexts {
    const char* settings;
    const char* checkForUpdates;
    const char* about;
    const char* quit;
};

// The kit's own texts: pt, es and en, English for the automatic choice.
TailTexts textsFor(AppLanguage language) {
    switch (language) {
    case AppLanguage::portuguese:
        return {"Ajustes…", "Procurar atualizações…", "Sobre o %1", "Encerrar %1"};
    case AppLanguage::spanish:
        return {"Ajustes…", "Buscar actualizaciones…", "Acerca de %1", "Salir de %1"};
    case AppLanguage::english:
    case AppLanguage::automatic:
        break;
    }
    return {"Settings…", "Check for Updates…", "About %1", "Quit %1"};
}

QAction* addCommand(QMenu& menu, const QString& title, const char* identifier, StatusMenuActions& actions,
                    StatusMenuCommand command) {
    QAction* action = menu.addAction(title);
    action->setObjectName(QString::fromUtf8(identifier));
    // The menu is the connection's context, so the connection ends with the menu. The lambda holds
    // actions by reference, so that object must still exist whenever the menu can trigger.
    QObject::connect(action, &QAction::triggered, &menu,
                     [&actions, command] { actions.perform(command, {}); });
    return action;
}

} // namespace

StatusMenuTail::Items StatusMenuTail::append(QMenu& menu, const QString& appName, StatusMenuActions& actions,
                                             bool withCheckForUpdates, AppLanguage language) {
    const TailTexts texts = textsFor(language);
    const auto existing = menu.actions();
    // Divides only after a real entry: an empty menu gets no separator at its top, and one that
    // ends in a separator gets no second.
    if (!existing.isEmpty() && !existing.last()->isSeparator()) menu.addSeparator();
    Items items;
    items.settings = addCommand(menu, QString::fromUtf8(texts.settings), "kuvo.menu.settings", actions,
                                StatusMenuCommand::showSettings);
    items.settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // When this is skipped, items.checkForUpdates stays null, so callers must test it before use.
    if (withCheckForUpdates)
        items.checkForUpdates =
            addCommand(menu, QString::fromUtf8(texts.checkForUpdates), "kuvo.menu.checkForUpdates", actions,
                       StatusMenuCommand::checkForUpdates);
    items.about = addCommand(menu, QString::fromUtf8(texts.about).arg(appName), "kuvo.menu.about", actions,
                             StatusMenuCommand::showAbout);
    menu.addSeparator();
    items.quit = addCommand(menu, QString::fromUtf8(texts.quit).arg(appName), "kuvo.menu.quit", actions,
                            StatusMenuCommand::quit);
    items.quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    return items;
}

} // namespace kuvo
