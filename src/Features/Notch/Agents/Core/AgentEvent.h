#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kuvo {

enum class AgentDecision { allow, deny, ask };

std::string_view decisionName(AgentDecision decision);
std::optional<AgentDecision> decisionFromName(std::string_view name);

// One hook call of the coding agent, as the hook writes it into the inbox.
struct AgentEvent {
    std::string id;
    std::string kind;
    std::string session;
    std::string cwd;
    std::optional<std::string> tool;
    std::optional<std::string> detail;
    std::optional<std::string> message;
    int32_t pid = 0;
    std::vector<int32_t> ancestors;
    double time = 0; // seconds since 1970
    std::optional<bool> truncated;

    bool operator==(const AgentEvent&) const = default;

    bool isPermissionRequest() const { return kind == "PermissionRequest"; }

    static std::optional<AgentEvent> from(const nlohmann::json& hookInput, int32_t pid,
                                          const std::vector<int32_t>& ancestors, double now);
    std::string digest() const;

    // Compact JSON in field order, "/" escaped; throws nothing.
    std::optional<std::string> encoded() const;
    // Strict: the seven always-written keys must be present and every key correctly typed.
    static std::optional<AgentEvent> decode(std::string_view bytes);

    // "<milliseconds>-<id>.json"
    std::string fileName() const;
};

struct AgentAnswer {
    AgentDecision decision = AgentDecision::ask;

    // The hook's standard-output line for allow and deny; nothing for ask.
    std::optional<std::string> hookOutput() const;
    std::string encoded() const;
};

namespace AgentJson {
// Compact JSON of an ordered value with every "/" written as "\/"; nothing when the value holds text
// that is not UTF-8.
std::optional<std::string> write(const nlohmann::ordered_json& value);
} // namespace AgentJson

} // namespace kuvo
