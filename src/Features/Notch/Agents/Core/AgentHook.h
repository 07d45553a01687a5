#pragma once

namespace kuvo::AgentHook {

// The whole hook mode of the executable: reads one event from standard input, hands it to the running
// application and prints its decision. Ends the process itself with status 0; never returns.
[[noreturn]] void run();

} // namespace kuvo::AgentHook
