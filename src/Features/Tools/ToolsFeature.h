#pragma once

#include "Core/BaseFeature.h"

namespace kuvo {

struct FeatureContext;

// The "tools" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch, and its menu commands are logged.
class ToolsFeature : public BaseFeature {
    Q_OBJECT
public:
    // What its menu block shows.
    struct MenuState {
        bool microphoneMuted = false;
        bool desktopIconsHidden = false;
    };

    explicit ToolsFeature(FeatureContext& context, QObject* parent = nullptr);

    MenuState menuState() const { return {}; }
    // The "Tools" header and its commands, showing `state`.
    StatusMenuEntries menuEntries(const MenuState& state);
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;
    // Its actions in the command bar, titled by `menuState()`; they do nothing until the tools do their work.
    std::vector<Command> commands() override;
};

} // namespace kuvo
