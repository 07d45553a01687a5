#pragma once

#include "Platform/Sharing.h"

namespace kuvo {

// No Linux desktop has a common service for sending files to nearby devices.
class NoSharing : public Sharing {
public:
    bool isAvailable() const override { return false; }
};

} // namespace kuvo
