#pragma once

#include "KuvoKit/SymbolShapes.h"

namespace kuvo::SymbolShapes {

// The symbols the notch's control bar, tabs and cards show that the rest of the set lacks.
void addNotchSymbols(std::map<QString, Shape>& table);

} // namespace kuvo::SymbolShapes
