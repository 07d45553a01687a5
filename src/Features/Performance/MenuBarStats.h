#pragma once

#include "Features/Performance/PerformancePlacement.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSystemTrayIcon;

namespace kuvo {

class Defaults;
class DesktopLook;
class SystemStats;

// Applies the figures' placement: adds or removes the notch's performance tab and shows or removes a tray
// item of its own that draws the recent CPU load and opens the settings window on a click. The item's
// sampler runs, at minimal detail, exactly while the item exists. Main thread.
class MenuBarStats : public QObject {
    Q_OBJECT
public:
    struct Services {
        Defaults& defaults;
        std::unique_ptr<SystemStats> stats;
        // Null: the panel's ink is unknown, light is assumed.
        const DesktopLook* look = nullptr;
        // Opens the settings window on the page shown last.
        std::function<void()> openSettings;
        // Whether the notch's performance tab is among its enabled tabs, and the switch that adds or
        // removes it.
        std::function<bool()> notchTabShown;
        std::function<void(bool)> showNotchTab;
        // Whether the desktop has a tray to put the item in.
        std::function<bool()> trayAvailable;
    };

    explicit MenuBarStats(Services services, QObject* parent = nullptr);
    ~MenuBarStats() override;

    // The program's instance. The composition root (or a test) sets what it returns; none before that.
    static MenuBarStats* shared();
    static void setShared(MenuBarStats* stats);

    // The stored placement.
    PerformancePlacement placement() const;
    // Stores the placement and applies it at once.
    void setPlacement(PerformancePlacement placement);
    // Applies `placement`, or the stored one. Changes only what differs from what is in force.
    void apply(std::optional<PerformancePlacement> placement = std::nullopt);

    // None unless the placement is the menu bar and the desktop has a tray.
    QSystemTrayIcon* item() const { return item_.get(); }
    SystemStats& stats() const { return *stats_; }
    // Pictures handed to the tray since the start: a sample that changes nothing visible hands none.
    int redraws() const { return redraws_; }

Q_SIGNALS:
    void placementChanged(PerformancePlacement placement);

private:
    void show();
    void hide();
    void redraw(bool force);

    Defaults& defaults_;
    std::unique_ptr<SystemStats> stats_;
    const DesktopLook* look_;
    std::function<void()> openSettings_;
    std::function<bool()> notchTabShown_;
    std::function<void(bool)> showNotchTab_;
    std::function<bool()> trayAvailable_;
    std::unique_ptr<QSystemTrayIcon> item_;
    // The largest side in pixels the tray has painted the item at; 0 until it paints.
    std::shared_ptr<int> paintedSide_ = std::make_shared<int>(0);
    QMetaObject::Connection sampled_;
    std::vector<int> drawn_;
    int redraws_ = 0;
};

} // namespace kuvo
