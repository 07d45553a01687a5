#pragma once

#include "Support/Defaults.h"

namespace kuvo {

// The sound module's stored settings, declared once.
struct SoundSettings {
    static constexpr const char* appVolumes = "sound.appVolumes";
    static constexpr const char* eq = "sound.eq";
    static constexpr const char* appEQ = "sound.appEQ";
    static constexpr Setting<bool> boost{"sound.boost", false};
    static constexpr Setting<bool> priorityEnabled{"sound.priority.enabled", false};
    static constexpr const char* priorityList = "sound.priority.list";
    // Keys of rows that stand for one process only; never stored.
    static constexpr const char* pidPrefix = "pid:";
};

} // namespace kuvo
