#pragma once

#include <QString>

namespace kuvo {

// How a module's own tray icon looks now: its symbol and its tooltip.
struct ModuleItemLook {
    QString symbol;
    QString toolTip;
};

} // namespace kuvo
