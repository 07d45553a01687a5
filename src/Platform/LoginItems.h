#pragma once

#include <QString>
#include <optional>

namespace kuvo {

// Opening at login through the desktop's autostart folder: an entry file that starts this executable.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() const = 0;
    // The failure's description, none on success.
    virtual std::optional<QString> setEnabled(bool enabled) = 0;
};

// The XDG autostart entry under $XDG_CONFIG_HOME/autostart.
class AutostartLoginItem : public LoginItem {
public:
    // `program` is what the entry starts; empty means this process's executable.
    explicit AutostartLoginItem(QString program = {});

    static QString entryPath();
    bool isEnabled() const override;
    std::optional<QString> setEnabled(bool enabled) override;

private:
    QString program_;
};

} // namespace kuvo
