/*
 * Assembles settings rows by passing a fresh label and a control down to the base row, so the
 * switch is later reached through control() and not through a field of its own.
 */
#include "KuvoKit/SettingRow.h"

#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/ShortcutRecorder.h"

namespace kuvo {

SettingRow::SettingRow(const QString& title, const std::optional<QString>& subtitle, QWidget* control,
                       QWidget* parent)
    : KuvoRowWithControl(new SettingLabel(title, subtitle), control, 16, parent) {}

SettingRow* SettingRow::forShortcut(const ShortcutBinding& binding, ShortcutStore& store) {
    return new SettingRow(binding.title, std::nullopt, new ShortcutRecorder(binding, store));
}

SettingToggle::SettingToggle(const QString& title, const std::optional<QString>& subtitle, bool on,
                             QWidget* parent)
    : SettingRow(title, subtitle, new KuvoToggle(on), parent) {
    toggle()->setAccessibleName(title);
}

SettingToggle::SettingToggle(const QString& title, const std::optional<QString>& subtitle, bool on,
                             std::function<void(bool)> flipped, QWidget* parent)
    : SettingToggle(title, subtitle, on, parent) {
    connect(toggle(), &KuvoToggle::clicked, this, std::move(flipped));
}

// The cast is unchecked and holds because both constructors end in the one that hands a KuvoToggle
// to SettingRow; a different control there would make it undefined.
KuvoToggle* SettingToggle::toggle() const {
    return static_cast<KuvoToggle*>(control());
}

} // namespace kuvo
