#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace kuvo {

// What keeps a copy out of the history: content its source marks private or short-lived, and copies made
// in an excluded application or a known password manager. Identifiers are compared normalised (trimmed,
// lower case).
namespace ClipboardFilter {
const QSet<QString>& privateTypes();
// The built-in list, in its order, followed by the desktop-entry ids of Linux password managers.
const QStringList& passwordManagers();

QString normalized(const QString& bundleID);
bool isPrivate(const QStringList& pasteboardTypes);
QSet<QString> exclusions(const QStringList& userList, bool includePasswordManagers);
// A member also excludes identifiers that extend it by further dotted components.
bool excludes(const std::optional<QString>& bundleID, const QSet<QString>& exclusions);
} // namespace ClipboardFilter

} // namespace kuvo
