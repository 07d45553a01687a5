#pragma once

#include "App/StatusMenuCommand.h"
#include "App/StatusMenuState.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace kuvo {

struct AppContext;
class FeatureManager;
class ModuleIcons;
class PermissionsMonitor;
class Toast;
class UpdaterController;

// The program's tray icon, the per-module tray icons the user asked for, and their menus, which are
// rebuilt from the modules' present state every time they open.
class StatusItemController : public QObject, public StatusMenuActions {
    Q_OBJECT
public:
    StatusItemController(AppContext& context, FeatureManager& features, QObject* parent = nullptr);
    ~StatusItemController() override;

    // The state the menus show, read now.
    StatusMenuState menuState() const;
    // Lets a caller amend the state read from the modules, for modules that do not publish theirs yet.
    void setStateAdjuster(std::function<void(StatusMenuState&)> adjuster) { adjuster_ = std::move(adjuster); }

    // Fills a menu: "module.<id>" as that module's menu, any other name as the main menu.
    void fillMenu(QMenu& menu);
    QMenu* mainMenu() const { return menu_.get(); }
    QSystemTrayIcon* mainItem() const { return item_.get(); }
    // The ids whose tray icon exists now, in the order they were made.
    QStringList moduleItemIds() const;
    QSystemTrayIcon* moduleItem(const QString& id) const;

    void perform(StatusMenuCommand command, const QVariant& argument) override;

private:
    struct ModuleItem {
        std::unique_ptr<QMenu> menu;
        std::unique_ptr<QSystemTrayIcon> item;
        int order = 0;
    };

    void refreshModuleItems(const QSet<QString>& wanted);
    void updateIcon();
    void updateKeepAwakeItem();
    void menuWillOpen();
    void menuDidClose();

    AppContext& context_;
    FeatureManager& features_;
    std::unique_ptr<ModuleIcons> ownIcons_;
    std::unique_ptr<PermissionsMonitor> ownMonitor_;
    std::unique_ptr<UpdaterController> ownUpdater_;
    std::unique_ptr<Toast> ownToast_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> item_;
    std::map<QString, ModuleItem> moduleItems_;
    int nextOrder_ = 0;
    std::function<void(StatusMenuState&)> adjuster_;
    ScheduledHandle menuWatchdog_;
    ScheduledHandle titleTimer_;
    std::chrono::steady_clock::time_point lastTick_{};
};

} // namespace kuvo
