#pragma once

#include <QString>

namespace kuvo {

namespace SystemText {

// Repairs a name that was encoded as UTF-8 but read back as Mac OS Roman ("Caf√©" for "Café"); any
// other text comes back unchanged.
QString repaired(const QString& text);

} // namespace SystemText

} // namespace kuvo
