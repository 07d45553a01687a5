#pragma once

#include "KuvoKit/SymbolShapes.h"

namespace kuvo::SymbolShapes {

// The countdown's controls: play, pause, restart and stop.
void addTimerSymbols(std::map<QString, Shape>& table);

} // namespace kuvo::SymbolShapes
