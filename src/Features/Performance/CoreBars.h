#pragma once

#include "Features/Performance/SystemProbes.h"

#include <QColor>
#include <QWidget>
#include <vector>

namespace kuvo {

class KuvoLabel;

// One bar per logical processor, efficiency processors in green and the others in the accent colour,
// each over its busy percentage; "Measuring…" before the first values.
class CoreBars : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 46;
    static constexpr int spacing = 5;

    CoreBars(std::vector<double> values, SystemProbes::CoreLayout layout, QWidget* parent = nullptr);

    void setValues(std::vector<double> values, SystemProbes::CoreLayout layout);
    const std::vector<double>& values() const { return values_; }
    KuvoLabel* measuring() const { return measuring_; }

    // A bar's height in a track `available` high: the value's share of 100, full from 100 up, never
    // below 2 pt; a value that is not finite counts as 0.
    static double height(double value, double available);
    static QColor color(std::size_t index, SystemProbes::CoreLayout layout);
    // The figure under a bar: the whole percentage with the fraction dropped ("37%").
    static QString figure(double value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    SystemProbes::CoreLayout layout_;
    KuvoLabel* measuring_;
};

} // namespace kuvo
