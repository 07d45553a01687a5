#include "Support/ShortcutText.h"

#include "Support/Text.h"

#include <QSet>

namespace kuvo {

QString shortcutText(const Shortcut& shortcut) {
    // Looked up as "<name> (key)": "Home" and "End" alone are other texts of the catalogue.
    static const QSet<QString> translated{QStringLiteral("Space"),     QStringLiteral("Backspace"),
                                          QStringLiteral("Return"),    QStringLiteral("Enter"),
                                          QStringLiteral("Delete"),    QStringLiteral("Home"),
                                          QStringLiteral("End"),       QStringLiteral("Page Up"),
                                          QStringLiteral("Page Down"), QStringLiteral("Insert")};
    const QString shown = shortcut.display();
    // No key's name holds a "+": the last piece is the key, the modifiers before it keep their names.
    const qsizetype key = shown.lastIndexOf(u'+') + 1;
    const QString name = shown.mid(key);
    if (!translated.contains(name)) return shown;
    return shown.left(key) + T(LocalizedText::literal(name), name + QStringLiteral(" (key)"));
}

} // namespace kuvo
