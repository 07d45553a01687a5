#pragma once

#include "Platform/Displays.h"

namespace kuvo {

// Screens set by the test; setting them emits screensChanged, as a real screen change does.
class FakeDisplays : public Displays {
    Q_OBJECT
public:
    using Displays::Displays;

    std::vector<DisplayInfo> screens() const override { return screens_; }
    bool compositing() const override { return compositing_; }
    std::optional<QPointF> pointerLocation() const override { return pointer_; }
    void setPointerLocation(std::optional<QPointF> at) { pointer_ = at; }
    void setCompositing(bool on) { compositing_ = on; }
    void setScreens(std::vector<DisplayInfo> screens);
    // One primary screen at the origin, its visible frame the whole screen.
    void setSingleScreen(double width, double height);

private:
    std::vector<DisplayInfo> screens_;
    bool compositing_ = true;
    std::optional<QPointF> pointer_;
};

} // namespace kuvo
