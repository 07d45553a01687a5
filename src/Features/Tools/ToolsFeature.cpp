#include "Features/Tools/ToolsFeature.h"

#include "App/AppContext.h"

namespace kuvo {

ToolsFeature::ToolsFeature(AppContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("tools"), "Tools", QStringLiteral("wrench.and.screwdriver.fill"),
                  "Screenshots (scrolling ones too), copy text from the screen, mute the microphone, lock the keyboard to clean it and hide desktop icons.", true, parent) {}

} // namespace kuvo
