#include "Features/Windows/SnappingFeature.h"

#include "App/AppContext.h"

namespace kuvo {

SnappingFeature::SnappingFeature(AppContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("snapping"), "Window shortcuts", QStringLiteral("rectangle.split.2x1"),
                  "Places windows in halves, quarters, thirds or full screen with ⌃⌥ + keys, or by dragging them to the edges.", true, parent) {}

} // namespace kuvo
