#pragma once

#include "Support/LocalizedText.h"

#include <QString>
#include <concepts>
#include <optional>

namespace kuvo {

// The one lookup of user-visible texts: the key (the template, or `key` when given) is looked up in the
// catalogue of the interface language and the translation, or the English template, is filled in.
// Callable from any thread.
QString T(const LocalizedText& text, const std::optional<QString>& key = std::nullopt);

// While set, every key that a translated interface looks up and its catalogue lacks is added to `missed`
// (none: no longer). For the tests that check every shown text has its three languages.
void setMissedTextsForTesting(QStringList* missed);

// A plain English text (no inserted values): T("Boost above 100%").
inline QString T(const char* literal) {
    return T(LocalizedText::literal(QString::fromUtf8(literal)));
}

namespace detail {
inline QString textOf(const QString& value) {
    return value;
}
inline QString textOf(const char* value) {
    return QString::fromUtf8(value);
}
template <std::integral I> QString textOf(I value) {
    return QString::number(value);
}
template <std::floating_point F> QString textOf(F value) {
    return QString::number(value);
}
} // namespace detail

// A text with inserted values, written in key form: T("Active · %@ left", remaining).
template <class First, class... Rest>
QString T(const char* keyForm, const First& first, const Rest&... rest) {
    return T(LocalizedText::withTemplate(QString::fromUtf8(keyForm),
                                         {detail::textOf(first), detail::textOf(rest)...}));
}

} // namespace kuvo
