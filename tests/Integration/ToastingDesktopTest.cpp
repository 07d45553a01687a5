/*
 * Prepares a test by fixing the language to English and collecting toast texts in a list instead
 * of showing them, and lifts the language override afterwards.
 */
#include "Integration/ToastingDesktopTest.h"

#include "Support/Localization.h"
#include "Support/Toast.h"

namespace kuvo::desktop {

void ToastingDesktopTest::SetUp() {
    Localization::setCurrentForTesting(AppLanguage::english);
    test.defaults.set(QString::fromUtf8(Toast::styleKey), 1);
    test.toast.setNotchPresenter([this](const QString& text, const QString&, double, auto) {
        toasts << text;
        return true;
    });
}

void ToastingDesktopTest::TearDown() {
    Localization::setCurrentForTesting(std::nullopt);
}

} // namespace kuvo::desktop
