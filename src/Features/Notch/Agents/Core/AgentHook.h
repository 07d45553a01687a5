#pragma once

#include "Features/Notch/Agents/Core/AgentEvent.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kuvo::AgentHook {

// The whole hook mode of the executable: reads one event from standard input, hands it to the running
// application and prints its decision. Ends the process itself with status 0; never returns.
[[noreturn]] void run();

// The event for one hook input as read from standard input: nothing for input at or over the limit, nested
// too deeply, not a JSON object, or without an event name.
std::optional<AgentEvent> eventFromInput(std::string_view input, int32_t pid,
                                         const std::vector<int32_t>& ancestors, double now);

// The hook's own ancestor chain, nearest first.
std::vector<int32_t> ancestors();

// JSON nested deeper than this is refused: writing it back out recurses once per level.
inline constexpr std::size_t depthLimit = 512;
bool nestingWithin(std::string_view json, std::size_t limit);

inline constexpr std::size_t inputLimit = 4000000; // bytes; this many or more is refused
inline constexpr int waitSeconds = 540;

} // namespace kuvo::AgentHook
