#include "KuvoKit/SettingRow.h"

#include "KuvoKit/KuvoToggle.h"

namespace kuvo {

SettingRow::SettingRow(const QString& title, const std::optional<QString>& subtitle, QWidget* control,
                       QWidget* parent)
    : KuvoRowWithControl(new SettingLabel(title, subtitle), control, 16, parent) {}

SettingToggle::SettingToggle(const QString& title, const std::optional<QString>& subtitle, bool on,
                             QWidget* parent)
    : SettingRow(title, subtitle, new KuvoToggle(on), parent) {
    toggle()->setAccessibleName(title);
}

KuvoToggle* SettingToggle::toggle() const {
    return static_cast<KuvoToggle*>(control());
}

} // namespace kuvo
