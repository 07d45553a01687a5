#pragma once

#include "Core/KuvoModulePage.h"

#include <QString>
#include <functional>

class QLineEdit;

namespace kuvo {

class ShortcutStore;
class SnappingFeature;
class WindowLayoutStore;

// The snapping module's settings page: header, the Accessibility warning, and while the module is on its
// options, the saved layouts, and the shortcuts of the actions and of the layout slots. Below the header
// it is rebuilt whenever the module or the layouts change; the typed layout name survives that.
class SnappingPage : public KuvoModulePage {
    Q_OBJECT
public:
    SnappingPage(SnappingFeature& feature, WindowLayoutStore& store, ShortcutStore& shortcuts, bool axGranted,
                 std::function<void()> grantAccessibility, bool drawEnabled = false,
                 QWidget* parent = nullptr);

    // Saves the windows under the typed name; empties the field when a layout was saved.
    void saveLayout();

private:
    void rebuild() override;
    QWidget* options();
    QWidget* layouts();
    QWidget* shortcuts();
    QWidget* layoutShortcuts();

    SnappingFeature& feature_;
    WindowLayoutStore& store_;
    ShortcutStore& shortcuts_;
    QString newName_;
};

} // namespace kuvo
