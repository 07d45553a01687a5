#pragma once

#include "Core/SettingsPage.h"

#include <QWidget>

namespace kuvo {

class BaseFeature;
class KuvoSection;
class KuvoToggle;

// The first block of every module page: the page tile, the module's name and description, its switch.
class KuvoModuleHeader : public QWidget {
    Q_OBJECT
public:
    // `drawEnabled` shows the switch on without binding it (pictures of the pages).
    KuvoModuleHeader(BaseFeature& feature, SettingsPage page, bool drawEnabled = false,
                     QWidget* parent = nullptr);

    KuvoToggle* toggle() const { return toggle_; }

    // The header in a section of its own, as a page's first block.
    static KuvoSection* section(BaseFeature& feature, SettingsPage page, bool drawEnabled);

private:
    KuvoToggle* toggle_;
};

} // namespace kuvo
