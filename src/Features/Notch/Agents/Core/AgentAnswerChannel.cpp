/*
 * Carries one answer per request over a Unix socket named after the request id. The hook side
 * opens a Listener; the application side runs probe, deliver or handBack, which all go through
 * connectToHook. That function finds the path, connects, checks the peer's executable and only
 * then reads a greeting line with the hook's digest. The caller compares that digest with its own,
 * sends one JSON line and, for a decision, waits for a one-byte acknowledgement. Listener::open
 * and connectPath have to derive the same path independently, because nothing else tells the
 * application where the hook listens.
 */
#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"

#include "Features/Notch/Agents/Core/AgentPaths.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kuvo::AgentAnswerChannel {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Works on the text alone: "/x.sock" gives "/", and a name without a slash gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Lets two spellings of a folder compare equal without asking the file system, so symbolic links
// are not resolved. "/a/./b/../c/" becomes "/a/c"; a ".." at the root stays at the root, and an
// empty path gives "/". A relative path also comes out with a leading slash, so the result is for
// comparing, not for opening.
std::string standardised(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::string result;
    std::size_t start = 0;
    while (start < path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string piece = path.substr(start, slash - start);
        if (piece == "..") {
            const auto last = result.rfind('/');
            result = last == std::string::npos ? std::string() : result.substr(0, last);
        } else if (!piece.empty() && piece != ".") {
            result += '/' + piece;
        }
        start = slash + 1;
    }
    return result.empty() ? "/" : result;
}

sockaddr_un address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds, so the zeroed structure always leaves a
    // terminator. Paths from socketPath stay below socketPathLimit and are not cut here.
    std::memcpy(addr.sun_path, path.data(), std::min(path.size(), sizeof(addr.sun_path) - 1));
    return addr;
}

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
};

// Identifies the program by device and inode rather than by path. The static is filled on the
// first call and kept for the life of the process, including a failed lookup, which leaves `known`
// false.
const FileIdentity& ownExecutable() {
    static const FileIdentity identity = [] {
        FileIdentity result;
        struct stat info {};
        if (stat("/proc/self/exe", &info) == 0) result = {info.st_dev, info.st_ino, true};
        return result;
    }();
    return identity;
}

// The /proc link to the executable of the peer on `fd`, when the peer runs as our own user.
std::optional<std::string> ownUsersPeerExecutable(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    // The kernel supplies these credentials, not the peer. A pid of zero or less names no process
    // whose /proc entry could be looked up.
    if (credentials.uid != getuid() || credentials.pid <= 0) return std::nullopt;
    return "/proc/" + std::to_string(credentials.pid) + "/exe";
}

// Linux has no per-socket switch for broken-pipe signals: every send passes MSG_NOSIGNAL.
bool sendAll(int fd, std::string_view bytes) {
    // One send without a retry: a partial write or an interrupted call counts as failure.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

// Path of a request's socket as the connecting side sees it, or nothing when no usable folder exists.
std::optional<std::string> connectPath(std::string_view requestId) {
    // Same order as in Listener::open: the main folder first, the fallback only when the first
    // path is too long or the id is no UUID. A different order on one side would make the two miss
    // each other.
    auto path = socketPath(requestId, AgentPaths::answers());
    if (!path) path = socketPath(requestId, fallbackDirectory());
    if (!path) return std::nullopt;
    // Only a folder other than the main one has to pass the privacy check. It is not created here,
    // since without the listener's folder there is no socket to reach.
    if (standardised(folderOf(*path)) != standardised(AgentPaths::answers()) &&
        !isPrivateDirectory(folderOf(*path), false))
        return std::nullopt;
    return path;
}

struct Connection {
    OwnedFd fd;
    std::string digest;
};

enum class ConnectFailure { unreachable, untrusted };

// `failure` and `otherCopy` mean something only while `connection` is empty; a default result
// reads as unreachable.
struct ConnectResult {
    std::optional<Connection> connection;
    ConnectFailure failure = ConnectFailure::unreachable;
    std::string otherCopy;
};

ConnectResult connectToHook(std::string_view requestId) {
    const auto path = connectPath(requestId);
    if (!path) return {};
    OwnedFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return {};
    const timeval second{1, 0};
    // These limits hold for the whole connection, so they also bound the later wait in
    // readAcknowledgement to one second.
    setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &second, sizeof second);
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
    const sockaddr_un addr = address(*path);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return {};
    // Named before it is judged: a hook of another copy refuses us too and ends at once, and the name of a
    // process that has ended can no longer be read.
    std::string copy = otherCopyOf(fd.get());
    if (!peerTrusted(fd.get())) return {std::nullopt, ConnectFailure::untrusted, std::move(copy)};
    // The hook speaks first. A greeting without a digest ends the attempt as unreachable, because
    // the callers would have nothing to compare.
    const auto greeting = readLine(fd.get());
    if (!greeting || !greeting->digest) return {};
    return {Connection{std::move(fd), *greeting->digest}, ConnectFailure::unreachable, {}};
}

