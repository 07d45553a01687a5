#include "UI/WelcomeFlow.h"

#include "UI/WelcomeWindowController.h"

namespace kuvo::WelcomeFlow {

void review(Defaults& defaults, WelcomeWindowController& welcome, std::function<void()> onFinish) {
    defaults.remove(QString::fromUtf8(didFinishOnboarding.key));
    // A registered default may still read true; then the flow stays put.
    if (defaults.value(didFinishOnboarding)) return;
    defaults.setValue(didFinishOnboarding, true);
    welcome.show(std::move(onFinish));
}

} // namespace kuvo::WelcomeFlow
