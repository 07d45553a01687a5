#pragma once

#include "Core/KuvoModulePage.h"
#include "Features/Clipboard/ClipboardFeature.h"

#include <functional>

namespace kuvo {

class ShortcutStore;

// The clipboard module's settings page: header, the Accessibility warning, and while the module is on its
// options, the applications never recorded, its shortcuts and the panel's keys. Everything below the
// header is rebuilt from the module whenever it changes.
class ClipboardPage : public KuvoModulePage {
    Q_OBJECT
public:
    ClipboardPage(ClipboardFeature& feature, ShortcutStore& shortcuts, bool axGranted,
                  std::function<void()> grantAccessibility, bool drawEnabled = false,
                  QWidget* parent = nullptr);

    // The installed password managers listed as built in: none while they are not ignored, and none the
    // user also excluded by hand.
    static std::vector<ExcludedApp>
    builtInApps(bool ignoreManagers, const std::vector<ExcludedApp>& installed, const QStringList& excluded);

private:
    void rebuild() override;
    QWidget* options();
    QWidget* exclusions();
    QWidget* shortcuts();
    QWidget* panelKeys();
    void addExcludedApp();

    ClipboardFeature& feature_;
    ShortcutStore& shortcuts_;
};

} // namespace kuvo
