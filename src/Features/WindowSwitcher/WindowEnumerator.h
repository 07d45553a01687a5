#pragma once

#include "Features/WindowSwitcher/SwitcherWindow.h"

#include <cstdint>
#include <vector>

namespace kuvo {

class Windows;

// Lists the standard windows of the regular applications other than this process: the windows on screen
// first, front to back, then the others that are not minimised, then the minimised ones, each group after
// the first by application name. Holds no state; each call reads a fresh list.
namespace WindowEnumerator {

std::vector<SwitcherWindow> windows(const Windows& source, bool includeMinimized, std::int64_t ownPid);

} // namespace WindowEnumerator

} // namespace kuvo
