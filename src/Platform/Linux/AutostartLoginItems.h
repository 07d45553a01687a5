#pragma once

#include "Platform/LoginItems.h"

namespace kuvo {

// The XDG autostart entry under $XDG_CONFIG_HOME/autostart, named after the bundle identifier.
class AutostartLoginItems : public LoginItems {
public:
    // `program` is what the entry starts; empty means this process's executable.
    explicit AutostartLoginItems(QString program = {});

    static QString entryPath();
    bool isEnabled() const override;
    std::optional<QString> setEnabled(bool enabled) override;

private:
    QString program_;
};

} // namespace kuvo
