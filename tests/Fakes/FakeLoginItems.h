#pragma once

#include "Platform/LoginItems.h"

namespace kuvo {

// Holds the switch in memory; a set `failure` refuses every change with that description.
class FakeLoginItems : public LoginItems {
public:
    bool enabled = false;
    std::optional<QString> failure;

    bool isEnabled() const override { return enabled; }
    std::optional<QString> setEnabled(bool on) override {
        if (failure) return failure;
        enabled = on;
        return std::nullopt;
    }
};

} // namespace kuvo
