/*
 * Measures a cache folder, empties it on demand or by timer, and reports the outcome. Disk work
 * goes through queue_ and its results come back on the owner's thread, where sizes and defaults
 * are updated and changed() is emitted. The automatic cycle runs from schedule() through the timer
 * and runClean() to finishClean(), which arms the next round. The constructor arms nothing, so the
 * cycle starts with a call to schedule() or setAutomatic().
 */
#include "Support/CacheCleaner.h"

#include "Platform/Clock.h"
#include "Support/ByteCount.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"
#include "Support/ReferenceDate.h"
#include "Support/RelativeTime.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <tuple>
#include <utility>

namespace kuvo {

namespace {

// Borrowed, not owned; null until setShared() is called.
CacheCleaner* sharedCleaner = nullptr;

QDateTime toDateTime(std::chrono::system_clock::time_point time) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

} // namespace

// The queue reads setup_.background, not the parameter, which has been moved from by then. This
// relies on setup_ being declared before queue_.
CacheCleaner::CacheCleaner(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), queue_(*this, setup_.background) {}

CacheCleaner* CacheCleaner::shared() {
    return sharedCleaner;
}

void CacheCleaner::setShared(CacheCleaner* cleaner) {
    sharedCleaner = cleaner;
}

bool CacheCleaner::automatic() const {
    // A missing setting counts as on.
    return setup_.defaults.boolean(QString::fromUtf8(autoCleanKey)).value_or(true);
}

void CacheCleaner::setAutomatic(bool on) {
    setup_.defaults.set(QString::fromUtf8(autoCleanKey), on);
    schedule();
    Q_EMIT changed();
}

std::optional<std::chrono::system_clock::time_point> CacheCleaner::lastClean() const {
    const auto stored = setup_.defaults.number(QString::fromUtf8(lastCleanKey));
    if (!stored) return std::nullopt;
    return ReferenceDate::toTime(*stored);
}

void CacheCleaner::schedule() {
    // Dropped before the switch is checked, so turning the automatic clean off leaves none armed.
    timer_.reset();
    if (!automatic()) return;
    using namespace std::chrono;
    const auto now = setup_.clock.now();
    const auto last = lastClean();
    // Never cleaned: due long ago, so the first clean comes a minute after launch.
    const auto due = last ? *last + interval : now;
    // A clean 20 hours ago gives a delay of 4 hours. One 3 days ago is overdue, and its negative
    // delay is raised to the 60-second minimum.
    const auto delay =
        std::max(duration_cast<milliseconds>(due - now), duration_cast<milliseconds>(minimumDelay));
    timer_ = setup_.scheduler.after(delay, [this] { runAutomatic(); });
}

void CacheCleaner::refresh() {
    // The job captures copies because it may outlive the cleaner. Only the delivery uses `this`,
    // as it is dropped once the cleaner is gone.
    queue_.run(
        [folder = setup_.folder, appFiles = setup_.appFiles] {
            qint64 app = 0;
            for (const QString& path : appFiles)
                app += directorySize(path);
            return std::pair(directorySize(folder), app);
        },
        [this](std::pair<qint64, qint64> sizes) {
            std::tie(cacheSize_, appSize_) = sizes;
            Q_EMIT changed();
        });
}

void CacheCleaner::cleanNow() {
    runClean(true);
}

void CacheCleaner::runAutomatic() {
    runClean(false);
}

void CacheCleaner::runClean(bool manual) {
    // Asked before queueing, so the job carries a plain bool and needn't reach into the cleaner
    // from the worker thread. An empty callback counts as no update running.
    const bool updating = setup_.updating && setup_.updating();
    queue_.run([folder = setup_.folder, updating,
                empty = emptyDownloads_] { return clean(folder, updating, empty); },
               [this, manual](const Cleaning& result) { finishClean(result, manual); });
}

void CacheCleaner::finishClean(const Cleaning& result, bool manual) {
    // The defaults belong to the main thread, so the record of the clean is written here.
    setup_.defaults.set(QString::fromUtf8(lastCleanKey), ReferenceDate::seconds(setup_.clock.now()));
    setup_.defaults.set(QString::fromUtf8(lastFreedKey), result.freed);
    cacheSize_ = result.after;
    Q_EMIT changed();
    if (manual) {
        const QString text = result.freed > 0
                                 ? T("Cache cleaned · %@ freed", ByteCount::fileStyle(result.freed))
                                 : T("The cache was already empty");
        Toast::show(text, QStringLiteral("trash"), 1.6);
        // The clean measured only the cache folder; this also brings the program's own size up to
        // date.
        refresh();
    } else {
        // A manual clean leaves the pending automatic one where it was.
        schedule();
    }
}

QString CacheCleaner::statusText() const {
    const QString size = T("Downloaded artwork and update leftovers: %@.", ByteCount::fileStyle(cacheSize_));
    const auto last = lastClean();
    if (!last) return size + QLatin1Char(' ') + T("Not cleaned yet.");
    const AppLanguage language = Localization::current();
    const QString when =
        RelativeTime::text(toDateTime(*last), toDateTime(setup_.clock.now()),
                           language == AppLanguage::spanish, language == AppLanguage::portuguese);
    const auto freed = setup_.defaults.integer(QString::fromUtf8(lastFreedKey));
    const QString amount = freed ? ByteCount::fileStyle(*freed) : QStringLiteral("0 KB");
    return size + QLatin1Char(' ') + T("Last cleaned %@: %@ freed.", when, amount);
}

qint64 CacheCleaner::directorySize(const QString& path) {
    const QFileInfo info(path);
    // The path itself is followed if it is a link, unlike the entries below it. A path that
    // doesn't exist counts as 0.
    if (info.isFile()) return info.size();
    if (!info.isDir()) return 0;
    qint64 total = 0;
    // Symbolic links are not followed: a link out of the folder must not count what it points at.
    QDirIterator it(path, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isFile()) total += entry.size();
    }
    return total;
}

CacheCleaner::Cleaning CacheCleaner::clean(const QString& folder, bool updating,
                                           const std::function<void()>& emptyDownloads) {
    // Measured over the whole folder before and after, so the amount freed reflects what really
    // went, not what was asked to go.
    const qint64 before = directorySize(folder);
    const QString downloads = folder + QLatin1Char('/') + QLatin1String(downloadsFolderName);
    if (emptyDownloads) {
        emptyDownloads();
    } else if (!QFileInfo(downloads).isSymLink()) {
        // Only what lies in the cache folder itself goes: a link named like a folder of it is not followed.
        const QDir downloadsDir(downloads);
        // Hidden and System are needed to list dot files and broken links too. The downloads
        // folder itself stays; only its contents go.
        for (const QFileInfo& entry : downloadsDir.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                                 QDir::System | QDir::NoDotAndDotDot)) {
            // isDir() is also true for a link to a folder, so the link test keeps removal out of
            // the target. Such a link falls to QFile::remove, which deletes just the link.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
    // An update in progress still needs what it downloaded.
    const QString updates = folder + QLatin1Char('/') + QLatin1String(updatesFolderName);
    if (!updating) {
        // The same care for the updater's folder: a link is unlinked and its target left alone. A
        // real folder goes entirely, itself included.
        if (QFileInfo(updates).isSymLink())
            QFile::remove(updates);
        else
            QDir(updates).removeRecursively();
    }
    const qint64 after = directorySize(folder);
    // Files written during the clean can make the folder larger than before: 5 MB before and 6 MB
    // after count as 0 freed, not as a negative amount.
    return {std::max<qint64>(0, before - after), after};
}

} // namespace kuvo
