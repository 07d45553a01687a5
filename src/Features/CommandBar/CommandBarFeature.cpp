#include "Features/CommandBar/CommandBarFeature.h"

#include "Core/FeatureContext.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"

namespace kuvo {

CommandBarFeature::CommandBarFeature(FeatureContext& context, KeepAwakeFeature& keepAwake,
                                     ToolsFeature& tools, ClipboardFeature& clipboard, SoundFeature& sound,
                                     QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("commandbar"), "Command bar", QStringLiteral("command"),
                  "Alt+Space and type: any Kuvo Control feature and any app, without remembering shortcuts.",
                  false, parent),
      keepAwake_(keepAwake), tools_(tools), clipboard_(clipboard), sound_(sound) {}

} // namespace kuvo
