#pragma once

#include "Core/SettingsPage.h"
#include "Core/SettingsPageContext.h"
#include "Support/PermissionsMonitor.h"

#include <QObject>
#include <QPointer>
#include <QRect>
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
    // An always-on-top window the settings window opens clear of, while there is one (top-left pixels).
    void setKeepClearOf(std::function<std::optional<QRect>()> covered) { keepClearOf_ = std::move(covered); }

    // Where a window of `size` opens on a screen's `available` area: centred, or, where that would put its
    // top edge (and the title bar above it, `titleBar` high) under `covered`, just below `covered` as far
    // as the area lets it.
    static QRect placement(QSize size, const QRect& available, const std::optional<QRect>& covered,
                           int titleBar);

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
    std::function<std::optional<QRect>()> keepClearOf_;
    bool translucent_ = false;
    std::unique_ptr<ClosableWindow> window_;
    SettingsView* content_ = nullptr;
};

} // namespace kuvo
