#include "Platform/Linux/XdgApplications.h"

#include "Platform/Linux/DesktopEntry.h"
#include "Platform/Paths.h"
#include "Platform/SerialWorkQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <utility>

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
    QString program;
    if (const auto exec = entry.value(QStringLiteral("Exec")))
        if (const auto arguments = DesktopEntry::commandLine(*exec); arguments && !arguments->isEmpty())
            program = arguments->front();
    return ApplicationEntry{id,
                            entry.name(locale),
                            entry.icon(),
                            path,
                            entry.value(QStringLiteral("StartupWMClass")).value_or(QString()),
                            program};
}

// The pictures of the "pixmaps" folders beside the applications folders ("…/share/pixmaps"), where
// programs without a themed icon put theirs, in the folders' precedence order.
std::vector<QFileInfo> xdgPixmaps(const QStringList& applicationFolders) {
    std::vector<QFileInfo> pictures;
    for (const QString& folder : applicationFolders) {
        const QDir pixmaps(QFileInfo(QDir::cleanPath(folder)).dir().filePath(QStringLiteral("pixmaps")));
        for (const QFileInfo& file : pixmaps.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.xpm")},
                                                           QDir::Files | QDir::Readable, QDir::Name))
            pictures.push_back(file);
    }
    return pictures;
}

// The entry's own icon file, or the picture of that name ("mini.xterm.xpm"), or the largest of a set of
// sizes ("mini.xterm_48x48.xpm").
QString xdgIconFile(const QString& icon, const std::vector<QFileInfo>& pixmaps) {
    if (icon.isEmpty()) return {};
    if (QFileInfo(icon).isAbsolute()) return QFileInfo(icon).isFile() ? icon : QString();
    QString largest;
    int largestSide = -1;
    for (const QFileInfo& file : pixmaps) {
        const QString base = file.completeBaseName();
        if (base == icon || file.fileName() == icon) return file.filePath();
        if (!base.startsWith(icon + QLatin1Char('_'))) continue;
        const int side = base.mid(icon.size() + 1).section(QLatin1Char('x'), 0, 0).toInt();
        if (side > largestSide) {
            largest = file.filePath();
            largestSide = side;
        }
    }
    return largest;
}

// Every entry a window may belong to; reads every file, so it runs off the main thread.
std::vector<ApplicationEntry> xdgReadWindowEntries(const QStringList& folders, const QString& locale) {
    std::vector<ApplicationEntry> entries;
    QSet<QString> seen;
    eachDesktopFile(folders, [&](const QString& id, const QString& path) {
        const auto entry = DesktopEntry::load(path);
        if (!entry || seen.contains(id)) return true;
        seen.insert(id);
        if (entry->isApplication() && !entry->hidden())
            entries.push_back(xdgApplicationEntry(*entry, id, path, locale));
        return true;
    });
    return entries;
}

// The folders whose listings hold the entries, subfolders too; for a folder not made yet, the nearest one
// above it that is there, so its making is seen.
QStringList xdgWatchedFolders(const QStringList& folders) {
    QStringList watched;
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir()) {
            QString above = folder;
            for (QString parent = QFileInfo(above).path(); !QFileInfo(above).isDir() && parent != above;
                 parent = QFileInfo(above).path())
                above = parent;
            if (QFileInfo(above).isDir()) watched << above;
            continue;
        }
        watched << folder;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext())
            watched << it.next();
    }
    watched.removeDuplicates();
    return watched;
}

// Debian's terminal of choice runs the entries that ask for a terminal.
const QString xdgTerminal = QStringLiteral("x-terminal-emulator");

