#pragma once

#include "Base/OwnedFd.h"
#include "Features/Notch/Agents/Core/AgentEvent.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kuvo::AgentAnswerChannel {

// The per-request socket between a waiting hook and the application: one-line JSON messages, a
// one-byte acknowledgement, and a peer check that trusts only our own user running our own executable.

inline constexpr std::size_t socketPathLimit = 104; // sun_path, with room for its terminating zero
inline constexpr std::size_t lineLimit = 1024;

std::optional<std::string> socketPath(std::string_view requestId, const std::string& folder);
std::string fallbackDirectory(); // /tmp/kuvo-control-<uid>
bool isPrivateDirectory(const std::string& folder, bool create);

class Listener {
public:
    // Binds and listens; nothing is left behind on failure.
    static std::unique_ptr<Listener> open(std::string_view requestId, const std::string& directory,
                                          const std::optional<std::string>& fallback);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    void close();
    const std::string& path() const { return path_; }
    int fd() const { return fd_.get(); }
    bool owns() const { return owns_; }

private:
    Listener() = default;
    std::string path_;
    OwnedFd fd_;
    bool owns_ = false;
};

struct Message {
    std::optional<std::string> digest;
    std::optional<bool> probe;
    std::optional<AgentDecision> decision;
};

std::string encodeLine(const Message& message); // with its line feed
std::optional<Message> decodeLine(std::string_view content);
bool writeLine(const Message& message, int fd);
// One line of at most lineLimit bytes; a second of silence between bytes, or five seconds for the whole
// line, gives nothing.
std::optional<Message> readLine(int fd);

// The peer is our own user running the same executable file (device and inode) as this process.
bool peerTrusted(int fd);
// The device and inode of this process's executable, read once; false when it cannot be identified.
bool ownExecutableKnown();

// The executable our own user's peer runs when it is not ours, for telling the user which copy that is;
// empty for another user's peer or one that cannot be read.
std::string otherCopyOf(int fd);

enum class Probe { verified, mismatch, untrusted, unreachable };

// How a probe ended; an untrusted hook of our own user from another copy of the program names it.
struct ProbeResult {
    Probe outcome = Probe::unreachable;
    std::string otherCopy;
    ProbeResult(Probe probe, std::string copy = {}) : outcome(probe), otherCopy(std::move(copy)) {}
};

// The connecting side. Every call blocks for at most a few seconds and touches no shared state.
ProbeResult probe(std::string_view requestId, const std::string& digest);
bool deliver(std::string_view requestId, const std::string& digest, AgentDecision decision);
void handBack(std::string_view requestId); // "ask" to whatever hook answers with a digest

} // namespace kuvo::AgentAnswerChannel
