#pragma once

#include "Features/WindowSwitcher/SwitcherWindow.h"

#include <cstdint>
#include <vector>

namespace kuvo {

class Applications;
class Windows;

// Lists the standard windows of the regular applications other than this process: the windows on screen
// first, front to back, then the others that are not minimised, then the minimised ones, each group after
// the first by application name. Holds no state; each call reads a fresh list.
namespace WindowEnumerator {

// A window that offers no icon of its own takes its application's icon from the icon theme when
// `applications` knows its desktop entry.
std::vector<SwitcherWindow> windows(const Windows& source, bool includeMinimized, std::int64_t ownPid,
                                    const Applications* applications = nullptr);

} // namespace WindowEnumerator

} // namespace kuvo
