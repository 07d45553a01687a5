#pragma once

#include <array>

namespace kuvo {

class Defaults;

// Settings left behind by a module that no longer exists; removed at every launch.
namespace RetiredMenuBarHider {
inline constexpr std::array<const char*, 10> leftoverKeys{
    "feature.menubar.enabled",
    "menubar.collapsed",
    "menubar.autoHide",
    "menubar.autoHideDelay",
    "menubar.debugTuck",
    "shortcut.menuBar.toggle",
    "NSStatusItem Preferred Position com.kelvorand.kuvo.control.menubar.separator",
    "NSStatusItem Preferred Position com.kelvorand.kuvo.control.menubar.expander",
    "NSStatusItem Visible com.kelvorand.kuvo.control.menubar.separator",
    "NSStatusItem Visible com.kelvorand.kuvo.control.menubar.expander",
};
void cleanUp(Defaults& defaults);
} // namespace RetiredMenuBarHider

} // namespace kuvo
