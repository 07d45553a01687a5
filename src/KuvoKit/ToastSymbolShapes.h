#pragma once

#include "KuvoKit/SymbolShapes.h"

namespace kuvo::SymbolShapes {

// The symbols toasts show that the set lacks: desktop icons shown and hidden, the colour picked, the text
// read, the window layouts, a window and a cancelled capture.
void addToastSymbols(std::map<QString, Shape>& table);

} // namespace kuvo::SymbolShapes
