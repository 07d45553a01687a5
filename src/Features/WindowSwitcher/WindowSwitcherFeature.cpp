#include "Features/WindowSwitcher/WindowSwitcherFeature.h"

#include "Core/FeatureContext.h"

namespace kuvo {

WindowSwitcherFeature::WindowSwitcherFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("switcher"), "Super+Tab by windows",
                  QStringLiteral("rectangle.on.rectangle"),
                  "Press Super+Tab and see every window, not just apps. Type to search.", true, parent) {}

} // namespace kuvo
