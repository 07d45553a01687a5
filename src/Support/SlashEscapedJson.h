#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kuvo {

// The JSON writer for formats whose first writer escaped every "/" as "\/" (compact, keys in their
// insertion order). Readers take either form; writing the same bytes keeps stored values comparable.
namespace SlashEscapedJson {
std::string dump(const nlohmann::ordered_json& value);
} // namespace SlashEscapedJson

} // namespace kuvo
