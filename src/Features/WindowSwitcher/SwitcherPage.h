#pragma once

#include "KuvoKit/KuvoSettingsPage.h"
#include "Support/QueuedOnce.h"

#include <functional>

namespace kuvo {

class WindowSwitcherFeature;

// The switcher's settings page: the module's switch, the Accessibility warning, and while the module is
// on its three options and how its keys work. Below the header it is rebuilt whenever the module changes.
class SwitcherPage : public KuvoSettingsPage {
    Q_OBJECT
public:
    SwitcherPage(WindowSwitcherFeature& feature, bool axGranted, bool screenGranted,
                 std::function<void()> grantAccessibility, std::function<void()> grantScreenRecording,
                 bool drawEnabled = false, QWidget* parent = nullptr);

    QWidget* body() const { return body_; }

private:
    void rebuild();
    QWidget* options();
    QWidget* howTo();

    WindowSwitcherFeature& feature_;
    bool screenGranted_;
    std::function<void()> grantScreenRecording_;
    bool drawEnabled_;
    QWidget* body_ = nullptr;
    QueuedOnce rebuildSoon_{this, [this] { rebuild(); }};
};

} // namespace kuvo
