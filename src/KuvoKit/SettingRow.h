#pragma once

#include "KuvoKit/KuvoRowLabel.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace kuvo {

class KuvoToggle;
class ShortcutStore;
struct ShortcutBinding;

// Title over an optional subtitle. Unlike the kit's row label, a given empty subtitle still takes a line.
class SettingLabel : public KuvoRowLabel {
    Q_OBJECT
public:
    SettingLabel(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr)
        : KuvoRowLabel(title, subtitle, EmptySubtitle::keepsLine, parent) {}
};

// A setting label with any control at its trailing edge, at least 16 points away.
class SettingRow : public KuvoRowWithControl {
    Q_OBJECT
public:
    SettingRow(const QString& title, const std::optional<QString>& subtitle, QWidget* control,
               QWidget* parent = nullptr);

    // A binding's title with its recorder, without the warning line a ShortcutSettingRow adds.
    static SettingRow* forShortcut(const ShortcutBinding& binding, ShortcutStore& store);
};

// A setting label with the kit switch.
class SettingToggle : public SettingRow {
    Q_OBJECT
public:
    SettingToggle(const QString& title, const std::optional<QString>& subtitle, bool on,
                  QWidget* parent = nullptr);
    // `flipped` hears every flip the user makes, for as long as the row lives.
    SettingToggle(const QString& title, const std::optional<QString>& subtitle, bool on,
                  std::function<void(bool)> flipped, QWidget* parent = nullptr);

    KuvoToggle* toggle() const;
};

} // namespace kuvo
