#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kuvo::AgentSummary {

// Tool calls of the coding agent as the notch shows them: a one-line summary for rows and notices, the
// exact approval text for the permission card, secret masking, and marking of characters that could
// make a command look like something else.

inline constexpr std::array<std::string_view, 2> shellTools = {"Bash", "PowerShell"};
inline constexpr std::string_view mask = "\u2022\u2022\u2022\u2022";
inline constexpr std::array<char32_t, 5> appMarkers = {0x23CE, 0x21E5, 0x240D, 0x27E6, 0x27E7};

bool isShellTool(std::string_view tool);

struct Summary {
    std::optional<std::string> text;
    bool truncated = false;
};

Summary summary(std::string_view tool, const nlohmann::json& input, std::size_t maxLength, bool forApproval);
std::string approvalText(std::string_view tool, const nlohmann::json& input);
std::string redact(std::string_view text);
std::string middleCut(std::string_view text, std::size_t maxLength);
std::string shortPath(std::string_view path);

struct Marked {
    std::string text;
    bool hidden = false;
    bool unusual = false;
};

Marked mark(std::string_view text, bool lineBreaks);
bool isInvisible(char32_t scalar);

// Compact JSON with sorted keys and unescaped slashes; a bare value is allowed.
std::string jsonText(const nlohmann::json& value);

} // namespace kuvo::AgentSummary
