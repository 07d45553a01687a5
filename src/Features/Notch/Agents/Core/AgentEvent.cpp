/*
 * Turns a hook's JSON input into an AgentEvent, moves that event between processes as JSON, and
 * formats the answer for the hook's output. AgentEvent::from is lenient about its input and
 * shortens and redacts text, while decode is strict and accepts only what encoded would write,
 * apart from extra keys and explicit nulls or false. The digest ties an answer to the exact
 * request and is computed from the event's fields, not from its JSON, so it survives the round
 * trip. AgentJson::write serves both the event file and the socket messages.
 */
#include "Features/Notch/Agents/Core/AgentEvent.h"

#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Features/Notch/Agents/Core/AgentSummary.h"
#include "Features/Notch/Agents/Core/Graphemes.h"
#include "Features/Notch/Agents/Core/Sha256.h"

#include <cmath>
#include <limits>

namespace kuvo {

namespace {

// Permission requests get the longer limit for their detail; other events, and the message of any
// event, use the one-line limit.
constexpr std::size_t approvalLimit = 4000;
constexpr std::size_t oneLineLimit = 160;

// Lenient lookup for hook input: a missing key and a value of another type look the same to the
// caller.
std::optional<std::string> stringValue(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Writes the byte length before the text, so neighbouring fields cannot run into each other: "ab"
// and "c" give "2:ab1:c", "a" and "bc" give "1:a2:bc".
void piece(std::string& out, std::string_view text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

std::optional<int32_t> int32Value(const nlohmann::json& value) {
    // Unsigned values come first because the library also reports them as integers, and reading a
    // very large one as int64_t would wrap: 18446744073709551615 would turn into -1 and pass the
    // range check below.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > uint64_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(number);
    }
    // Numbers with a fraction or exponent land here too, so 12.0 is refused.
    return std::nullopt;
}

// Absent and null are the same; any other type than text fails the whole decode.
bool optionalString(const nlohmann::json& object, const char* key, std::optional<std::string>& out) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return true;
    if (!found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

// Unlike optionalString, null counts as missing here and fails.
bool requiredString(const nlohmann::json& object, const char* key, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

} // namespace

std::string_view decisionName(AgentDecision decision) {
    switch (decision) {
    case AgentDecision::allow:
        return "allow";
    case AgentDecision::deny:
        return "deny";
    case AgentDecision::ask:
        // Leaves the switch for the shared return, so a value outside the enum also reads as
        // "ask", which grants nothing.
        break;
    }
    return "ask";
}

std::optional<AgentDecision> decisionFromName(std::string_view name) {
    if (name == "allow") return AgentDecision::allow;
    if (name == "deny") return AgentDecision::deny;
    if (name == "ask") return AgentDecision::ask;
    return std::nullopt;
}

// Only an object with a text "hook_event_name" is needed; other gaps get defaults, such as "?" for
// the session and an empty folder.
std::optional<AgentEvent> AgentEvent::from(const nlohmann::json& hookInput, int32_t pid,
                                           const std::vector<int32_t>& ancestors, double now) {
    if (!hookInput.is_object()) return std::nullopt;
    AgentEvent event;
    const auto kind = stringValue(hookInput, "hook_event_name");
    if (!kind) return std::nullopt;
    event.kind = *kind;
    event.tool = stringValue(hookInput, "tool_name");
    // Static so that the reference below always has an object to point to when the input has no
    // usable "tool_input".
    static const nlohmann::json emptyObject = nlohmann::json::object();
    const auto inputIt = hookInput.find("tool_input");
    const nlohmann::json& input = inputIt != hookInput.end() && inputIt->is_object() ? *inputIt : emptyObject;
    const bool permission = event.isPermissionRequest();
    bool cut = false;
    if (event.tool) {
        auto summary =
            AgentSummary::summary(*event.tool, input, permission ? approvalLimit : oneLineLimit, permission);
        event.detail = std::move(summary.text);
        cut = summary.truncated;
    }
    // A fresh id for each call: the same hook input twice gives two events with different digests.
    event.id = AgentPaths::newUUID();
    event.session = stringValue(hookInput, "session_id").value_or("?");
    event.cwd = stringValue(hookInput, "cwd").value_or("");
    if (const auto message = stringValue(hookInput, "message")) {
        // Redaction sees the whole message before lines are joined and the end is cut off, so it
        // does not have to recognise text that was split by the cut.
        const std::string joined = Graphemes::joinLines(AgentSummary::redact(*message));
        event.message = Graphemes::cutWithEllipsis(Graphemes::trimmed(joined), oneLineLimit);
    }
    event.pid = pid;
    event.ancestors = ancestors;
    event.time = now;
    // Left empty rather than false in other cases. Equality tells the two apart, and encoded
    // writes the key only for true.
    if (permission && cut) event.truncated = true;
    return event;
}

// Covers what the user is asked to decide on, including whether the detail was cut; message, pid,
// ancestors and time are left out. The text starts "13:kuvo-agent-v1", and an absent tool counts
// the same as an empty one ("0:"). Adding, dropping or reordering a piece changes every digest, so
// both ends of the channel have to run the same sequence.
std::string AgentEvent::digest() const {
    std::string text;
    piece(text, "kuvo-agent-v1");
    piece(text, id);
    piece(text, kind);
    piece(text, session);
    piece(text, cwd);
    piece(text, tool.value_or(""));
    piece(text, detail.value_or(""));
    piece(text, truncated.value_or(false) ? "1" : "0");
    return Sha256::hex(text);
}

// Gives nothing when a field is not UTF-8. A time that is not finite would be written as null,
// which decode refuses.
std::optional<std::string> AgentEvent::encoded() const {
    nlohmann::ordered_json json;
    json["id"] = id;
    json["kind"] = kind;
    json["session"] = session;
    json["cwd"] = cwd;
    if (tool) json["tool"] = *tool;
    if (detail) json["detail"] = *detail;
    if (message) json["message"] = *message;
    json["pid"] = pid;
    json["ancestors"] = ancestors;
    json["time"] = time;
    if (truncated.value_or(false)) json["truncated"] = true;
    return AgentJson::write(json);
}

std::optional<AgentEvent> AgentEvent::decode(std::string_view bytes) {
    const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    AgentEvent event;
    if (!requiredString(json, "id", event.id) || !requiredString(json, "kind", event.kind) ||
        !requiredString(json, "session", event.session) || !requiredString(json, "cwd", event.cwd))
        return std::nullopt;
    if (!optionalString(json, "tool", event.tool) || !optionalString(json, "detail", event.detail) ||
        !optionalString(json, "message", event.message))
        return std::nullopt;
    const auto pid = json.find("pid");
    if (pid == json.end()) return std::nullopt;
    const auto pidValue = int32Value(*pid);
    if (!pidValue) return std::nullopt;
    event.pid = *pidValue;
    const auto ancestors = json.find("ancestors");
    if (ancestors == json.end() || !ancestors->is_array()) return std::nullopt;
    for (const auto& entry : *ancestors) {
        // A single bad entry rejects the whole event instead of shortening the list.
        const auto value = int32Value(entry);
        if (!value) return std::nullopt;
        event.ancestors.push_back(*value);
    }
    const auto time = json.find("time");
    if (time == json.end() || !time->is_number()) return std::nullopt;
    event.time = time->get<double>();
    // fileName converts the time to an integer, and infinity or NaN has no integer value.
    if (!std::isfinite(event.time)) return std::nullopt;
    if (const auto truncated = json.find("truncated"); truncated != json.end() && !truncated->is_null()) {
        if (!truncated->is_boolean()) return std::nullopt;
        event.truncated = truncated->get<bool>();
    }
    return event;
}

// A time of 1700000000.5 gives "1700000000500-<id>.json". Names with equally long numbers sort by
// time as plain text, and the id separates events of the same millisecond.
std::string AgentEvent::fileName() const {
    const auto milliseconds = static_cast<long long>(std::floor(time * 1000.0));
    return std::to_string(milliseconds) + "-" + id + ".json";
}

std::optional<std::string> AgentAnswer::hookOutput() const {
    // With "ask" the hook has no decision to print.
    if (decision == AgentDecision::ask) return std::nullopt;
    // Keys sorted at every level: "decision" before "hookEventName", "behavior" before "message".
    nlohmann::json inner = {{"behavior", decisionName(decision)}};
    if (decision == AgentDecision::deny) inner["message"] = "Negado no notch do Kuvo Control.";
    // For allow the result is
    // {"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}}.
    const nlohmann::json output = {
        {"hookSpecificOutput", {{"hookEventName", "PermissionRequest"}, {"decision", inner}}}};
    try {
        return output.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Unlike hookOutput, this also has a form for ask: {"decision":"ask"}.
std::string AgentAnswer::encoded() const {
    return nlohmann::json{{"decision", decisionName(decision)}}.dump();
}

namespace AgentJson {

std::optional<std::string> write(const nlohmann::ordered_json& value) {
    std::string text;
    try {
        // Throws when a string is not valid UTF-8, which becomes an empty result here.
        text = value.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    // A "/" can only stand inside a string in JSON text, so every one of them is escaped.
    std::string escaped;
    escaped.reserve(text.size() + 16);
    // Going byte by byte is enough: in UTF-8 the byte of "/" never occurs inside a longer
    // character. "/tmp" comes out as "\/tmp", which parsers read back as "/tmp".
    for (const char c : text) {
        if (c == '/') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace AgentJson

} // namespace kuvo
