#include "Features/Notch/Agents/Core/Redactions.h"

#include "Features/Notch/Agents/Core/AgentSummary.h"

#include <memory>
#include <utility>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace kuvo::Redactions {

namespace {

struct Pattern {
    const char* source;
    bool caseless;
};

// The set of header and option values: letters, digits, the at sign and . _ ~ + / = : % -
#define KUVO_SECRET_SET "[A-Za-z0-9@._~+/=:%-]"

constexpr Pattern patterns[] = {
    {R"((\bbearer\s+)([A-Za-z0-9._~+/=-]{8,}))", true},
    {R"((authorization:\s*basic\s+)([A-Za-z0-9+/=]{6,}))", true},
    {R"(((?<![\w-])(?:x-api-key|x-auth-token|api-key|private-token):\s*)()" KUVO_SECRET_SET R"({6,}))", true},
    {R"(((?<![\w-])--?(?:password|passwd|pass|token|secret|api-key|apikey|auth-token|access-token|client-secret)(?:=|\s+))()" KUVO_SECRET_SET
     R"({4,}))",
     true},
    {R"(((?:^|\s|[?&;'"])(?:[A-Za-z_]*_)?(?:token|secret|password|passwd|pwd|apikey|api_key)=)()" KUVO_SECRET_SET
     R"({4,}))",
     true},
    {R"((://[^/:@\s]+:)([^/@\s]{3,})(?=@))", false},
    {R"((\bsk-ant-(?:api03-|admin01-|oat01-|sid01-)?)([A-Za-z0-9_-]{16,}))", false},
    {R"((\bgh[pousr]_)([A-Za-z0-9]{20,}))", false},
    {R"((\bgithub_pat_)([A-Za-z0-9_]{20,}))", false},
    {R"((\bxox[abprs]-)([A-Za-z0-9-]{10,}))", false},
    {R"((\bglpat-)([A-Za-z0-9_-]{20,}))", false},
    {R"((\bAKIA)([A-Z0-9]{16})\b)", false},
};

#undef KUVO_SECRET_SET

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

const std::vector<Code>& compiled() {
    static const std::vector<Code> list = [] {
        std::vector<Code> codes;
        for (const Pattern& pattern : patterns) {
            int error = 0;
            PCRE2_SIZE offset = 0;
            // UTF mode keeps every match on whole characters, so a mask never splits one.
            const uint32_t options = PCRE2_UTF | (pattern.caseless ? PCRE2_CASELESS : 0u);
            pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.source),
                                             PCRE2_ZERO_TERMINATED, options, &error, &offset, nullptr);
            if (code) codes.emplace_back(code);
        }
        return codes;
    }();
    return list;
}

bool startsWithAny(std::string_view value) {
    return !value.empty() && (value.front() == '/' || value.front() == '~' || value.front() == '.');
}

bool isExempt(std::string_view value) {
    if (value.find("://") != std::string_view::npos || startsWithAny(value)) return true;
    return value.find('@') != std::string_view::npos && isAddress(value);
}

bool isLocalChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '%' || c == '+' || c == '-';
}

bool isLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

bool isAddress(std::string_view value) {
    const std::size_t at = value.find('@');
    if (at == std::string_view::npos || at == 0 || value.find('@', at + 1) != std::string_view::npos)
        return false;
    for (const char c : value.substr(0, at))
        if (!isLocalChar(c)) return false;
    const std::string_view host = value.substr(at + 1);
    std::size_t labels = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = host.find('.', start);
        const std::string_view label =
            host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
        if (label.empty()) return false;
        for (const char c : label)
            if (!isLabelChar(c)) return false;
        ++labels;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // The last label is a top-level domain: letters only.
    const std::string_view last =
        host.substr(host.rfind('.') == std::string_view::npos ? 0 : host.rfind('.') + 1);
    for (const char c : last)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return labels >= 2 && last.size() >= 2;
}

std::string apply(std::string_view input) {
    std::string text(input);
    bool checked = false;
    for (const Code& code : compiled()) {
        const MatchData data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
        if (!data) continue;
        std::vector<std::pair<std::size_t, std::size_t>> secrets;
        PCRE2_SIZE offset = 0;
        while (offset <= text.size()) {
            // The text is checked for valid UTF-8 once; masking keeps it valid.
            const uint32_t options = checked ? PCRE2_NO_UTF_CHECK : 0u;
            const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                          offset, options, data.get(), nullptr);
            if (found < 0) {
                if (found != PCRE2_ERROR_NOMATCH && !checked) return text; // not UTF-8: nothing can be masked
                break;
            }
            checked = true;
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
            if (found >= 3 && ovector[4] != PCRE2_UNSET) secrets.emplace_back(ovector[4], ovector[5]);
            offset = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
        }
        checked = true;
        if (secrets.empty()) continue;
        // One forward pass: replacing in place would move the tail once per secret.
        std::string masked;
        masked.reserve(text.size());
        std::size_t copied = 0;
        for (const auto& [start, end] : secrets) {
            const std::string_view secret = std::string_view(text).substr(start, end - start);
            if (isExempt(secret)) continue;
            masked.append(text, copied, start - copied);
            masked.append(AgentSummary::mask);
            copied = end;
        }
        masked.append(text, copied);
        text = std::move(masked);
    }
    return text;
}

} // namespace kuvo::Redactions
