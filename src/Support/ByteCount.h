#pragma once

#include <QString>

namespace kuvo {

// File sizes as the interface shows them: decimal units (1 KB = 1,000 bytes), whole kilobytes, one decimal
// for megabytes and two from gigabytes, trailing zeros dropped; a comma for the decimals in Portuguese and
// Spanish.
namespace ByteCount {
QString fileStyle(qint64 bytes, bool decimalComma);
// In the interface language.
QString fileStyle(qint64 bytes);
} // namespace ByteCount

} // namespace kuvo
