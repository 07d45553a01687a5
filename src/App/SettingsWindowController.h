#pragma once

#include "Core/SettingsPage.h"
#include "Core/SettingsPageContext.h"
#include "Support/PermissionsMonitor.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace kuvo {

class ClosableWindow;
class PermissionsMonitor;
class SettingsView;

// The one settings window. The window lives as long as the controller; its content exists only while it
// is shown, so every opening after a close starts the pages afresh.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 880;
    static constexpr int height = 620;

    // `pages` holds what every page is built with; the language, the grants and the actions are filled
    // in each time a page is built.
    SettingsWindowController(SettingsPageContext pages, PermissionsMonitor* permissions,
                             QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Opens on `page`, or on the page already selected. An open window keeps its content and position.
    void show(std::optional<SettingsPage> page = std::nullopt);
    // Where a compositing manager runs: a window with an alpha channel under a translucent tint. Set
    // before the window is first shown; the flat fill otherwise.
    void setTranslucent(bool translucent);
    void setReviewIntroduction(std::function<void()> action) { reviewIntroduction_ = std::move(action); }

    ClosableWindow& window() const { return *window_; }
    SettingsView* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettingsPageContext makeContext() const;
    void installContent();
    void windowWillClose();

    const SettingsPageContext pages_;
    QPointer<PermissionsMonitor> permissions_;
    PermissionsMonitor::Watch permissionsWatch_;
    std::function<void()> reviewIntroduction_;
    bool translucent_ = false;
    std::unique_ptr<ClosableWindow> window_;
    SettingsView* content_ = nullptr;
};

} // namespace kuvo
