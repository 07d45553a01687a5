#include "Features/Notch/NotchFeature.h"

#include "Core/FeatureContext.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Support/Text.h"

namespace kuvo {

NotchFeature::NotchFeature(FeatureContext& context, KeepAwakeFeature& keepAwake, SoundFeature& sound,
                           QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("notch"), "Dynamic notch",
                  QStringLiteral("sparkles.rectangle.stack"),
                  "Music, tray, volume and brightness, system notices and AI agents in the notch.", true,
                  parent),
      keepAwake_(keepAwake), sound_(sound), settings_(context.defaults) {}

StatusMenuEntries NotchFeature::timerEntries(const Countdown& countdown) {
    return {StatusMenuEntry::header(T("Timer")),
            StatusMenuEntry::note(QStringLiteral("⏱ ") + countdown.remainingText + QStringLiteral(" · ") +
                                  countdown.phaseText),
            StatusMenuEntry::unavailable(countdown.running ? T("Pause") : T("Resume")),
            StatusMenuEntry::unavailable(T("Stop the timer"))};
}

std::vector<StatusMenuSection> NotchFeature::statusMenuSections() {
    const auto set = countdown();
    if (!set || set->total <= 0) return {};
    return {{StatusMenuSection::Band::session, timerEntries(*set)}};
}

} // namespace kuvo
