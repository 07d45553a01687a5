#pragma once

#include "KuvoKit/KuvoSection.h"

#include <QStringList>

namespace kuvo {

class BaseFeature;
class Defaults;
class ModuleIcons;
class SettingRow;

// The home page's switches for the modules' own panel icons. A switched-off module keeps its choice,
// greyed out, until it is on again.
class ModuleIconsSection : public KuvoSection {
    Q_OBJECT
public:
    // The modules that can have an icon, in the order listed.
    static const QStringList& available();
    // Where a module's choice is stored.
    static QString iconKey(const QString& featureID);
    static bool isIconOn(const Defaults& defaults, const QString& featureID);

    // Without `icons` the choice is only stored.
    ModuleIconsSection(const std::vector<BaseFeature*>& features, Defaults& defaults, ModuleIcons* icons,
                       bool drawEnabled = false, QWidget* parent = nullptr);

    const std::vector<SettingRow*>& moduleRows() const { return moduleRows_; }

private:
    std::vector<SettingRow*> moduleRows_;
};

} // namespace kuvo
