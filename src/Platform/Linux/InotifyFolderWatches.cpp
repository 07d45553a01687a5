/*
 * Turns inotify events on one folder into plain "something changed" calls on the thread that made
 * the watch. watch() opens a descriptor per folder and hands it to an InotifyWatch, whose socket
 * notifier runs drain() from the event loop. The events' contents are not looked at, so the
 * callback has to read the folder again.
 */
#include "Platform/Linux/InotifyFolderWatches.h"

#include "Base/OwnedFd.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace kuvo {

namespace {

class InotifyWatch : public FolderWatch {
public:
    InotifyWatch(OwnedFd fd, std::function<void()> changed)
        : fd_(std::move(fd)), notifier_(fd_.get(), QSocketNotifier::Read), changed_(std::move(changed)) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { drain(); });
    }

private:
    void drain() {
        alignas(inotify_event) char buffer[4096];
        bool any = false;
        // Reads until the non-blocking descriptor has nothing left; with a blocking one the last
        // read would hang the event loop.
        for (;;) {
            const ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
            if (got > 0) {
                any = true;
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            break;
        }
        // One reload for a burst of events; the callback may end this watch.
        if (any) {
            // Calls a copy, since destroying this watch inside the callback destroys changed_ too.
            auto changed = changed_;
            changed();
        }
    }

    // Declared before the notifier, so it is opened first and closed last.
    OwnedFd fd_;
    QSocketNotifier notifier_;
    std::function<void()> changed_;
};

} // namespace

std::variant<std::unique_ptr<FolderWatch>, QString>
InotifyFolderWatches::watch(const QString& folder, std::function<void()> changed) {
    OwnedFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd) return QString::fromLocal8Bit(std::strerror(errno));
    const std::uint32_t mask =
        IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;
    if (::inotify_add_watch(fd.get(), QFile::encodeName(folder).constData(), mask) < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return std::unique_ptr<FolderWatch>(std::make_unique<InotifyWatch>(std::move(fd), std::move(changed)));
}

} // namespace kuvo
