/*
 * Keeps the tray item in step with the chosen placement and repaints it from the sampler's CPU
 * history. A placement is stored, then applied, then announced; applying it switches the notch tab
 * and makes or drops the item. While the item exists, samples lead to a redraw, which refreshes
 * the tooltip and replaces the icon if the picture would differ.
 */
#include "Features/Performance/MenuBarStats.h"

#include "Features/Performance/CPUItemIconEngine.h"
#include "Features/Performance/CPUItemImage.h"
#include "Features/Performance/SystemStats.h"
#include "KuvoKit/Symbols.h"
#include "Platform/DesktopLook.h"
#include "Support/Text.h"

#include <QSystemTrayIcon>
#include <cmath>

namespace kuvo {

namespace {
MenuBarStats* sharedMenuBarStats = nullptr;
}

MenuBarStats::MenuBarStats(Services services, QObject* parent)
    : QObject(parent), defaults_(services.defaults), stats_(std::move(services.stats)), look_(services.look),
      openSettings_(std::move(services.openSettings)), notchTabShown_(std::move(services.notchTabShown)),
      showNotchTab_(std::move(services.showNotchTab)), trayAvailable_(std::move(services.trayAvailable)) {
    // Forced, because the compared state is built from the load and the size without the ink: a
    // switch from light to dark would otherwise leave the old colour.
    if (look_) connect(look_, &DesktopLook::changed, this, [this] { redraw(true); });
}

MenuBarStats::~MenuBarStats() {
    // Cleared just when it still points here, so a later instance that was registered meanwhile
    // stays reachable.
    if (sharedMenuBarStats == this) sharedMenuBarStats = nullptr;
    hide();
}

MenuBarStats* MenuBarStats::shared() {
    return sharedMenuBarStats;
}

void MenuBarStats::setShared(MenuBarStats* stats) {
    sharedMenuBarStats = stats;
}

PerformancePlacement MenuBarStats::placement() const {
    return PerformancePlacements::stored(defaults_);
}

void MenuBarStats::setPlacement(PerformancePlacement placement) {
    PerformancePlacements::store(defaults_, placement);
    apply(placement);
    Q_EMIT placementChanged(placement);
}

void MenuBarStats::apply(std::optional<PerformancePlacement> placement) {
    const PerformancePlacement wanted = placement.value_or(this->placement());
    const bool tab = wanted == PerformancePlacement::notch;
    // Without both callbacks the tab is left alone.
    if (notchTabShown_ && showNotchTab_ && notchTabShown_() != tab) showNotchTab_(tab);
    // Placing the menu bar twice keeps the running item. If the tray was absent, the item is still
    // null, so applying again tries again.
    if (item_ && wanted != PerformancePlacement::menuBar)
        hide();
    else if (!item_ && wanted == PerformancePlacement::menuBar)
        show();
}

void MenuBarStats::show() {
    // Without a tray there is nowhere to show it: nothing is made or measured, the choice stays stored.
    if (trayAvailable_ && !trayAvailable_()) return;
    item_ = std::make_unique<QSystemTrayIcon>();
    // A fresh count, so the size an earlier item was painted at doesn't carry over.
    paintedSide_ = std::make_shared<int>(0);
    connect(item_.get(), &QSystemTrayIcon::activated, this, [this] {
        if (openSettings_) openSettings_();
    });
    stats_->start(SystemStats::Detail::minimal);
    sampled_ = connect(stats_.get(), &SystemStats::sampled, this, [this] { redraw(false); });
    // Gives the item its icon and tooltip before it appears.
    redraw(true);
    item_->show();
}

void MenuBarStats::hide() {
    // Must go with the item: show() connects again, and a leftover connection would redraw twice a
    // sample.
    disconnect(sampled_);
    stats_->stop();
    item_.reset();
    drawn_.clear();
}

void MenuBarStats::redraw(bool force) {
    if (!item_) return;
    const std::vector<double>& cpu = stats_->cpu();
    const double memory = stats_->memory().empty() ? 0 : stats_->memory().back();
    const QString tip = T("CPU %@%%  ·  Memory %@ GB", CPUItemImage::percent(cpu),
                          QString::asprintf("%.1f", std::isfinite(memory) ? memory : 0.0));
    // Done before the early return below, since memory can change while the CPU picture stays the
    // same.
    if (item_->toolTip() != tip) item_->setToolTip(tip);
    // Changes finer than the size the tray paints at would draw the same pixels again.
    std::vector<int> state = CPUItemImage::drawnState(cpu, *paintedSide_);
    if (!force && state == drawn_) return;
    drawn_ = std::move(state);
    ++redraws_;
    const QColor ink = Symbols::panelInk(look_ ? look_->prefersDark() : std::nullopt);
    item_->setIcon(QIcon(new CPUItemIconEngine(cpu, ink, paintedSide_)));
}

} // namespace kuvo
