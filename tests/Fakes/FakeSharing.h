#pragma once

#include "Platform/Sharing.h"

namespace kuvo {

// A sharing service the test switches on or off.
class FakeSharing : public Sharing {
public:
    bool available = true;
    bool isAvailable() const override { return available; }
};

} // namespace kuvo
