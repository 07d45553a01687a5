#pragma once

#include "Core/BaseFeature.h"

namespace kuvo {

struct FeatureContext;

// The "switcher" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch.
class WindowSwitcherFeature : public BaseFeature {
    Q_OBJECT
public:
    explicit WindowSwitcherFeature(FeatureContext& context, QObject* parent = nullptr);
    bool needsAccessibility() const override { return true; }
};

} // namespace kuvo
