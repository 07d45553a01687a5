#pragma once

#include "KuvoKit/SettingRow.h"

#include <QString>

class QAbstractButton;

namespace kuvo {

class KuvoLabel;
class KuvoToggle;

// A settings row with a percentage, a stepper moving it by 5 within a range, and a switch. It writes
// nothing itself: its owner takes every change from the signals and sets the row again.
class PercentAlertRow : public SettingRow {
    Q_OBJECT
public:
    static constexpr double step = 5;

    PercentAlertRow(const QString& title, const QString& subtitle, double percent, double minimum,
                    double maximum, bool on, QWidget* parent = nullptr);

    // Where a click moves `percent`: by one step, held to the range; a value that is not finite steps
    // from the range's nearer end.
    static double stepped(double percent, double minimum, double maximum, int direction);
    // "17 %": the whole number, fraction dropped.
    static QString figure(double percent);

    double percent() const { return percent_; }
    bool isOn() const { return on_; }
    KuvoLabel* figureLabel() const { return figure_; }
    QAbstractButton* down() const { return down_; }
    QAbstractButton* up() const { return up_; }
    KuvoToggle* toggle() const { return toggle_; }

Q_SIGNALS:
    void percentChosen(double percent);
    void switched(bool on);

private:
    void apply();

    double percent_;
    const double minimum_;
    const double maximum_;
    bool on_;
    KuvoLabel* figure_;
    QAbstractButton* down_;
    QAbstractButton* up_;
    KuvoToggle* toggle_;
};

} // namespace kuvo