bool xdgCanRun(const QString& program) {
    if (program.isEmpty()) return false;
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QStringList xdgList(const DesktopEntry& entry, const QString& key) {
    return entry.value(key).value_or(QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Whether a list shows the entry on this desktop: OnlyShowIn names it (when given), NotShowIn does not,
// TryExec finds its program, an Exec line reads, and a terminal is there when it needs one.
bool xdgListable(const DesktopEntry& entry, const QStringList& desktops) {
    if (!entry.isApplication() || entry.noDisplay() || entry.hidden()) return false;
    const auto shownOn = [&desktops](const QStringList& names) {
        return std::any_of(names.begin(), names.end(), [&desktops](const QString& name) {
            return desktops.contains(name, Qt::CaseInsensitive);
        });
    };
    if (entry.value(QStringLiteral("OnlyShowIn")) && !shownOn(xdgList(entry, QStringLiteral("OnlyShowIn"))))
        return false;
    if (shownOn(xdgList(entry, QStringLiteral("NotShowIn")))) return false;
    if (const auto tryExec = entry.value(QStringLiteral("TryExec")); tryExec && !xdgCanRun(*tryExec))
        return false;
    // An Exec line that cannot be read (an open quote, an unknown field code) could never start.
    if (const auto exec = entry.value(QStringLiteral("Exec")); exec && !DesktopEntry::commandLine(*exec))
        return false;
    return !entry.boolean(QStringLiteral("Terminal")) || xdgCanRun(xdgTerminal);
}

// The ids a mimeapps.list names as the default for `mimeType`, in its order.
QStringList xdgDefaultsIn(const QString& path, const QString& mimeType) {
    QFile file(path);
    constexpr qint64 largestList = 1 << 20;
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestList) return {};
    bool inDefaults = false;
    for (const QByteArray& raw : file.read(largestList).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inDefaults = line == QLatin1String("[Default Applications]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inDefaults || equals <= 0 || line.left(equals).trimmed() != mimeType) continue;
        QStringList ids;
        for (const QString& name : line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (name.trimmed().endsWith(QLatin1String(".desktop"))) ids << name.trimmed().chopped(8);
        return ids;
    }
    return {};
}

} // namespace

XdgApplications::XdgApplications(QStringList applicationFolders, QString locale, QString desktop)
    : folders_(std::move(applicationFolders)), locale_(std::move(locale)),
      desktops_(desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)),
      watcher_(std::make_unique<QFileSystemWatcher>()), reader_(std::make_unique<SerialWorkQueue>(context_)) {
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, &context_,
                     [this] { readWindowEntries(); });
    readWindowEntries();
}

XdgApplications::~XdgApplications() = default;

void XdgApplications::readWindowEntries() {
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    // Watched before reading, so a change made while it reads starts another reading.
    const QStringList wanted = xdgWatchedFolders(folders_);
    const QStringList watched = watcher_->directories();
    QStringList added;
    for (const QString& folder : wanted)
        if (!watched.contains(folder)) added << folder;
    if (!added.isEmpty()) watcher_->addPaths(added);
    QStringList gone;
    for (const QString& folder : watched)
        if (!wanted.contains(folder)) gone << folder;
    if (!gone.isEmpty()) watcher_->removePaths(gone);

    reader_->run([folders = folders_, locale = locale_] { return xdgReadWindowEntries(folders, locale); },
                 [this](std::vector<ApplicationEntry> entries) {
                     windowEntries_ = std::move(entries);
                     reading_ = false;
                     if (std::exchange(readAgain_, false)) readWindowEntries();
                 });
}

QString XdgApplications::currentDesktop() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}

QStringList XdgApplications::mimeListFiles() const {
    const QString name = QStringLiteral("/mimeapps.list");
    QStringList files{Paths::configHome() + name};
    QStringList configDirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (configDirs.isEmpty()) configDirs << QStringLiteral("/etc/xdg");
    for (const QString& dir : configDirs)
        if (QDir::isAbsolutePath(dir)) files << dir + name;
    for (const QString& folder : folders_)
        files << folder + name;
    return files;
}

std::optional<ApplicationEntry> XdgApplications::defaultFor(const QString& mimeType) const {
    // The first file that names a default for the type decides; its first installed entry wins.
    for (const QString& file : mimeListFiles()) {
        const QStringList ids = xdgDefaultsIn(file, mimeType);
        for (const QString& id : ids) {
            const auto found = entry(id);
            if (!found) continue;
            const auto desktop = DesktopEntry::load(found->path);
            if (desktop && xdgListable(*desktop, desktops_) && !found->name.isEmpty()) return found;
        }
    }
    return std::nullopt;
}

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
    const std::vector<QFileInfo> pixmaps = xdgPixmaps(folders_);
    eachDesktopFile(folders_, [&](const QString& id, const QString& path) {
        const auto entry = DesktopEntry::load(path);
        // The first readable file of an id decides, also when it hides the application.
        if (!entry || seen.contains(id)) return true;
        seen.insert(id);
        if (!xdgListable(*entry, desktops_)) return true;
        const QString name = entry->name(locale_);
        if (name.isEmpty()) return true;
        result.push_back(xdgApplicationEntry(*entry, id, path, locale_));
        result.back().iconFile = xdgIconFile(result.back().iconName, pixmaps);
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
    // Asked before the first reading came back: read here once rather than name windows wrongly.
    if (!windowEntries_) windowEntries_ = xdgReadWindowEntries(folders_, locale_);
    return *windowEntries_;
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
    if (desktop->boolean(QStringLiteral("Terminal"))) {
        if (!xdgCanRun(xdgTerminal)) return false;
        return QProcess::startDetached(xdgTerminal, QStringList{QStringLiteral("-e")} + *arguments,
                                       workingDirectory);
    }
    // Straight to the program, never through a shell.
    return QProcess::startDetached(arguments->front(), arguments->mid(1), workingDirectory);
}

} // namespace kuvo
