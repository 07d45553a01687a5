#include "Features/Tools/ToolsFeature.h"

#include "Core/FeatureContext.h"
#include "Support/Text.h"

#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcTools, "com.kelvorand.kuvo.control.tools")

namespace {
// A command whose work has not arrived yet: choosing it is only logged.
StatusMenuEntry pending(const QString& title, const char* command, std::optional<bool> checked = {}) {
    StatusMenuEntry entry = StatusMenuEntry::command(
        title, [command] { qCInfo(lcTools) << "orden del menú sin módulo todavía:" << command; });
    entry.checked = checked;
    return entry;
}
} // namespace

ToolsFeature::ToolsFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("tools"), "Tools",
                  QStringLiteral("wrench.and.screwdriver.fill"),
                  "Screenshots (scrolling ones too), copy text from the screen, mute the microphone, lock "
                  "the keyboard to clean it and hide desktop icons.",
                  true, parent) {}

StatusMenuEntries ToolsFeature::menuEntries(const MenuState& state) {
    return {StatusMenuEntry::header(T("Tools")),
            pending(T("Capture an area…"), "captureArea"),
            pending(T("Scrolling capture…"), "captureScrolling"),
            pending(T("Copy text from the screen…"), "captureText"),
            pending(T("Mute the microphone"), "toggleMicrophone", state.microphoneMuted),
            pending(T("Lock the keyboard for 30 s (to clean it)"), "lockKeyboard"),
            pending(T("Hide desktop icons"), "toggleDesktopIcons", state.desktopIconsHidden)};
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
