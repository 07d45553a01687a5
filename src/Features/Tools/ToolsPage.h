#pragma once

#include "Core/KuvoModulePage.h"

#include <functional>

class QLabel;
class QSlider;

namespace kuvo {

class ShortcutStore;
class ToolsFeature;

// The tools module's settings page: header, the Screen Recording warning, and while the module is on what
// each tool does (with the controls to try it), the dimmer's slider and the eight shortcuts. Rebuilt from
// the module whenever its state changes; the slider is kept while it is being dragged.
class ToolsPage : public KuvoModulePage {
    Q_OBJECT
public:
    ToolsPage(ToolsFeature& feature, ShortcutStore& shortcuts, bool screenGranted, bool axGranted,
              std::function<void()> grantScreenRecording, bool drawEnabled = false,
              QWidget* parent = nullptr);

    // The dimmer's label: "Normal" below 0.001, else "−30 %".
    static QString levelLabel(double level);

private:
    void rebuild() override;
    void stateChanged();
    QWidget* included();
    QWidget* dimming();
    QWidget* shortcutSection();

    ToolsFeature& feature_;
    ShortcutStore& shortcuts_;
    bool screenGranted_;
    bool axGranted_;
    std::function<void()> grantScreenRecording_;
    QSlider* slider_ = nullptr;
    QLabel* levelLabel_ = nullptr;
};

} // namespace kuvo