// Only the character '1' counts as a yes. A timeout, a closed connection or any other byte gives
// false; an interrupted call is repeated.
bool readAcknowledgement(int fd) {
    char byte = 0;
    for (;;) {
        const ssize_t count = ::recv(fd, &byte, 1, 0);
        if (count < 0 && errno == EINTR) continue;
        return count == 1 && byte == '1';
    }
}

} // namespace

// The name is the first twelve hex digits of the id in lower case, so both sides get the same file
// whatever case the id arrives in: "1B4E28BA-2FA1-..." gives "1b4e28ba2fa1.sock". With the slash
// and suffix that adds 18 bytes, so a folder of 85 bytes still fits (103) and one of 86 does not
// (104).
std::optional<std::string> socketPath(std::string_view requestId, const std::string& folder) {
    if (!AgentPaths::isUUID(requestId)) return std::nullopt;
    std::string name;
    for (const char c : requestId) {
        const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f')) name += lower;
        if (name.size() == 12) break;
    }
    std::string path = folder + '/' + name + ".sock";
    if (path.size() >= socketPathLimit) return std::nullopt;
    return path;
}

std::string fallbackDirectory() {
    return "/tmp/kuvo-control-" + std::to_string(getuid());
}

bool isPrivateDirectory(const std::string& folder, bool create) {
    // The result is ignored on purpose: the folder may exist already, and the checks below decide
    // either way.
    if (create) mkdir(folder.c_str(), 0700);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a directory fails the S_ISDIR test.
    if (lstat(folder.c_str(), &info) != 0) return false;
    // No permission bit for group or others may be set: 0700 passes, 0750 leaves 050 and fails.
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

std::unique_ptr<Listener> Listener::open(std::string_view requestId, const std::string& directory,
                                         const std::optional<std::string>& fallback) {
    std::unique_ptr<Listener> listener(new Listener());
    auto path = socketPath(requestId, directory);
    if (!path && fallback) path = socketPath(requestId, *fallback);
    if (!path) return nullptr;
    if (standardised(folderOf(*path)) != standardised(directory) &&
        !isPrivateDirectory(folderOf(*path), true))
        return nullptr;
    listener->fd_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener->fd_) return nullptr;
    const sockaddr_un addr = address(*path);
    // An existing file of that name makes bind fail; it is never removed first.
    if (::bind(listener->fd(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return nullptr;
    listener->path_ = *path;
    // Set only after bind has made the file. On an earlier failure the destructor must not unlink
    // a file that belongs to another listener.
    listener->owns_ = true;
    // The mode is narrowed before listen, as no connection can be made until then.
    if (chmod(path->c_str(), 0600) != 0 || ::listen(listener->fd(), 4) != 0)
        return nullptr; // destructor undoes
    return listener;
}

Listener::~Listener() {
    close();
}

// May be called more than once. Clearing `owns_` keeps a second call, or the destructor, from
// removing a file that someone else has since bound at the same path.
void Listener::close() {
    fd_.reset();
    if (owns_) {
        unlink(path_.c_str());
        owns_ = false;
    }
}

std::string encodeLine(const Message& message) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (message.digest) json["digest"] = *message.digest;
    if (message.probe) json["probe"] = *message.probe;
    if (message.decision) json["decision"] = decisionName(*message.decision);
    // Text that is not UTF-8 cannot be written as JSON; the line then becomes "{}", which decodes
    // to a message with no fields.
    return AgentJson::write(json).value_or("{}") + "\n";
}

std::optional<Message> decodeLine(std::string_view content) {
    // With exceptions turned off, malformed text yields a discarded value, which is no object and
    // so is refused here.
    const nlohmann::json json = nlohmann::json::parse(content, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    Message message;
    if (const auto digest = json.find("digest"); digest != json.end() && !digest->is_null()) {
        if (!digest->is_string()) return std::nullopt;
        message.digest = digest->get<std::string>();
    }
    if (const auto probe = json.find("probe"); probe != json.end() && !probe->is_null()) {
        if (!probe->is_boolean()) return std::nullopt;
        message.probe = probe->get<bool>();
    }
    if (const auto decision = json.find("decision"); decision != json.end() && !decision->is_null()) {
        if (!decision->is_string()) return std::nullopt;
        message.decision = decisionFromName(decision->get<std::string>());
        // An unknown decision word rejects the whole line instead of passing as a message without
        // a decision.
        if (!message.decision) return std::nullopt;
    }
    return message;
}

bool writeLine(const Message& message, int fd) {
    return sendAll(fd, encodeLine(message));
}

std::optional<Message> readLine(int fd) {
    const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    std::string content;
    for (;;) {
        // Exactly 1024 bytes followed by a line feed are accepted; one more byte before the feed
        // ends the read.
        if (content.size() > lineLimit) return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd entry{fd, POLLIN, 0};
        // Waits for the rest of the deadline but at most a second, so 300 ms left means a wait of
        // 300 ms. A result of zero is silence and gives up.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char byte = 0;
        // Reads byte by byte so that nothing after the line feed is taken; the acknowledgement is
        // read later from the same socket.
        const ssize_t count = ::recv(fd, &byte, 1, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count != 1) return std::nullopt;
        if (byte == '\n') return decodeLine(content);
        content += byte;
    }
}

bool ownExecutableKnown() {
    return ownExecutable().known;
}

bool peerTrusted(int fd) {
    const FileIdentity& own = ownExecutable();
    // When our own file could not be identified, every peer is refused.
    if (!own.known) return false;
    const auto exe = ownUsersPeerExecutable(fd);
    if (!exe) return false;
    struct stat info {};
    // stat follows the /proc link to the file the peer is running, so a copy with equal contents
    // but another inode does not match.
    if (stat(exe->c_str(), &info) != 0) return false;
    return info.st_dev == own.device && info.st_ino == own.inode;
}

std::string otherCopyOf(int fd) {
    const auto exe = ownUsersPeerExecutable(fd);
    if (!exe) return {};
    std::string target(4096, '\0');
    const ssize_t size = readlink(exe->c_str(), target.data(), target.size());
    // readlink cuts silently and adds no terminator, so a completely filled buffer is treated as a
    // cut path and dropped.
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) return {};
    target.resize(static_cast<std::size_t>(size));
    return target;
}

ProbeResult probe(std::string_view requestId, const std::string& digest) {
    auto result = connectToHook(requestId);
    if (!result.connection)
        return result.failure == ConnectFailure::untrusted ? ProbeResult(Probe::untrusted, result.otherCopy)
                                                           : ProbeResult(Probe::unreachable);
    const bool same = result.connection->digest == digest;
    Message line;
    line.probe = true;
    // The outcome rests on the greeting alone; whether this line could be sent does not change it.
    writeLine(line, result.connection->fd.get());
    return same ? Probe::verified : Probe::mismatch;
}

bool deliver(std::string_view requestId, const std::string& digest, AgentDecision decision) {
    auto result = connectToHook(requestId);
    if (!result.connection) return false;
    const bool same = result.connection->digest == digest;
    Message line;
    // A hook whose digest differs is waiting on something other than what was answered, so it gets
    // "ask" instead. An "allow" meant for digest A that meets digest B is sent as "ask", and the
    // call returns false even if the hook acknowledges it.
    line.decision = same ? decision : AgentDecision::ask;
    if (!writeLine(line, result.connection->fd.get())) return false;
    return readAcknowledgement(result.connection->fd.get()) && same;
}

void handBack(std::string_view requestId) {
    auto result = connectToHook(requestId);
    if (!result.connection) return;
    Message line;
    // No digest is compared, since "ask" decides nothing. The acknowledgement is awaited but its
    // value is dropped.
    line.decision = AgentDecision::ask;
    if (writeLine(line, result.connection->fd.get())) readAcknowledgement(result.connection->fd.get());
}

} // namespace kuvo::AgentAnswerChannel
