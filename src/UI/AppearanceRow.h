#pragma once

#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoLanguage.h"
#include "KuvoKit/SettingRow.h"

namespace kuvo {

class Defaults;
class KuvoPicker;

// The home page's light, dark or automatic picker over "kuvo.appearance", applied at once when chosen.
class AppearanceRow : public SettingRow {
    Q_OBJECT
public:
    AppearanceRow(Defaults& defaults, KuvoLanguage language, QWidget* parent = nullptr);

    KuvoPicker* picker() const;
};

} // namespace kuvo
