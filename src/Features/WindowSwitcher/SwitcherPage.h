#pragma once

#include "Core/KuvoModulePage.h"

#include <functional>

namespace kuvo {

class WindowSwitcherFeature;

// The switcher's settings page: the module's switch, the Accessibility warning, and while the module is
// on its three options and how its keys work. Below the header it is rebuilt whenever the module changes.
class SwitcherPage : public KuvoModulePage {
    Q_OBJECT
public:
    SwitcherPage(WindowSwitcherFeature& feature, bool axGranted, bool screenGranted,
                 std::function<void()> grantAccessibility, std::function<void()> grantScreenRecording,
                 bool drawEnabled = false, QWidget* parent = nullptr);

private:
    void rebuild() override;
    QWidget* options();
    QWidget* howTo();

    WindowSwitcherFeature& feature_;
    bool screenGranted_;
    std::function<void()> grantScreenRecording_;
};

} // namespace kuvo
