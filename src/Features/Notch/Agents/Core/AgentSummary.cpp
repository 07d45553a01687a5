/*
 * Turns a tool call's JSON input into text for display. summary() has two paths: for approval it
 * takes approvalText() and shortens it with middleCut(); otherwise it picks one value with
 * chosenValue(), masks it, joins its lines, trims it and cuts its end. mark() is a separate pass
 * that decodes text into code points and rewrites those a reader could not see or could mistake.
 * All functions work on their arguments alone and keep no state.
 */
#include "Features/Notch/Agents/Core/AgentSummary.h"

#include "Features/Notch/Agents/Core/Graphemes.h"
#include "Features/Notch/Agents/Core/Redactions.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kuvo::AgentSummary {

namespace {

constexpr std::size_t oneLineLimit = 160;

// A missing key, a value of another type and input that is no object all give nothing, so callers
// can try one key after another without type checks.
std::optional<std::string> stringAt(const nlohmann::json& input, const char* key) {
    if (!input.is_object()) return std::nullopt;
    const auto found = input.find(key);
    if (found == input.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

bool inList(std::string_view tool, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), tool) != names.end();
}

// A tool named here uses its own keys only: "Bash" without a string "command" gives nothing and
// does not reach the scan at the end. That scan serves the other tools, so
// {"b":"x","a":3,"aa":"y"} gives "y".
std::optional<std::string> chosenValue(std::string_view tool, const nlohmann::json& input) {
    if (inList(tool, {"Bash", "BashOutput", "PowerShell"})) return stringAt(input, "command");
    if (inList(tool, {"Edit", "MultiEdit", "Write", "Read", "NotebookEdit"})) {
        auto path = stringAt(input, "file_path");
        if (!path) path = stringAt(input, "notebook_path");
        if (!path) return std::nullopt;
        return shortPath(*path);
    }
    if (tool == "WebFetch") return stringAt(input, "url");
    if (tool == "WebSearch") return stringAt(input, "query");
    if (inList(tool, {"Glob", "Grep"})) return stringAt(input, "pattern");
    if (inList(tool, {"Task", "Agent"})) return stringAt(input, "description");
    if (!input.is_object()) return std::nullopt;
    // The object's keys iterate in ascending byte order.
    for (const auto& [key, value] : input.items())
        if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

// ASCII is left out because Unicode gives the digits, "#" and "*" the emoji property too; a
// variation selector after "1" is therefore escaped by mark().
bool isEmoji(char32_t c) {
    return c >= 0x80 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI);
}

bool isAppMarker(char32_t c) {
    return std::find(appMarkers.begin(), appMarkers.end(), c) != appMarkers.end();
}

// Printable ASCII and the Latin letters up to U+017F; the gaps at 0xD7 and 0xF7 leave out the
// multiplication and division signs. Failing this test sets only the unusual flag and changes no
// text.
bool isPlain(char32_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) ||
           (c >= 0xF8 && c <= 0x17F);
}

void appendScalar(std::string& out, char32_t c) {
    char bytes[4];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(bytes), length, 4, static_cast<UChar32>(c), error);
    if (!error) out.append(bytes, static_cast<std::size_t>(length));
}

// Pads to at least four hex digits: U+200B becomes "⟦U+200B⟧" and U+E0001 becomes "⟦U+E0001⟧".
void appendEscape(std::string& out, char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
    out += "\u27E6U+";
    out += hex;
    out += "\u27E7";
}

std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> result;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for malformed bytes but still moves on, so the loop ends.
        // The replacement character stays visible in mark() and sets unusual.
        result.push_back(c < 0 ? char32_t(0xFFFD) : static_cast<char32_t>(c));
    }
    return result;
}

} // namespace

bool isShellTool(std::string_view tool) {
    return std::find(shellTools.begin(), shellTools.end(), tool) != shellTools.end();
}

std::string jsonText(const nlohmann::json& value) {
    try {
        // The replace handler substitutes U+FFFD for invalid UTF-8, where the default handler
        // would throw.
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        return "<json>";
    }
}

// For a shell tool, {"command":"ls","description":"list","timeout":5} gives {"timeout":5}, a line
// feed, then ls. JSON escapes line feeds inside strings, so the first one in the result always
// separates the options from the command. Other tools show their whole input, description
// included.
std::string approvalText(std::string_view tool, const nlohmann::json& input) {
    if (!isShellTool(tool)) return jsonText(input);
    std::string command;
    nlohmann::json rest = nlohmann::json::object();
    if (input.is_object()) {
        rest = input;
        // A command that is not a string is shown as JSON, since the erase below would otherwise
        // drop it from view.
        if (const auto found = input.find("command"); found != input.end())
            command = found->is_string() ? found->get<std::string>() : jsonText(*found);
        rest.erase("command");
        rest.erase("description");
    }
    return jsonText(rest) + "\n" + command;
}

