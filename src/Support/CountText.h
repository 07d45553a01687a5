#pragma once

#include "Support/Text.h"

#include <cstdint>

namespace kuvo {

// A text about `count` things: the catalogue's form of `text` for one when `count` is 1, else its form for
// any other count, in the interface's language (English too); a key without plural forms reads as T does.
QString T(const LocalizedText& text, std::int64_t count);

// The same in key form with its values, the count among them where the text shows it:
// Tn(n, "%@ items in the history", n).
template <class... Values> QString Tn(std::int64_t count, const char* keyForm, const Values&... values) {
    return T(LocalizedText::withTemplate(QString::fromUtf8(keyForm), {detail::textOf(values)...}), count);
}

} // namespace kuvo
