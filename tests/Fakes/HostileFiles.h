#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kuvo {

// What an attacker or an unlucky user can leave where a store expects its own file: the same cases for
// every store.
struct HostileFile {
    const char* name;
    // Makes the thing at `path`; `sample` is a good file of the store, cut short for "truncated".
    std::function<void(const std::string& path, const std::string& sample)> make;
    // A regular file whose bytes a store may set aside: they do not parse, or are too many to read. The
    // others cannot be read at all.
    bool regular;
    // Its permissions deny reading: to be read as `Unprivileged`.
    bool denied = false;
};

inline void writeRaw(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), qint64(bytes.size()));
}

inline std::vector<HostileFile> hostileFiles() {
    return {
        {"truncated",
         [](const std::string& path, const std::string& sample) {
             writeRaw(path, sample.substr(0, sample.size() / 2));
         },
         true},
        {"garbage",
         [](const std::string& path, const std::string&) {
             writeRaw(path, std::string("\x00\xff\xfe garbage {[\"", 15) + std::string(300, '\x9c'));
         },
         true},
        {"empty", [](const std::string& path, const std::string&) { writeRaw(path, ""); }, true},
        {"100 MB",
         [](const std::string& path, const std::string&) {
             // Sparse: costs no disk, and reading it would cost 100 MB of memory.
             const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             if (fd >= 0) {
                 (void)!::ftruncate(fd, 100 * 1024 * 1024);
                 ::close(fd);
             }
         },
         true},
        {"nested 100 000 deep",
         [](const std::string& path, const std::string& sample) {
             const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
             // In the store's (first) object, as a key no store knows: a parser without a depth bound
             // takes it, and the store would write it back indented, quadratically larger.
             const std::size_t open = sample.rfind("[{", 0) == 0  ? std::size_t{1}
                                      : sample.rfind('{', 0) == 0 ? std::size_t{0}
                                                                  : std::string::npos;
             if (open == std::string::npos) return writeRaw(path, deep);
             const bool more = sample.find_first_not_of(" \t\r\n", open + 1) != sample.find('}', open + 1);
             writeRaw(path, sample.substr(0, open + 1) + "\"nested\": " + deep + (more ? ", " : "") +
                                sample.substr(open + 1));
         },
         true},
        {"FIFO", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); }, false},
        {"link to /dev/zero",
         [](const std::string& path, const std::string&) { (void)!::symlink("/dev/zero", path.c_str()); },
         false},
        {"mode 000",
         [](const std::string& path, const std::string& sample) {
             writeRaw(path, sample);
             ::chmod(path.c_str(), 0);
         },
         false, true},
        {"folder", [](const std::string& path, const std::string&) { ::mkdir(path.c_str(), 0700); }, false},
    };
}

// What is at a path, to tell whether it was touched: kind, size, mode and, for a regular file, a digest.
struct PathState {
    bool exists = false;
    mode_t mode = 0;
    off_t size = 0;
    ino_t inode = 0;
    QByteArray digest;
    bool operator==(const PathState&) const = default;
};

inline PathState stateOf(const std::string& path) {
    PathState state;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return state;
    state = {true, info.st_mode, info.st_size, info.st_ino, {}};
    // Small regular files only: the sparse 100 MB one is told by its size.
    if (S_ISREG(info.st_mode) && info.st_size < 1024 * 1024) {
        const mode_t mode = info.st_mode & 07777;
        ::chmod(path.c_str(), 0600);
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly))
            state.digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        ::chmod(path.c_str(), mode);
    }
    return state;
}

// File access as another user for the scope, on this thread only: root reads a mode-000 file, so a test
// run as root reads as nobody. Nothing for other users, or when not `active`.
class Unprivileged {
public:
    explicit Unprivileged(bool active = true) : active_(active && ::geteuid() == 0) {
        if (active_) ::setfsuid(65534);
    }
    ~Unprivileged() {
        if (active_) ::setfsuid(0);
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool active_;
};

} // namespace kuvo
