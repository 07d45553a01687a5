#pragma once

namespace kuvo {

// Whether the desktop draws its icons, as the running desktop's own setting has it. The file manager that
// draws them follows the setting by itself. Unavailable when no installed desktop has such a setting:
// then it reads as shown and writing does nothing.
class DesktopIcons {
public:
    virtual ~DesktopIcons() = default;
    virtual bool isAvailable() const = 0;
    virtual bool hidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
};

} // namespace kuvo
