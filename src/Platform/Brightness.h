#pragma once

#include <optional>

namespace kuvo {

// The built-in display's backlight, in the device's own integer levels.
class Brightness {
public:
    struct Reading {
        int value = 0;
        int maximum = 0; // above 0
    };

    virtual ~Brightness() = default;
    // None without a built-in backlight or when it cannot be read.
    virtual std::optional<Reading> read() const = 0;
    // Asks for the level and returns at once (a key may be waiting on the answer); false when there is no
    // backlight to set. A refusal that comes later is only logged.
    virtual bool write(int value) = 0;
};

} // namespace kuvo
