#include "Features/Tools/ToolsFeature.h"

#include "Core/FeatureContext.h"
#include "Support/Text.h"

namespace kuvo {

ToolsFeature::ToolsFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("tools"), "Tools",
                  QStringLiteral("wrench.and.screwdriver.fill"),
                  "Screenshots (scrolling ones too), copy text from the screen, mute the microphone, lock "
                  "the keyboard to clean it and hide desktop icons.",
                  true, parent) {}

StatusMenuEntries ToolsFeature::menuEntries(const MenuState& state) {
    return {StatusMenuEntry::header(T("Tools")),
            StatusMenuEntry::unavailable(T("Capture an area…")),
            StatusMenuEntry::unavailable(T("Scrolling capture…")),
            StatusMenuEntry::unavailable(T("Copy text from the screen…")),
            StatusMenuEntry::unavailable(T("Mute the microphone"), state.microphoneMuted),
            StatusMenuEntry::unavailable(T("Lock the keyboard for 30 s (to clean it)")),
            StatusMenuEntry::unavailable(T("Hide desktop icons"), state.desktopIconsHidden)};
}

std::vector<StatusMenuSection> ToolsFeature::statusMenuSections() {
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::commands, menuEntries(menuState())}};
}

StatusMenuEntries ToolsFeature::ownStatusMenu() {
    StatusMenuEntries entries{StatusMenuEntry::separator()};
    for (StatusMenuEntry& entry : menuEntries(menuState()))
        entries.push_back(std::move(entry));
    return entries;
}

} // namespace kuvo
