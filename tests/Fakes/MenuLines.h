#pragma once

#include "App/StatusMenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace kuvo {

// A status menu as lines: "---" a separator, "# " a header, "[x] " / "[ ] " a checkable entry, "> " an entry
// with a submenu, " (off)" after an entry that cannot be chosen.
inline QStringList menuLines(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out << QStringLiteral("---");
            continue;
        }
        if (action->property(StatusMenuBuilder::headerProperty).toBool()) {
            out << QStringLiteral("# ") + action->text();
            continue;
        }
        QString line;
        if (action->menu() != nullptr) line = QStringLiteral("> ");
        if (action->isCheckable())
            line += action->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        line += action->text();
        if (!action->isEnabled()) line += QStringLiteral(" (off)");
        out << line;
    }
    return out;
}

inline QMenu* findSubmenu(const QMenu& menu, const QString& title) {
    for (const QAction* action : menu.actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

inline QAction* findAction(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
        if (action->text() == title) return action;
    return nullptr;
}

} // namespace kuvo
