#include "Features/Notch/NotchFeature.h"

#include "App/AppContext.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Sound/SoundFeature.h"

namespace kuvo {

NotchFeature::NotchFeature(AppContext& context, KeepAwakeFeature& keepAwake, SoundFeature& sound, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("notch"), "Dynamic notch", QStringLiteral("sparkles.rectangle.stack"),
                  "Music, tray, volume and brightness, system notices and AI agents in the notch.", true, parent), keepAwake_(keepAwake), sound_(sound) {}

} // namespace kuvo
