#include "Features/Windows/SnappingFeature.h"

#include "Core/FeatureContext.h"
#include "Support/ShortcutStore.h"
#include "Support/Text.h"

namespace kuvo {

namespace {
const QString kUndoLayoutKey = QStringLiteral("layouts.undo");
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
        layouts.push_back(StatusMenuEntry::unavailable(
            layout.shortcut ? layout.name + QStringLiteral("   ") + *layout.shortcut : layout.name));
    if (!state.layouts.empty()) layouts.push_back(StatusMenuEntry::separator());
    if (state.canUndoLayout) {
        // The undo slot can be rebound: show the shortcut in force, as the layouts above do.
        QString title = T("Undo the last layout");
        if (state.undoLayoutShortcut) title += QStringLiteral("   ") + *state.undoLayoutShortcut;
        layouts.push_back(StatusMenuEntry::unavailable(title));
    }
    layouts.push_back(StatusMenuEntry::unavailable(T("Save the current layout…")));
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
