#pragma once

#include "Core/SettingsPage.h"
#include "Core/SettingsPageContext.h"

#include <QWidget>
#include <functional>

class QListWidget;
class QStackedLayout;

namespace kuvo {

class SettingsNavigation;

// The settings window's content: the sidebar of the eleven pages and the selected page beside it.
// The page view is built afresh whenever the selection or a grant changes.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 250;

    // `makeContext` gives the inputs of a page at the moment it is built.
    SettingsView(SettingsNavigation& navigation, std::function<SettingsPageContext()> makeContext,
                 QWidget* parent = nullptr);

    QListWidget* sidebar() const { return sidebar_; }
    QWidget* detail() const { return detail_; }
    void rebuildDetail();

Q_SIGNALS:
    void titleChanged(const QString& title);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    SettingsNavigation& navigation_;
    std::function<SettingsPageContext()> makeContext_;
    QListWidget* sidebar_;
    QWidget* detailArea_;
    QWidget* detail_ = nullptr;
};

} // namespace kuvo
