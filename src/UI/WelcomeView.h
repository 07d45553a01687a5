#pragma once

#include "Support/AppLanguage.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QVariantAnimation;

namespace kuvo {

class KuvoPermissionRow;
class PermissionsMonitor;

// The two-step introduction inside the onboarding chrome: the name, tagline and icon with "Next" and
// "Skip", then the Accessibility and Screen Recording rows with "Back" and "Get Started". The rows follow
// the permissions monitor's published grants.
class WelcomeView : public QWidget {
    Q_OBJECT
public:
    enum class Step { intro, permissions };

    static constexpr QSize panelSize{380, 245};

    // Without a monitor both rows read granted.
    WelcomeView(PermissionsMonitor* permissions, Step step, AppLanguage language,
                std::function<void()> onFinish, QWidget* parent = nullptr);

    Step step() const { return step_; }
    void setStep(Step step);

    // The buttons of the step shown: primary ("Next", "Get Started") and the other ("Skip", "Back").
    QAbstractButton* primaryButton() const { return primary_; }
    QAbstractButton* secondaryButton() const { return secondary_; }
    KuvoPermissionRow* accessibilityRow() const { return accessibilityRow_; }
    KuvoPermissionRow* screenRecordingRow() const { return screenRecordingRow_; }

    // The intro's own button texts, by interface language.
    static QString nextText(AppLanguage language);
    static QString skipText(AppLanguage language);
    static QString backText(AppLanguage language);
    static QString getStartedText(AppLanguage language);

private:
    void build();
    void finish();
    QWidget* buildIntro();
    QWidget* buildPermissions();

    QPointer<PermissionsMonitor> permissions_;
    Step step_;
    const AppLanguage language_;
    std::function<void()> onFinish_;
    bool finished_ = false;
    QWidget* page_ = nullptr;
    QAbstractButton* primary_ = nullptr;
    QAbstractButton* secondary_ = nullptr;
    KuvoPermissionRow* accessibilityRow_ = nullptr;
    KuvoPermissionRow* screenRecordingRow_ = nullptr;
    QVariantAnimation* fade_;
};

} // namespace kuvo
