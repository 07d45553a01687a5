#pragma once

#include <QWidget>
#include <optional>

namespace kuvo {

class KuvoLabel;
class KuvoToggle;

// Title over an optional subtitle. Unlike the kit's row label, a given empty subtitle still takes a line.
class SettingLabel : public QWidget {
    Q_OBJECT
public:
    SettingLabel(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);

    KuvoLabel* title() const { return title_; }
    KuvoLabel* subtitle() const { return subtitle_; }

private:
    KuvoLabel* title_;
    KuvoLabel* subtitle_ = nullptr;
};

// A setting label with any control at its trailing edge.
class SettingRow : public QWidget {
    Q_OBJECT
public:
    SettingRow(const QString& title, const std::optional<QString>& subtitle, QWidget* control,
               QWidget* parent = nullptr);

    SettingLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

private:
    SettingLabel* label_;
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
