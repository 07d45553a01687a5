/*
 * Draws the sampler's histories as a row of charts. Showing the widget starts the sampler and
 * hiding it stops it; in between, a change signal schedules a refresh, which lists the data for
 * the wanted charts and hands it to them. The charts are rebuilt when their number changes and
 * otherwise updated in place. The widget borrows the sampler by reference, so whoever creates the
 * widget must keep the sampler alive longer.
 */
#include "Features/Performance/PerformanceTab.h"

#include "Features/Performance/MiniChart.h"
#include "Features/Performance/PerformanceColors.h"
#include "Features/Performance/PerformanceServices.h"
#include "Features/Performance/SystemStats.h"
#include "KuvoKit/Brand.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <memory>

namespace kuvo {

namespace {

QString performanceTabPercent(const std::vector<double>& history) {
    return history.empty() ? QStringLiteral("—") : QString::asprintf("%.0f %%", history.back());
}

} // namespace

PerformanceTab::PerformanceTab(SystemStats& stats, QWidget* parent)
    : QWidget(parent), stats_(stats), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(10);
    connect(&stats_, &SystemStats::changed, this, [this] { refreshSoon_.schedule(); });
    // Histories gathered before this widget existed appear at once, without waiting for the next
    // sample.
    refresh();
}

NotchTabContent PerformanceTab::notchTab(const PerformanceServices& services) {
    // Shared ownership lets the factory below and its copies hold the same sampler, so the
    // histories outlast a widget made from it.
    std::shared_ptr<SystemStats> stats = services.makeStats();
    return {QStringLiteral("performance"),
            [stats](QWidget* parent) -> QWidget* { return new PerformanceTab(*stats, parent); }};
}

// The threshold is 1024 rather than 1000: 1536 gives "1.5M" and 300 gives "300K".
QString PerformanceTab::rate(double kilobytesPerSecond) {
    if (kilobytesPerSecond >= 1024) return QString::asprintf("%.1fM", kilobytesPerSecond / 1024);
    return QString::asprintf("%.0fK", kilobytesPerSecond);
}

void PerformanceTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    stats_.start(SystemStats::Detail::full);
}

void PerformanceTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stats_.stop();
}

void PerformanceTab::refresh() {
    std::vector<MiniChart::Data> wanted;
    wanted.push_back({QStringLiteral("CPU"),
                      stats_.cpu(),
                      {},
                      100.0,
                      Brand::accentLight(),
                      performanceTabPercent(stats_.cpu()),
                      std::nullopt,
                      true});
    if (stats_.gpuAvailable())
        wanted.push_back({QStringLiteral("GPU"),
                          stats_.gpu(),
                          {},
                          100.0,
                          PerformanceColors::purple(),
                          performanceTabPercent(stats_.gpu()),
                          std::nullopt,
                          true});
    wanted.push_back({T("Memory"),
                      stats_.memory(),
                      {},
                      stats_.memoryTotal(),
                      PerformanceColors::orange(),
                      stats_.memory().empty()
                          ? QStringLiteral("—")
                          : QString::asprintf("%.1f / %.0f GB", stats_.memory().back(), stats_.memoryTotal()),
                      std::nullopt,
                      true});
    // back() on an empty history is undefined, so the figure waits until both directions have a
    // sample.
    const bool rates = !stats_.networkIn().empty() && !stats_.networkOut().empty();
    wanted.push_back({T("Network"), stats_.networkIn(), stats_.networkOut(), std::nullopt,
                      PerformanceColors::green(),
                      rates ? QStringLiteral("↓") + rate(stats_.networkIn().back()) + QStringLiteral(" ↑") +
                                  rate(stats_.networkOut().back())
                            : QStringLiteral("—"),
                      std::nullopt, true});
    // The GPU chart comes or goes: the row is laid out again.
    if (wanted.size() != charts_.size()) {
        // Deleting a child widget also takes it out of the row's layout.
        for (MiniChart* chart : charts_)
            delete chart;
        charts_.clear();
        for (MiniChart::Data& data : wanted) {
            charts_.push_back(new MiniChart(std::move(data), this));
            row_->addWidget(charts_.back(), 1, Qt::AlignVCenter);
        }
        // The new charts have taken over the data; going on would hand them the moved-from
        // remains.
        return;
    }
    // Equal counts mean equal order, as the GPU is the one optional entry: three charts without
    // it, four with it.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        charts_[i]->setData(std::move(wanted[i]));
}

} // namespace kuvo
