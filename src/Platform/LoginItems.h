#pragma once

#include <QString>
#include <optional>

namespace kuvo {

// Opening the program when the user logs in.
class LoginItems {
public:
    virtual ~LoginItems() = default;
    virtual bool isEnabled() const = 0;
    // The failure's description, none on success.
    virtual std::optional<QString> setEnabled(bool enabled) = 0;
};

} // namespace kuvo
