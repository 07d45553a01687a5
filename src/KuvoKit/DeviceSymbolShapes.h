#pragma once

#include "KuvoKit/SymbolShapes.h"

namespace kuvo::SymbolShapes {

// The symbols of headphones, their buds and cases, and of the system notices (network, VPN, power and
// input devices), added to the set.
void addDeviceSymbols(std::map<QString, Shape>& table);

} // namespace kuvo::SymbolShapes
