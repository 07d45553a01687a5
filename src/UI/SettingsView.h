#pragma once

#include "Core/SettingsPage.h"
#include "Core/SettingsPageContext.h"

#include <QWidget>
#include <functional>

class QListWidget;
class QStackedLayout;

namespace kuvo {

class SettingsNavigation;
class VisualEffectView;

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
    // In a window with an alpha channel: the sidebar and the page lie on the look's translucent tint.
    void setTranslucent(bool translucent);

Q_SIGNALS:
    void titleChanged(const QString& title);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    SettingsNavigation& navigation_;
    std::function<SettingsPageContext()> makeContext_;
    QListWidget* sidebar_;
    VisualEffectView* detailArea_;
    QWidget* detail_ = nullptr;
    bool translucent_ = false;
};

} // namespace kuvo
