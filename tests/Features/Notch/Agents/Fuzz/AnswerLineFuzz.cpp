// libFuzzer target: the answer channel's line reader, fed through a real socket pair.

#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"

#include <cstddef>
#include <cstdint>

#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0; // the reader stops at 1024 bytes; larger inputs add nothing
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
    const ssize_t written = write(fds[1], data, size);
    close(fds[1]); // end of stream instead of the one-second wait
    if (written == static_cast<ssize_t>(size)) {
        if (const auto message = kuvo::AgentAnswerChannel::readLine(fds[0])) {
            const auto line = kuvo::AgentAnswerChannel::encodeLine(*message);
            if (!kuvo::AgentAnswerChannel::decodeLine(line.substr(0, line.size() - 1))) __builtin_trap();
        }
    }
    close(fds[0]);
    return 0;
}
