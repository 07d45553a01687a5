#include "Platform/Linux/XdgApplications.h"

#include "Platform/Linux/DesktopEntry.h"
#include "Support/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <functional>

namespace kuvo {

namespace {

// Every desktop file with its id, in precedence order: folder by folder, sorted within a folder.
// `visit` answers false to stop.
void eachDesktopFile(const QStringList& folders,
                     const std::function<bool(const QString&, const QString&)>& visit) {
    for (const QString& folder : folders) {
        const QDir root(folder);
        if (!root.exists()) continue;
        QStringList paths;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext())
            paths << it.next();
        paths.sort();
        for (const QString& path : paths) {
            const QString id = DesktopEntry::idFor(root.relativeFilePath(path));
            if (!id.isEmpty() && !visit(id, path)) return;
        }
    }
}

ApplicationEntry xdgApplicationEntry(const DesktopEntry& entry, const QString& id, const QString& path,
                                     const QString& locale) {
    return ApplicationEntry{id, entry.name(locale), entry.icon(), path,
                            entry.value(QStringLiteral("StartupWMClass")).value_or(QString())};
}

std::vector<std::filesystem::file_time_type> xdgFolderStamps(const QStringList& folders) {
    std::vector<std::filesystem::file_time_type> stamps;
    for (const QString& folder : folders) {
        std::error_code missing;
        stamps.push_back(std::filesystem::last_write_time(folder.toStdString(), missing));
    }
    return stamps;
}

} // namespace

XdgApplications::XdgApplications(QStringList applicationFolders, QString locale)
    : folders_(std::move(applicationFolders)), locale_(std::move(locale)) {}

QStringList XdgApplications::defaultFolders() {
    QStringList folders;
    for (const QString& base : QStringList{Paths::dataHome()} + Paths::dataDirs())
        folders << base + QStringLiteral("/applications");
    folders.removeDuplicates();
    return folders;
}

QString XdgApplications::defaultLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const QString value = qEnvironmentVariable(variable); !value.isEmpty()) return value;
    return {};
}

std::vector<ApplicationEntry> XdgApplications::installed() const {
    std::vector<ApplicationEntry> result;
    QSet<QString> seen;
    eachDesktopFile(folders_, [&](const QString& id, const QString& path) {
        const auto entry = DesktopEntry::load(path);
        // The first readable file of an id decides, also when it hides the application.
        if (!entry || seen.contains(id)) return true;
        seen.insert(id);
        if (!entry->isApplication() || entry->noDisplay() || entry->hidden()) return true;
        const QString name = entry->name(locale_);
        if (name.isEmpty()) return true;
        result.push_back(xdgApplicationEntry(*entry, id, path, locale_));
        return true;
    });
    std::sort(result.begin(), result.end(), [](const ApplicationEntry& a, const ApplicationEntry& b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return result;
}

std::optional<ApplicationEntry> XdgApplications::entry(const QString& id) const {
    std::optional<ApplicationEntry> result;
    eachDesktopFile(folders_, [&](const QString& candidate, const QString& path) {
        if (candidate != id) return true;
        const auto entry = DesktopEntry::load(path);
        if (!entry) return true;
        // NoDisplay only keeps it out of lists; Hidden means deleted.
        if (entry->isApplication() && !entry->hidden())
            result = xdgApplicationEntry(*entry, id, path, locale_);
        return false;
    });
    return result;
}

std::vector<ApplicationEntry> XdgApplications::windowEntries() const {
    auto stamps = xdgFolderStamps(folders_);
    if (index_ && index_->stamps == stamps) return index_->entries;
    Index index{std::move(stamps), {}};
    QSet<QString> seen;
    eachDesktopFile(folders_, [&](const QString& id, const QString& path) {
        const auto entry = DesktopEntry::load(path);
        if (!entry || seen.contains(id)) return true;
        seen.insert(id);
        if (entry->isApplication() && !entry->hidden())
            index.entries.push_back(xdgApplicationEntry(*entry, id, path, locale_));
        return true;
    });
    index_ = std::move(index);
    return index_->entries;
}

bool XdgApplications::launch(const QString& id) {
    const auto found = entry(id);
    if (!found) return false;
    const auto desktop = DesktopEntry::load(found->path);
    if (!desktop) return false;
    const auto exec = desktop->value(QStringLiteral("Exec"));
    if (!exec) return false;
    const auto arguments = DesktopEntry::commandLine(
        *exec, DesktopEntry::LaunchContext{found->iconName, found->name, found->path});
    if (!arguments) return false;
    const QString workingDirectory = desktop->value(QStringLiteral("Path")).value_or(QString());
    // Straight to the program, never through a shell.
    return QProcess::startDetached(arguments->front(), arguments->mid(1), workingDirectory);
}

} // namespace kuvo
