#pragma once

#include "Platform/Displays.h"

namespace kuvo {

// Screens from QScreen, converted to bottom-left coordinates about the primary screen.
class QtDisplays : public Displays {
    Q_OBJECT
public:
    explicit QtDisplays(QObject* parent = nullptr);
    std::vector<DisplayInfo> screens() const override;
    // The owner of the first screen's `_NET_WM_CM_S0` selection; none off X11.
    bool compositing() const override;

private:
    void watch();
};

} // namespace kuvo
