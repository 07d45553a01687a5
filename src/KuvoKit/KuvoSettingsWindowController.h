#pragma once

#include "KuvoKit/KuvoPaneMemory.h"
#include "KuvoKit/KuvoSettingsPane.h"

#include <QObject>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class KuvoSettingsTabsController;

// A ready settings window with one tab per pane: titled and closable, not resizable by the user, sized
// to the pane shown and centred when built. Closing only hides it; `show` brings it back.
class KuvoSettingsWindowController : public QObject {
    Q_OBJECT
public:
    KuvoSettingsWindowController(QString appName, std::vector<KuvoSettingsPane> panes, KuvoPaneMemory memory,
                                 QObject* parent = nullptr);
    ~KuvoSettingsWindowController() override;

    KuvoSettingsTabsController& tabs() const { return *tabs_; }
    QWidget& window() const { return *window_; }
    // Selects `paneID` first when given, then brings the window to the front.
    void show(const std::optional<QString>& paneID = std::nullopt);

private:
    std::unique_ptr<QWidget> window_;
    KuvoSettingsTabsController* tabs_;
};

} // namespace kuvo
