#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include "Platform/Scheduler.h"
#include "Platform/SerialWorkQueue.h"

namespace kuvo {

class Clock;
class Defaults;

// Keeps the program's cache folder small: measures it and the program's own files for the home page,
// empties it once a day on its own and whenever the user asks. Work on the disk runs off the main
// thread; results arrive on the main thread, and those that find the cleaner gone are dropped.
class CacheCleaner : public QObject {
    Q_OBJECT
public:
    static inline const char* const autoCleanKey = "cache.autoClean";
    static inline const char* const lastCleanKey = "cache.lastClean";
    static inline const char* const lastFreedKey = "cache.lastFreed";
    // Bodies of large downloaded responses, inside the cache folder.
    static inline const char* const downloadsFolderName = "fsCachedData";
    // The updater's own leftovers, inside the cache folder.
    static inline const char* const updatesFolderName = "Updates";
    static constexpr std::chrono::seconds interval{86400};
    static constexpr std::chrono::seconds minimumDelay{60};

    // Runs a piece of disk work somewhere off the main thread.
    using Runner = SerialWorkQueue::Runner;

    struct Setup {
        Clock& clock;
        Scheduler& scheduler;
        Defaults& defaults;
        QString folder;                 // the cache folder
        QStringList appFiles;           // the program's own files (or folders), measured as its size
        std::function<bool()> updating; // whether the updater is in the middle of an update
        Runner background;              // empty: the cleaner's own serial worker
    };

    explicit CacheCleaner(Setup setup, QObject* parent = nullptr);

    // The program's cleaner. The composition root (or the snapshot run) sets what it returns.
    static CacheCleaner* shared();
    static void setShared(CacheCleaner* cleaner);

    qint64 cacheSize() const { return cacheSize_; }
    qint64 appSize() const { return appSize_; }
    bool automatic() const;
    void setAutomatic(bool on);
    const QString& folder() const { return setup_.folder; }
    // Whether a daily clean is armed.
    bool isScheduled() const { return timer_ && timer_->isPending(); }

    // (Re)arms the daily clean: a day after the last one, at least a minute from now; nothing when off.
    void schedule();
    // Measures the cache folder and the program's files; the sizes arrive later.
    void refresh();
    // The user's clean, with a toast saying what it freed.
    void cleanNow();
    // The timer's clean: no toast; the next one is armed when it has finished.
    void runAutomatic();

    // "Downloaded artwork and update leftovers: 3.2 MB. Not cleaned yet." in the interface language.
    QString statusText() const;

    // Logical size of the regular files below `path` (hidden entries skipped), or of the file itself.
    static qint64 directorySize(const QString& path);
    struct Cleaning {
        qint64 freed = 0;
        qint64 after = 0;
    };
    // Empties the downloads and, unless `updating`, the updater's folder. Safe off the main thread. The
    // downloads go through `emptyDownloads` when given (it waits until they are gone), else file by file.
    static Cleaning clean(const QString& folder, bool updating,
                          const std::function<void()>& emptyDownloads = {});

    // How the download cache that keeps its store in the downloads folder is emptied, so that it keeps
    // working: deleting its files under it would leave it unable to store anything again. Run off the main
    // thread; it must own or share what it touches.
    void setEmptyDownloads(std::function<void()> empty) { emptyDownloads_ = std::move(empty); }

Q_SIGNALS:
    // Sizes, the stored last clean or the automatic switch changed.
    void changed();

private:
    void runClean(bool manual);
    void finishClean(const Cleaning& result, bool manual);
    std::optional<std::chrono::system_clock::time_point> lastClean() const;

    Setup setup_;
    std::function<void()> emptyDownloads_;
    qint64 cacheSize_ = 0;
    qint64 appSize_ = 0;
    ScheduledHandle timer_;
    SerialWorkQueue queue_;
};

} // namespace kuvo
