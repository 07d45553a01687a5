#include "Features/Windows/SnappingFeature.h"

#include "Core/FeatureContext.h"
#include "Support/ShortcutStore.h"
#include "Support/Text.h"

#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcSnapping, "com.kelvorand.kuvo.control.snapping")

namespace {
const QString kUndoLayoutKey = QStringLiteral("layouts.undo");

// A command whose work has not arrived yet: choosing it is only logged.
StatusMenuEntry pending(const QString& title, const char* command) {
    return StatusMenuEntry::command(
        title, [command] { qCInfo(lcSnapping) << "orden del menú sin módulo todavía:" << command; });
}
} // namespace

SnappingFeature::SnappingFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("snapping"), "Window shortcuts",
                  QStringLiteral("rectangle.split.2x1"),
                  "Places windows in halves, quarters, thirds or full screen with Ctrl+Alt and a key, or by "
                  "dragging them to the edges.",
                  true, parent),
      shortcuts_(context.shortcuts) {}

SnappingFeature::MenuState SnappingFeature::menuState() const {
    MenuState state;
    for (const ShortcutBinding& binding : shortcuts_.catalogue()) {
        if (binding.key != kUndoLayoutKey) continue;
        if (const auto shortcut = shortcuts_.shortcut(binding))
            state.undoLayoutShortcut = shortcut->display();
    }
    return state;
}

StatusMenuEntries SnappingFeature::menuEntries(const MenuState& state) {
    StatusMenuEntries layouts;
    for (const auto& layout : state.layouts)
        layouts.push_back(
            pending(layout.shortcut ? layout.name + QStringLiteral("   ") + *layout.shortcut : layout.name,
                    "applyLayout"));
    if (!state.layouts.empty()) layouts.push_back(StatusMenuEntry::separator());
    if (state.canUndoLayout) {
        // The undo slot can be rebound: show the shortcut in force, as the layouts above do.
        QString title = T("Undo the last layout");
        if (state.undoLayoutShortcut) title += QStringLiteral("   ") + *state.undoLayoutShortcut;
        layouts.push_back(pending(title, "undoLayout"));
    }
    layouts.push_back(pending(T("Save the current layout…"), "saveLayoutPrompt"));
    return {StatusMenuEntry::submenu(T("Window layouts"), std::move(layouts))};
}

std::vector<StatusMenuSection> SnappingFeature::statusMenuSections() {
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::arrangement, menuEntries(menuState())}};
}

StatusMenuEntries SnappingFeature::ownStatusMenu() {
    StatusMenuEntries entries{StatusMenuEntry::separator()};
    for (StatusMenuEntry& entry : menuEntries(menuState()))
        entries.push_back(std::move(entry));
    return entries;
}

} // namespace kuvo
