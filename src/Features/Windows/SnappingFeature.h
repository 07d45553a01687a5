#pragma once

#include "App/BaseFeature.h"

namespace kuvo {

struct AppContext;

// The "snapping" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch.
class SnappingFeature : public BaseFeature {
    Q_OBJECT
public:
    explicit SnappingFeature(AppContext& context, QObject* parent = nullptr);
    bool needsAccessibility() const override { return true; }
};

} // namespace kuvo
