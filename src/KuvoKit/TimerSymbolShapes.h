#pragma once

#include "KuvoKit/SymbolShapes.h"

namespace kuvo::SymbolShapes {

// The countdown's symbols: the stopwatch and the play, pause, restart and stop controls.
void addTimerSymbols(std::map<QString, Shape>& table);

} // namespace kuvo::SymbolShapes
