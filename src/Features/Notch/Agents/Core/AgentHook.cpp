#include "Features/Notch/Agents/Core/AgentHook.h"

#include "Base/AtomicFile.h"
#include "Base/BoundedFile.h"
#include "Base/OwnedFd.h"
#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"
#include "Features/Notch/Agents/Core/AgentEvent.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Features/Notch/Agents/Core/ProcessTree.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kuvo::AgentHook {

namespace {

using SteadyClock = std::chrono::steady_clock;

[[noreturn]] void finish() {
    std::_Exit(0);
}

double secondsSince1970(AgentPaths::Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// Reads standard input to its end; nothing when it reaches the limit.
std::optional<std::string> readInput() {
    std::string input;
    std::string buffer(65536, '\0');
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return input;
        input.append(buffer.data(), static_cast<std::size_t>(count));
        if (input.size() >= inputLimit) return std::nullopt;
    }
}

void printDecision(AgentDecision decision) {
    const auto text = AgentAnswer{decision}.hookOutput();
    if (!text) return;
    const std::string line = *text + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t count = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += static_cast<std::size_t>(count);
    }
}

enum class Exchange { keepWaiting, decided, giveUp };

Exchange serve(int connection, const std::string& digest, AgentDecision& decision) {
    if (!AgentAnswerChannel::peerTrusted(connection)) {
        // The refused side names us from our process entry, which goes when we end: wait (a second at most)
        // for it to let go first, so it can tell the user which copy asked.
        const timeval second{1, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
        char byte = 0;
        ::recv(connection, &byte, 1, 0);
        return Exchange::giveUp;
    }
    AgentAnswerChannel::Message greeting;
    greeting.digest = digest;
    if (!AgentAnswerChannel::writeLine(greeting, connection)) return Exchange::giveUp;
    const auto line = AgentAnswerChannel::readLine(connection);
    if (!line) return Exchange::giveUp;
    if (line->probe.value_or(false)) return Exchange::keepWaiting;
    if (!line->decision) return Exchange::giveUp;
    ::send(connection, "1", 1, MSG_NOSIGNAL);
    decision = *line->decision;
    return Exchange::decided;
}

[[noreturn]] void waitForAnswer(AgentAnswerChannel::Listener& listener, const std::string& digest) {
    const auto deadline = SteadyClock::now() + std::chrono::seconds(waitSeconds);
    std::optional<AgentDecision> decision;
    while (listener.fd() >= 0 && SteadyClock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        const int timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 2000));
        pollfd entry{listener.fd(), POLLIN, 0};
        const int ready = ::poll(&entry, 1, timeout);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) {
            if (!AgentPaths::appIsAlive(AgentPaths::Clock::now())) break;
            continue;
        }
        const OwnedFd connection(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) continue;
        AgentDecision received = AgentDecision::ask;
        const Exchange exchange = serve(connection.get(), digest, received);
        if (exchange == Exchange::keepWaiting) continue;
        if (exchange == Exchange::decided) decision = received;
        break;
    }
    listener.close();
    if (decision) printDecision(*decision);
    finish();
}

} // namespace

bool nestingWithin(std::string_view json, std::size_t limit) {
    return !BoundedFile::nestedDeeperThan(json, limit);
}

std::optional<AgentEvent> eventFromInput(std::string_view input, int32_t pid,
                                         const std::vector<int32_t>& ancestors, double now) {
    if (input.size() >= inputLimit || !nestingWithin(input, depthLimit)) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(input, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    return AgentEvent::from(json, pid, ancestors, now);
}

std::vector<int32_t> ancestors() {
    return ProcessTree::ancestors(static_cast<int32_t>(getpid()), ProcessTree::parent);
}

void run() {
    // The agent tool may close its end early; a write must fail, not kill the hook.
    std::signal(SIGPIPE, SIG_IGN);
    const auto input = readInput();
    if (!input) finish();
    // No event is written while the application is not running.
    if (!AgentPaths::appIsAlive(AgentPaths::Clock::now())) finish();
    const auto event = eventFromInput(*input, static_cast<int32_t>(getpid()), ancestors(),
                                      secondsSince1970(AgentPaths::Clock::now()));
    if (!event) finish();
    if (AgentPaths::ensureDirectories()) finish();
    std::unique_ptr<AgentAnswerChannel::Listener> listener;
    if (event->isPermissionRequest()) {
        // The socket exists before the event is published, so the application can always connect.
        listener = AgentAnswerChannel::Listener::open(event->id, AgentPaths::answers(),
                                                      AgentAnswerChannel::fallbackDirectory());
        if (!listener) finish();
    }
    const auto bytes = event->encoded();
    // The monitor reads the event while it is fresh: a rename keeps it from reading a part, and nothing
    // needs it to outlive a crash, so the agent waits on no flush to disk.
    if (!bytes ||
        !AtomicFile::write(AgentPaths::inbox() + '/' + event->fileName(), *bytes, {.durable = false})) {
        if (listener) listener->close();
        finish();
    }
    if (!listener) finish();
    waitForAnswer(*listener, event->digest());
}

} // namespace kuvo::AgentHook
