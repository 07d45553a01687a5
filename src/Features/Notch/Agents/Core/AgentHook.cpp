#include "Features/Notch/Agents/Core/AgentHook.h"

#include <csignal>
#include <cstdlib>

namespace kuvo::AgentHook {

void run() {
    // The agent tool may close its end early; a write must fail, not kill the hook.
    std::signal(SIGPIPE, SIG_IGN);
    // Until the bridge to the running application exists there is nothing to hand the event to: the
    // agent tool then asks in its terminal, as it does when the application is not running.
    std::_Exit(0);
}

} // namespace kuvo::AgentHook
