#pragma once

#include "KuvoKit/KuvoSettingsPage.h"

namespace kuvo {

class CommandBarFeature;

// The command bar's settings page: the module's switch, a way to try the bar, its shortcut and how the
// search works. The sections show while the module is on.
class CommandBarPage : public KuvoSettingsPage {
    Q_OBJECT
public:
    explicit CommandBarPage(CommandBarFeature& feature, bool drawEnabled = false, QWidget* parent = nullptr);

    // The help line that shows the scattered search, in the interface language.
    static QString scatteredExample();

private:
    void refresh();

    CommandBarFeature& feature_;
    bool drawEnabled_;
    QWidget* howTo_;
    QWidget* whatItFinds_;
};

} // namespace kuvo
