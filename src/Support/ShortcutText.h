#pragma once

#include "Platform/Shortcut.h"

#include <QString>

namespace kuvo {

// A shortcut as the interface shows it: the Linux key names, those a keyboard of the interface's language
// labels otherwise in that language ("Alt+Espacio"), so a shortcut box, its note and the blurbs agree.
QString shortcutText(const Shortcut& shortcut);

} // namespace kuvo
