/*
 * Decides which application a window belongs to by trying its hints from the most explicit to the
 * vaguest. The first hint that is not empty settles the id, and the helpers look for a matching
 * desktop entry, which supplies the display name. The helpers return pointers into the caller's
 * `entries`; the result holds its own strings.
 */
#include "Platform/Linux/ApplicationIdentity.h"

#include "Platform/SystemText.h"

#include <algorithm>

namespace kuvo {

namespace {

const ApplicationEntry* identityEntryWithId(const std::vector<ApplicationEntry>& entries, const QString& id) {
    if (id.isEmpty()) return nullptr;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const ApplicationEntry& e) { return e.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

const ApplicationEntry* identityEntryForClass(const std::vector<ApplicationEntry>& entries,
                                              const QString& instanceName, const QString& className) {
    // The class name goes first because it is the more general half of WM_CLASS. This exact,
    // case-sensitive pass runs over all entries before any looser match is tried.
    for (const QString& name : {className, instanceName}) {
        if (name.isEmpty()) continue;
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const ApplicationEntry& e) { return e.startupWmClass == name; });
        if (found != entries.end()) return &*found;
    }
    // Many programs name their windows after themselves and their entries set no StartupWMClass.
    using Field = QString (*)(const ApplicationEntry&);
    const Field id = [](const ApplicationEntry& e) { return e.id; };
    const Field program = [](const ApplicationEntry& e) { return e.program.section(QLatin1Char('/'), -1); };
    // The field is the outer loop, so an id equal to the instance name beats a program equal to
    // the class name. A program of "/usr/bin/foo" is compared as "foo".
    for (const Field field : {id, program})
        for (const QString& name : {className, instanceName}) {
            if (name.isEmpty()) continue;
            const auto found = std::find_if(entries.begin(), entries.end(), [&](const ApplicationEntry& e) {
                return field(e).compare(name, Qt::CaseInsensitive) == 0;
            });
            if (found != entries.end()) return &*found;
        }
    return nullptr;
}

// KDE names the desktop file by its id, now and then with the suffix or as a path.
QString identityDesktopId(QString file) {
    // "/usr/share/applications/org.kde.dolphin.desktop" becomes "org.kde.dolphin"; a bare id
    // passes through unchanged.
    file = file.section(QLatin1Char('/'), -1);
    if (file.endsWith(QLatin1String(".desktop"))) file.chop(8);
    return file;
}

} // namespace

ApplicationIdentity applicationIdentity(const WindowApplicationHints& hints,
                                        const std::vector<ApplicationEntry>& entries) {
    QString id;
    const ApplicationEntry* entry = nullptr;
    if (!hints.gtkApplicationId.isEmpty()) {
        id = hints.gtkApplicationId;
        entry = identityEntryWithId(entries, id);
    } else if (const QString kde = identityDesktopId(hints.kdeDesktopFile); !kde.isEmpty()) {
        id = kde;
        // As with the GTK id, an id without an entry is kept. WM_CLASS is then not searched for an
        // entry; it only lends its class name for display, and `known` is false.
        entry = identityEntryWithId(entries, id);
    } else if ((entry = identityEntryForClass(entries, hints.instanceName, hints.className))) {
        id = entry->id;
    } else {
        id = hints.className;
    }
    QString name;
    if (entry && !entry->name.isEmpty())
        name = entry->name;
    else if (!hints.className.isEmpty())
        name = hints.className;
    else
        name = QStringLiteral("App");
    return ApplicationIdentity{id, SystemText::repaired(name), entry != nullptr};
}

} // namespace kuvo
