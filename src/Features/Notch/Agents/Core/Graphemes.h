#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kuvo::Graphemes {

// Lengths and cuts of agent texts count user-perceived characters (extended grapheme clusters) of
// UTF-8 text. Walks stop as soon as the answer is known, so megabyte inputs cost only what is needed.

std::size_t count(std::string_view text);
bool longerThan(std::string_view text, std::size_t limit);
// Byte offset just past the first n characters (the whole text when it has fewer).
std::size_t prefixEnd(std::string_view text, std::size_t n);
// Byte offset where the last n characters begin (0 when it has fewer).
std::size_t suffixStart(std::string_view text, std::size_t n);
// The text when it has at most limit characters, else its first limit - 1 characters and "…".
std::string cutWithEllipsis(std::string_view text, std::size_t limit);
// Drops Unicode white space (line breaks included) from both ends.
std::string_view trimmed(std::string_view text);
// Every line feed becomes " ⏎ ".
std::string joinLines(std::string_view text);

} // namespace kuvo::Graphemes
