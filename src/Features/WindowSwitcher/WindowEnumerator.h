#pragma once

#include "Features/WindowSwitcher/SwitcherWindow.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace kuvo {

class Applications;
class Windows;

// Lists the standard windows of the regular applications other than this process: the windows on screen
// first, front to back, then the others that are not minimised, then the minimised ones, each group after
// the first by application name. Holds no state; each call reads a fresh list.
namespace WindowEnumerator {

// A window that offers no icon of its own names its application's icon in `iconName` when
// `applications` knows its desktop entry; the picture itself is `themeIcon`'s work, done once the list is
// on screen, since the icon theme reads the disk.
std::vector<SwitcherWindow> windows(const Windows& source, bool includeMinimized, std::int64_t ownPid,
                                    const Applications* applications = nullptr);

// A desktop entry's Icon=: a file path or a name in the icon theme, at most 64 points a side; null when
// neither gives a picture.
QImage themeIcon(const QString& iconName);

} // namespace WindowEnumerator

} // namespace kuvo
