#include "Features/KeepAwake/KeepAwakeFeature.h"

#include "App/AppContext.h"

namespace kuvo {

KeepAwakeFeature::KeepAwakeFeature(AppContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("keepawake"), "Keep awake", QStringLiteral("cup.and.saucer.fill"),
                  "Keeps your Mac awake. Indefinitely or with a timer.", true, parent) {}

void KeepAwakeFeature::deactivate(KeepAwakeEndReason) {}

void KeepAwakeFeature::stop() { deactivate(KeepAwakeEndReason::moduleOff); }

} // namespace kuvo
