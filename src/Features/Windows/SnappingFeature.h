#pragma once

#include "Core/BaseFeature.h"

#include <optional>

namespace kuvo {

struct FeatureContext;
class ShortcutStore;

// The "snapping" module. Its work arrives with its own feature; until then starting and stopping it
// change nothing but its switch, and its menu commands are logged.
class SnappingFeature : public BaseFeature {
    Q_OBJECT
public:
    // What its menu block shows.
    struct MenuState {
        struct Layout {
            QString name;
            std::optional<QString> shortcut; // display text of its slot's shortcut in force
        };
        std::vector<Layout> layouts;
        bool canUndoLayout = false;
        std::optional<QString> undoLayoutShortcut;
    };

    explicit SnappingFeature(FeatureContext& context, QObject* parent = nullptr);
    bool needsAccessibility() const override { return true; }

    // No layouts yet; the undo entry's shortcut is the one in force, whoever declared it.
    MenuState menuState() const;
    // The "Window layouts" submenu, showing `state`.
    StatusMenuEntries menuEntries(const MenuState& state);
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;

private:
    ShortcutStore& shortcuts_;
};

} // namespace kuvo
