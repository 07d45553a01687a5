#pragma once

#include "KuvoKit/KuvoRowLabel.h"

#include <QWidget>
#include <optional>

namespace kuvo {

class KuvoToggle;

// A setting label with any control at its trailing edge. Unlike the kit's rows, a given empty subtitle still
// takes a line.
class SettingRow : public QWidget {
    Q_OBJECT
public:
    SettingRow(const QString& title, const std::optional<QString>& subtitle, QWidget* control,
               QWidget* parent = nullptr);

    KuvoRowLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

private:
    KuvoRowLabel* label_;
    QWidget* control_;
};

// A setting label with the kit switch.
class SettingToggle : public SettingRow {
    Q_OBJECT
public:
    SettingToggle(const QString& title, const std::optional<QString>& subtitle, bool on,
                  QWidget* parent = nullptr);

    KuvoToggle* toggle() const;
};

} // namespace kuvo
