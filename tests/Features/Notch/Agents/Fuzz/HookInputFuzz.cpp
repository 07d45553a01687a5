// libFuzzer target: the hook's standard input, through parsing, the event, its file text and its digest.

#include "Features/Notch/Agents/Core/AgentHook.h"
#include "Features/Notch/Agents/Core/AgentSummary.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto event = kuvo::AgentHook::eventFromInput(input, 1234, {2, 3}, 1700000000.5)) {
        const auto text = event->encoded();
        if (!text || !kuvo::AgentEvent::decode(*text))
            __builtin_trap(); // what the hook writes must read back
        (void)event->digest();
        if (event->detail) (void)kuvo::AgentSummary::mark(*event->detail, true);
    }
    return 0;
}
