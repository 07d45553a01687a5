#pragma once

#include <string>
#include <string_view>

namespace kuvo::Redactions {

// Masks secrets with the twelve patterns, compiled once per process. Group 1 of each pattern is kept,
// group 2 is the secret. A value is left alone when it reads as a path, a URL or a whole mail address.
std::string apply(std::string_view text);

// True when the whole value has the shape name@host.domain.
bool isAddress(std::string_view value);

} // namespace kuvo::Redactions
