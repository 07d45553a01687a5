#pragma once

#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace kuvo {

struct AppContext;
class FeatureManager;

// The program's item in the panel's tray and its menu, rebuilt at every opening.
class StatusItemController : public QObject {
    Q_OBJECT
public:
    StatusItemController(AppContext& context, FeatureManager& features, QObject* parent = nullptr);
    ~StatusItemController() override;

private:
    void rebuildMenu();

    AppContext& context_;
    FeatureManager& features_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> item_;
};

} // namespace kuvo
