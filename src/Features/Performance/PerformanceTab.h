#pragma once

#include "Core/NotchTabContent.h"
#include "Support/QueuedOnce.h"

#include <QString>
#include <QWidget>
#include <vector>

class QHBoxLayout;

namespace kuvo {

class MiniChart;
class PerformanceServices;
class SystemStats;

// The notch's performance tab: a row of compact charts of CPU, GPU (when the machine reports one), memory
// and network. The notch window owns the sampler and keeps its histories between visits; the tab runs it
// at full detail only while it is on screen.
class PerformanceTab : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceTab(SystemStats& stats, QWidget* parent = nullptr);

    const std::vector<MiniChart*>& charts() const { return charts_; }

    // The notch's "performance" tab for one notch window, with a sampler of its own that lives as long as
    // the window keeps the tab.
    static NotchTabContent notchTab(const PerformanceServices& services);

    // A rate in KB/s as short text: "1.0M" from 1024 up, else "1023K".
    static QString rate(double kilobytesPerSecond);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    SystemStats& stats_;
    QHBoxLayout* row_;
    std::vector<MiniChart*> charts_;
    // The sampler announces a sample before taking it: the charts follow once it is taken.
    QueuedOnce refreshSoon_{this, [this] { refresh(); }};
};

} // namespace kuvo
