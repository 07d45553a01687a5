#pragma once

#include "Core/StatusMenuEntry.h"

namespace kuvo {

// A module's block of the program's main status menu. The shell puts a separator between blocks and
// orders them by band, then by the manager's listing order.
struct StatusMenuSection {
    enum class Band {
        session,     // above the modules list: what runs now (a keep-awake session, a countdown)
        modules,     // right under the modules list, without a separator: more to choose about a module
        commands,    // below the modules list: the modules' commands
        arrangement, // after every module's commands: the window layouts
    };

    Band band = Band::commands;
    StatusMenuEntries entries;
};

} // namespace kuvo
