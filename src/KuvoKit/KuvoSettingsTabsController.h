#pragma once

#include "KuvoKit/KuvoLanguage.h"
#include "KuvoKit/KuvoPaneMemory.h"
#include "KuvoKit/KuvoSettingsPane.h"

#include <QWidget>
#include <functional>
#include <vector>

class QButtonGroup;
class QStackedWidget;
class QToolButton;

namespace kuvo {

// A row of tabs, one per pane, over the selected pane's content. It opens on the remembered pane (the
// first when that is no longer one of them) and remembers every pane the user picks.
class KuvoSettingsTabsController : public QWidget {
    Q_OBJECT
public:
    // `panes` holds at least one pane.
    KuvoSettingsTabsController(QString appName, std::vector<KuvoSettingsPane> panes, KuvoPaneMemory memory,
                               QWidget* parent = nullptr);

    const std::vector<KuvoSettingsPane>& panes() const { return panes_; }
    // An unknown identifier is ignored.
    void select(const QString& paneID);
    QString selectedPaneID() const;
    const KuvoSettingsPane& selectedPane() const;

    // Sizes the window to the selected pane's content, its top-left corner staying in place.
    void fitWindow();

    // Called with the pane's identifier after each selection the user can see.
    std::function<void(const QString&)> onSelect;

    // The window title while `pane` is shown: with a single pane the kit's "%@ Settings" text, else the
    // pane's own title.
    static QString windowTitle(const QString& appName, const KuvoSettingsPane& pane, std::size_t paneCount,
                               KuvoLanguage language = KuvoLanguages::current());

private:
    void selected(int index);

    std::vector<KuvoSettingsPane> panes_;
    KuvoPaneMemory memory_;
    QString appName_;
    bool isConfiguring_ = false;
    QButtonGroup* group_;
    QStackedWidget* stack_;
    std::vector<QToolButton*> buttons_;
};

} // namespace kuvo
