/*
 * Adds a tray icon switch for every module that both supports an icon and is among the given
 * features. The stored choice and the module's own state are kept apart: the first sets the switch
 * position, the second whether it can be used.
 */
#include "UI/ModuleIconsSection.h"

#include "Core/BaseFeature.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "Support/Defaults.h"
#include "Support/ModuleIcons.h"
#include "Support/Text.h"

namespace kuvo {

const QStringList& ModuleIconsSection::available() {
    return ModuleIcons::available();
}

QString ModuleIconsSection::iconKey(const QString& featureID) {
    return ModuleIcons::key(featureID);
}

// A module whose icon was never chosen counts as off.
bool ModuleIconsSection::isIconOn(const Defaults& defaults, const QString& featureID) {
    return defaults.boolean(iconKey(featureID)).value_or(false);
}

ModuleIconsSection::ModuleIconsSection(const std::vector<BaseFeature*>& features, Defaults& defaults,
                                       ModuleIcons* icons, bool drawEnabled, QWidget* parent)
    : KuvoSection(T("Tray icons"),
                  T("Each module can have its own icon in the system tray, with its actions one click away. "
                    "Careful not to crowd the panel: where it runs along the top of the screen, icons that "
                    "reach the middle end up underneath the notch's drawn island."),
                  parent) {
    // The order comes from the available ids, not from the features. An id with no matching
    // feature gets no row, so moduleRows_ can be shorter than the list.
    for (const QString& id : available()) {
        BaseFeature* feature = nullptr;
        for (BaseFeature* candidate : features)
            if (candidate->featureID() == id) {
                feature = candidate;
                break;
            }
        if (!feature) continue;
        const bool moduleOn = drawEnabled || feature->isEnabled();
        // The switch shows the stored choice even while the module is off, so turning the module
        // on again brings that choice back.
        auto* toggle = new KuvoToggle(isIconOn(defaults, id));
        auto* row = new SettingRow(feature->displayName(), T("The module is off."), toggle);
        // The explanation is created with the row and then hidden or shown, so there is a subtitle
        // ready when the module is switched off later.
        row->label()->subtitle()->setVisible(!moduleOn);
        toggle->setEnabled(moduleOn);
        addRow(row);
        moduleRows_.push_back(row);
        // Rows drawn as enabled stop here: their switches store nothing and don't follow the
        // feature.
        if (drawEnabled) continue;
        // The id is captured by value because the handler runs long after this loop; defaults and
        // icons must outlive the section.
        connect(toggle, &KuvoToggle::clicked, this, [&defaults, icons, id](bool on) {
            // Through the program's choice, so the status item adds or removes the icon at once.
            if (icons)
                icons->set(id, on);
            else
                defaults.set(iconKey(id), on);
        });
        connect(feature, &BaseFeature::enabledChanged, toggle, [toggle, row](bool on) {
            toggle->setEnabled(on);
            row->label()->subtitle()->setVisible(!on);
        });
    }
}

} // namespace kuvo
