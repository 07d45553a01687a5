#include "Features/Clipboard/ClipboardFeature.h"

#include "App/AppContext.h"

namespace kuvo {

ClipboardFeature::ClipboardFeature(AppContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("clipboard"), "Clipboard history", QStringLiteral("doc.on.clipboard"),
                  "Saves what you copy (text, images and files) and pastes it whenever you want with ⇧⌘V.", true, parent) {}

void ClipboardFeature::finishWrites(double) {}

void ClipboardFeature::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Q_EMIT pausedChanged(paused);
}

} // namespace kuvo
