#include "Support/SlashEscapedJson.h"

namespace kuvo::SlashEscapedJson {

std::string dump(const nlohmann::ordered_json& value) {
    const std::string plain = value.dump();
    std::string result;
    result.reserve(plain.size());
    // Outside strings compact JSON has no "/", so every one is inside a string.
    for (const char c : plain) {
        if (c == '/') result += '\\';
        result += c;
    }
    return result;
}

} // namespace kuvo::SlashEscapedJson
