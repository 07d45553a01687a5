#pragma once

#include "Support/AppLanguage.h"
#include "Support/PermissionsMonitor.h"
#include "UI/WelcomeView.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

namespace kuvo {

class Displays;
class FloatingPanels;
class KuvoOnboardingPanelController;

// The one owner of the onboarding panel that shows the welcome flow. While its panel is open it holds
// the permissions polling, so the rows turn granted as the user grants, also on the first run.
class WelcomeWindowController : public QObject {
    Q_OBJECT
public:
    WelcomeWindowController(Displays& displays, PermissionsMonitor* permissions, AppLanguage language,
                            FloatingPanels* floating = nullptr, QObject* parent = nullptr);
    ~WelcomeWindowController() override;

    // A new panel at the intro, replacing any panel shown before. Finishing closes the panel, then
    // calls `onFinish`.
    void show(std::function<void()> onFinish);
    void close();

    bool isShowing() const;
    QWidget* panel() const;
    WelcomeView* view() const { return view_; }

private:
    std::unique_ptr<KuvoOnboardingPanelController> panel_;
    QPointer<PermissionsMonitor> permissions_;
    const AppLanguage language_;
    PermissionsMonitor::Watch watch_;
    QPointer<WelcomeView> view_;
};

} // namespace kuvo