// The approval text is neither masked nor joined into one line. The truncated flag reports cuts of
// that text only; a shortened one-line summary ends in "…" with the flag false.
Summary summary(std::string_view tool, const nlohmann::json& input, std::size_t maxLength, bool forApproval) {
    if (forApproval) {
        const std::string text = approvalText(tool, input);
        if (Graphemes::longerThan(text, maxLength)) return {middleCut(text, maxLength), true};
        return {text, false};
    }
    const auto value = chosenValue(tool, input);
    if (!value || value->empty()) return {};
    // Masking runs first, on the whole value, before joining and cutting change the text it has to
    // match. Joining precedes trimming, so a final line feed remains as a visible "⏎". The trimmed
    // view points into joined, which must live until the cut has copied it.
    const std::string joined = Graphemes::joinLines(redact(*value));
    std::string text = Graphemes::cutWithEllipsis(Graphemes::trimmed(joined), maxLength);
    if (text.empty()) return {};
    return {std::move(text), false};
}

std::string middleCut(std::string_view text, std::size_t maxLength) {
    if (!Graphemes::longerThan(text, maxLength)) return std::string(text);
    // Three characters go to " … ". With maxLength 10, keep is 7, head 4 and tail 3, so
    // "abcdefghijkl" becomes "abcd … jkl". Limits below 5 still keep one character on each side.
    const std::size_t keep = maxLength >= 5 ? maxLength - 3 : 2;
    const std::size_t head = (keep + 1) / 2;
    const std::size_t tail = keep - head;
    std::string result(text.substr(0, Graphemes::prefixEnd(text, head)));
    result += " \u2026 ";
    result += text.substr(Graphemes::suffixStart(text, tail));
    return result;
}

std::string shortPath(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        // Empty pieces are skipped, so doubled and trailing slashes don't count: "/a/b/c/" becomes
        // "…/b/c". With two pieces or fewer the path is returned unchanged, leading slash
        // included.
        if (end > start) pieces.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (pieces.size() <= 2) return std::string(path);
    std::string result = "\u2026/";
    result += pieces[pieces.size() - 2];
    result += '/';
    result += pieces.back();
    return result;
}

std::string redact(std::string_view text) {
    return Redactions::apply(text);
}

// Covers non-spacing marks as well as blanks and controls, so "e" followed by U+0301 has its
// accent escaped while the single letter "é" passes. The ASCII space is the one space separator
// that isn't invisible.
bool isInvisible(char32_t scalar) {
    const auto c = static_cast<UChar32>(scalar);
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return true;
    switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_PRIVATE_USE_CHAR:
        return true;
    case U_SPACE_SEPARATOR:
        if (scalar != 0x20) return true;
        break;
    default:
        break;
    }
    if (scalar < 0x20 || (scalar >= 0x7F && scalar <= 0xA0)) return true;
    // The explicit values add characters that the categories above don't cover, such as U+2800, a
    // blank pattern that Unicode classes as a symbol.
    for (const char32_t single : {0xAD, 0x34F, 0x61C, 0x2800, 0x3164, 0xFEFF, 0xFFA0})
        if (scalar == single) return true;
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},  {0x200B, 0x200F},
        {0x2028, 0x202F},   {0x205F, 0x206F},   {0xFE00, 0xFE0F},  {0xFFF9, 0xFFFC},
        {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}};
    for (const auto& [low, high] : ranges)
        if (scalar >= low && scalar <= high) return true;
    return false;
}

// Sets hidden when a character was replaced by a marker or an escape, and unusual when one is
// outside isPlain(); hidden never occurs without unusual. With lineBreaks, a line feed sets
// neither. The order of the branches matters: line feed, tab, return and the emoji joiners also
// satisfy isInvisible() and must be handled before it.
Marked mark(std::string_view text, bool lineBreaks) {
    Marked result;
    const std::vector<char32_t> all = scalars(text);
    result.text.reserve(text.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char32_t c = all[i];
        if (!isPlain(c) && !(lineBreaks && c == '\n')) result.unusual = true;
        const char32_t previous = i > 0 ? all[i - 1] : 0;
        if (c == '\n') {
            if (lineBreaks) {
                result.text += "\u23CE\n";
            } else {
                result.text += " \u23CE ";
                result.hidden = true;
            }
        } else if (c == '\t') {
            result.text += "\u21E5";
            result.hidden = true;
        } else if (c == '\r') {
            result.text += "\u240D";
            // Markers already present in the input are escaped next, so a bare "⏎" in the result
            // always stands for a real line feed.
            result.hidden = true;
        } else if (isAppMarker(c)) {
            appendEscape(result.text, c);
            result.hidden = true;
        } else if ((c == 0xFE0E || c == 0xFE0F) && i > 0 && isEmoji(previous)) {
            // A joiner stays only between emoji, with a U+FE0F allowed before it: in U+2764 U+FE0F
            // U+200D U+1F525 the test looks back two places to U+2764. Elsewhere it is escaped, as
            // is a variation selector without an emoji before it.
            appendScalar(result.text, c);
        } else if (c == 0x200D && i + 1 < all.size() && isEmoji(all[i + 1]) && i > 0 &&
                   (isEmoji(previous) || (previous == 0xFE0F && i > 1 && isEmoji(all[i - 2])))) {
            appendScalar(result.text, c);
        } else if (isInvisible(c)) {
            appendEscape(result.text, c);
            result.hidden = true;
        } else {
            appendScalar(result.text, c);
        }
    }
    return result;
}

} // namespace kuvo::AgentSummary
