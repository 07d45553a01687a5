#pragma once

#include "Platform/DesktopLook.h"

namespace kuvo {

// A desktop look set by the test; every change is announced, as the desktop does.
class FakeDesktopLook : public DesktopLook {
    Q_OBJECT
public:
    using DesktopLook::DesktopLook;

    std::optional<bool> prefersDark() const override { return prefersDark_; }
    bool reduceMotion() const override { return reduceMotion_; }
    void setPrefersDark(std::optional<bool> dark) {
        prefersDark_ = dark;
        Q_EMIT changed();
    }
    void setReduceMotion(bool reduce) {
        reduceMotion_ = reduce;
        Q_EMIT changed();
    }

private:
    std::optional<bool> prefersDark_;
    bool reduceMotion_ = false;
};

} // namespace kuvo
