// Test helper that links the bridge and plays either side of it, so both ends of a socket can be the
// same executable as the peer check demands:
//   agent_bridge_peer --agent-hook                      the hook (standard input as the agent tool gives it)
//   agent_bridge_peer probe <id> <digest>               prints verified, mismatch, untrusted or unreachable,
//                                                       and for untrusted the other copy's path on a line
//   agent_bridge_peer deliver <id> <digest> <decision>  prints 1 when delivered, else 0

#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"
#include "Features/Notch/Agents/Core/AgentHook.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    using namespace kuvo;
    if (argc >= 2 && std::strcmp(argv[1], "--agent-hook") == 0) AgentHook::run();
    if (argc == 4 && std::strcmp(argv[1], "probe") == 0) {
        static const char* names[] = {"verified", "mismatch", "untrusted", "unreachable"};
        const AgentAnswerChannel::ProbeResult result = AgentAnswerChannel::probe(argv[2], argv[3]);
        std::puts(names[static_cast<int>(result.outcome)]);
        if (!result.otherCopy.empty()) std::puts(result.otherCopy.c_str());
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "deliver") == 0) {
        const auto decision = decisionFromName(argv[4]);
        if (!decision) return 2;
        std::puts(AgentAnswerChannel::deliver(argv[2], argv[3], *decision) ? "1" : "0");
        return 0;
    }
    return 2;
}
