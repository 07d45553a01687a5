#pragma once

#include "App/StatusMenuBuilder.h"
#include "App/StatusMenuCommand.h"
#include "Platform/Scheduler.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace kuvo {

struct FeatureContext;
class BaseFeature;
class ModuleIcons;
class UpdaterController;

// The program's tray icon, the per-module tray icons the user asked for, and their menus, which are
// rebuilt from the modules' present state every time they open. What a module shows comes through its
// hooks; the controller names none.
class StatusItemController : public QObject, public StatusMenuActions {
    Q_OBJECT
public:
    // `modules` in the manager's listing order.
    StatusItemController(FeatureContext& context, std::vector<BaseFeature*> modules, ModuleIcons& icons,
                         UpdaterController& updater, QObject* parent = nullptr);
    ~StatusItemController() override;

    // What the shell's own entries show, read now.
    StatusMenuBuilder::Shell shellState() const;

    // Fills a menu: "module.<id>" as that module's menu, any other name as the main menu.
    void fillMenu(QMenu& menu);
    QMenu* mainMenu() const { return menu_.get(); }
    QSystemTrayIcon* mainItem() const { return item_.get(); }
    // The ids whose tray icon exists now, in the order they were made.
    QStringList moduleItemIds() const;
    QSystemTrayIcon* moduleItem(const QString& id) const;

    void perform(StatusMenuCommand command, const QVariant& argument) override;
    // What "What's new…" opens; false when there was nothing to show.
    void setShowWhatsNew(std::function<bool()> show) { showWhatsNew_ = std::move(show); }

private:
    struct ModuleItem {
        std::unique_ptr<QMenu> menu;
        std::unique_ptr<QSystemTrayIcon> item;
        int order = 0;
    };

    void refreshModuleItems(const QSet<QString>& wanted);
    void updateIcon();
    void updateModuleIcons();
    // The colour the tray glyphs are drawn in, after the desktop's look.
    QColor panelInk() const;
    void menuWillOpen();
    void menuDidClose();

    FeatureContext& context_;
    const std::vector<BaseFeature*> modules_;
    ModuleIcons& icons_;
    UpdaterController& updater_;
    std::function<bool()> showWhatsNew_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> item_;
    std::map<QString, ModuleItem> moduleItems_;
    int nextOrder_ = 0;
    ScheduledHandle menuWatchdog_;
    ScheduledHandle titleTimer_;
    std::chrono::steady_clock::time_point lastTick_{};
    // A check the tray asked for is running: its outcome is told when it ends.
    bool checkAsked_ = false;
};

} // namespace kuvo
