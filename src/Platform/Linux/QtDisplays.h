#pragma once

#include "Platform/Displays.h"

#include <memory>

namespace kuvo {

// Screens from QScreen, converted to bottom-left coordinates about the primary screen.
class XConnection;

class QtDisplays : public Displays {
    Q_OBJECT
public:
    // `x` answers whether a compositor runs; without it none is assumed.
    explicit QtDisplays(std::shared_ptr<XConnection> x = {}, QObject* parent = nullptr);
    std::vector<DisplayInfo> screens() const override;
    std::optional<QPointF> pointerLocation() const override;
    // Whether the first screen's `_NET_WM_CM_S0` selection has an owner.
    bool compositing() const override;

private:
    void watch();

    std::shared_ptr<XConnection> x_;
};

} // namespace kuvo
