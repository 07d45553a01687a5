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
    void setCompositing(bool on) { compositing_ = on; }
    void setScreens(std::vector<DisplayInfo> screens);
    // One primary screen at the origin, its visible frame the whole screen.
    void setSingleScreen(double width, double height);

private:
    std::vector<DisplayInfo> screens_;
    bool compositing_ = true;
};

} // namespace kuvo
