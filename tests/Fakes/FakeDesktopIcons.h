#pragma once

#include "Platform/DesktopIcons.h"

namespace kuvo {

// A desktop setting in memory; `writes` counts every write, also of an unchanged value.
class FakeDesktopIcons : public DesktopIcons {
public:
    bool available = true;
    bool isHidden = false;
    int writes = 0;

    bool isAvailable() const override { return available; }
    bool hidden() const override { return available && isHidden; }
    void setHidden(bool hide) override {
        if (!available) return;
        ++writes;
        isHidden = hide;
    }
};

} // namespace kuvo
