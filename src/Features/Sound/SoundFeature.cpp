#include "Features/Sound/SoundFeature.h"

#include "App/AppContext.h"

namespace kuvo {

SoundFeature::SoundFeature(AppContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("sound"), "Sound", QStringLiteral("speaker.wave.3.fill"),
                  "A different volume for every app, instant switching of speakers or microphone, balance and mute per device, and a shortcut to cycle the output.", true, parent) {}

} // namespace kuvo
