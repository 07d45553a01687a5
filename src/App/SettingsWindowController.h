#pragma once

#include "UI/SettingsPage.h"
#include "UI/SettingsPageContext.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace kuvo {

class ClosableWindow;
class Defaults;
class FeatureManager;
class LoginItem;
class PermissionsMonitor;
class SettingsNavigation;
class SettingsView;

// The one settings window. The window lives as long as the controller; its content exists only while it
// is shown, so every opening after a close starts the pages afresh.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 880;
    static constexpr int height = 620;

    SettingsWindowController(FeatureManager& manager, Defaults& defaults, SettingsNavigation& navigation,
                             PermissionsMonitor* permissions, LoginItem* loginItem,
                             QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Built on first use from the application's shared objects.
    static SettingsWindowController& shared();

    // Opens on `page`, or on the page already selected. An open window keeps its content and position.
    void show(std::optional<SettingsPage> page = std::nullopt);
    void setReviewIntroduction(std::function<void()> action) { reviewIntroduction_ = std::move(action); }

    ClosableWindow& window() const { return *window_; }
    SettingsView* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettingsPageContext makeContext() const;
    void installContent();
    void windowWillClose();

    FeatureManager& manager_;
    Defaults& defaults_;
    SettingsNavigation& navigation_;
    QPointer<PermissionsMonitor> permissions_;
    LoginItem* loginItem_;
    std::function<void()> reviewIntroduction_;
    std::unique_ptr<ClosableWindow> window_;
    SettingsView* content_ = nullptr;
};

} // namespace kuvo
