#include "Features/Notch/Agents/Core/AgentSummary.h"
#include "Features/Notch/Agents/Core/Graphemes.h"
#include "Features/Notch/Agents/Core/Redactions.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using nlohmann::json;
const std::string M = std::string(AgentSummary::mask);

std::string repeat(std::string_view piece, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += piece;
    return text;
}

TEST(AgentSummaryTest, ApprovalTextOfShellToolsLeadsWithTheRestAsJson) {
    EXPECT_EQ(AgentSummary::approvalText("Bash", json{{"command", "ls"}}), "{}\nls");
    EXPECT_EQ(
        AgentSummary::approvalText("Bash", json{{"command", "ls"}, {"timeout", 5}, {"description", "x"}}),
        "{\"timeout\":5}\nls");
    EXPECT_EQ(AgentSummary::approvalText("PowerShell", json{{"command", json::array({1})}}), "{}\n[1]");
    EXPECT_EQ(AgentSummary::approvalText("Write", json{{"file_path", "/a/b"}, {"content", "x"}}),
              "{\"content\":\"x\",\"file_path\":\"/a/b\"}");
}

struct OneLineCase {
    const char* tool;
    json input;
    std::optional<std::string> expected;
};

TEST(AgentSummaryTest, OneLineSummaryPicksTheToolsValue) {
    const std::vector<OneLineCase> cases = {
        {"Bash", {{"command", "echo hi\nls"}}, "echo hi \u23CE ls"},
        {"Read", {{"file_path", "/home/me/src/main.cpp"}}, "\u2026/src/main.cpp"},
        {"Read", {{"file_path", "/src/main.cpp"}}, "/src/main.cpp"},
        {"NotebookEdit", {{"file_path", 3}, {"notebook_path", "a/b/c/d.ipynb"}}, "\u2026/c/d.ipynb"},
        {"WebFetch", {{"url", "https://x.org"}}, "https://x.org"},
        {"WebSearch", {{"query", "kittens"}}, "kittens"},
        {"Grep", {{"pattern", "TODO"}}, "TODO"},
        {"Task", {{"description", "find it"}}, "find it"},
        {"Other", {{"b", "bee"}, {"a", "ay"}}, "ay"},
        {"Other", {{"a", 1}, {"b", "bee"}}, "bee"},
        {"Bash", {{"command", "    "}}, std::nullopt},
        {"Bash", {{"command", 7}}, std::nullopt},
        {"Bash", json::object(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = AgentSummary::summary(c.tool, c.input, 160, false);
        EXPECT_EQ(result.text, c.expected) << c.tool << ' ' << c.input.dump();
        EXPECT_FALSE(result.truncated);
    }
}

TEST(AgentSummaryTest, OneLineCutsAtTheLimitWithAnEllipsis) {
    const auto cut = AgentSummary::summary("Bash", json{{"command", std::string(161, 'x')}}, 160, false);
    EXPECT_EQ(cut.text, std::string(159, 'x') + "\u2026");
    EXPECT_FALSE(cut.truncated);
    const auto whole = AgentSummary::summary("Bash", json{{"command", std::string(160, 'x')}}, 160, false);
    EXPECT_EQ(whole.text, std::string(160, 'x'));
    // Characters, not bytes: 160 family emoji stay whole.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    EXPECT_EQ(AgentSummary::summary("Bash", json{{"command", repeat(family, 160)}}, 160, false).text,
              repeat(family, 160));
}

TEST(AgentSummaryTest, ApprovalModeCutsInTheMiddleAndReportsIt) {
    const std::string text = std::string(4001 - 3, 'a');
    const auto result = AgentSummary::summary("Bash", json{{"command", text}}, 4000, true);
    ASSERT_TRUE(result.text);
    EXPECT_TRUE(result.truncated);
    EXPECT_EQ(Graphemes::count(*result.text), 4000u);
    EXPECT_EQ(*result.text, "{}\n" + std::string(1996, 'a') + " \u2026 " + std::string(1998, 'a'));
    // No redaction in approval mode: the user approves the exact command.
    const auto exact =
        AgentSummary::summary("Bash", json{{"command", "curl -H 'Bearer abcdefghij'"}}, 4000, true);
    EXPECT_EQ(exact.text, "{}\ncurl -H 'Bearer abcdefghij'");
    EXPECT_FALSE(exact.truncated);
}

TEST(AgentSummaryTest, MiddleCutAndShortPath) {
    EXPECT_EQ(AgentSummary::middleCut("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(AgentSummary::middleCut("abcdefghijk", 10), "abcd \u2026 ijk");
    EXPECT_EQ(AgentSummary::middleCut("abcdefghijk", 5), "a \u2026 k");
    EXPECT_EQ(AgentSummary::middleCut("abcdefghijk", 3), "a \u2026 k"); // keep is at least 2
    EXPECT_EQ(AgentSummary::shortPath("/a/b/c"), "\u2026/b/c");
    EXPECT_EQ(AgentSummary::shortPath("a//b/"), "a//b/");
    EXPECT_EQ(AgentSummary::shortPath("/a/b"), "/a/b");
    EXPECT_EQ(AgentSummary::shortPath("x"), "x");
}

struct RedactCase {
    std::string input;
    std::string expected;
};

TEST(AgentSummaryTest, RedactionMasksTheTwelvePatterns) {
    const std::vector<RedactCase> cases = {
        {"Authorization: Bearer abcdefgh", "Authorization: Bearer " + M},
        {"bearer abcdefg", "bearer abcdefg"}, // seven is not enough
        {"Authorization: Basic dXNlcjpw", "Authorization: Basic " + M},
        {"-H X-Api-Key: k3y-value", "-H X-Api-Key: " + M},
        {"my-api-key: abcdefgh", "my-api-key: abcdefgh"}, // preceded by a hyphen
        {"--password=hunter22", "--password=" + M},
        {"--token abcd", "--token " + M},
        {"--password=/etc/secret", "--password=/etc/secret"},
        {"x--password=hunter22", "x--password=hunter22"},
        {"API_TOKEN=abcd1234", "API_TOKEN=" + M},
        {"?secret=abcd&x=1", "?secret=" + M + "&x=1"},
        {"https://user:pa55word@host/x", "https://user:" + M + "@host/x"},
        {"https://user:pw@host", "https://user:pw@host"},
        {"sk-ant-api03-abcdefghijklmnop", "sk-ant-api03-" + M},
        {"ghp_abcdefghijklmnopqrstuv", "ghp_" + M},
        {"github_pat_abcdefghij_klmnopqrstuv", "github_pat_" + M},
        {"xoxb-1234567890", "xoxb-" + M},
        {"glpat-abcdefghijklmnopqrst", "glpat-" + M},
        {"AKIAABCDEFGHIJKLMNOP", "AKIA" + M},
        {"AKIAABCDEFGHIJKLMNOPQ", "AKIAABCDEFGHIJKLMNOPQ"}, // exactly sixteen
        {"a --token=abcd then --secret=efgh", "a --token=" + M + " then --secret=" + M},
        {"no secrets here", "no secrets here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentSummary::redact(c.input), c.expected) << c.input;
}

TEST(AgentSummaryTest, AnAtSignExemptsOnlyAWholeAddress) {
    const std::vector<RedactCase> cases = {
        {"--password=p@ssw0rd", "--password=" + M},
        {"API_TOKEN=ab@cd1234", "API_TOKEN=" + M},
        {"--token=me@example.com", "--token=me@example.com"},
        {"--token ~/.secret", "--token ~/.secret"},
        {"--token ./key", "--token ./key"},
        {"token=https://x.y/z", "token=https://x.y/z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentSummary::redact(c.input), c.expected) << c.input;
    EXPECT_TRUE(Redactions::isAddress("first.last+tag@mail.example.org"));
    for (const char* notAddress : {"p@ssw0rd", "a@b@c.de", "@host.com", "me@host", "me@host.c0m", "me@.com"})
        EXPECT_FALSE(Redactions::isAddress(notAddress)) << notAddress;
}

TEST(AgentSummaryTest, RedactionSurvivesMegabytesAndBadUtf8) {
    const std::string big = repeat("--token=abcd ", 200000);
    const std::string masked = AgentSummary::redact(big);
    EXPECT_EQ(masked, repeat("--token=" + M + " ", 200000));
    EXPECT_EQ(AgentSummary::redact("\xff--token=abcd"), "\xff--token=abcd");
}

struct MarkCase {
    std::string input;
    bool lineBreaks;
    std::string text;
    bool hidden;
    bool unusual;
};

TEST(AgentSummaryTest, MarkingShowsWhatCouldHide) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::vector<MarkCase> cases = {
        {"", false, "", false, false},
        {"a\tb", false, "a\u21E5b", true, true},
        {"caf\u00E9", false, "caf\u00E9", false, false},
        {"cafe\u0301", false, "cafe\u27E6U+0301\u27E7", true, true},
        {"\u65E5\u672C\u8A9E", false, "\u65E5\u672C\u8A9E", false, true},
        {"a\u200Bb", false, "a\u27E6U+200B\u27E7b", true, true},
        {family, false, family, false, true},
        {"\u200D" + family, false, "\u27E6U+200D\u27E7" + family, true, true},
        {family + "\u200D", false, family + "\u27E6U+200D\u27E7", true, true},
        {"\u2764\uFE0F", false, "\u2764\uFE0F", false, true},
        {"a\uFE0F", false, "a\u27E6U+FE0F\u27E7", true, true},
        {"\u27E6U+0041\u27E7", false, "\u27E6U+27E6\u27E7U+0041\u27E6U+27E7\u27E7", true, true},
        {"a\nb", true, "a\u23CE\nb", false, false},
        {"a\nb", false, "a \u23CE b", true, true},
        {"a\rb", false, "a\u240Db", true, true},
        {"x\U000E0041", false, "x\u27E6U+E0041\u27E7", true, true},
        {"a\u00A0b", false, "a\u27E6U+00A0\u27E7b", true, true},
    };
    for (const auto& c : cases) {
        const auto marked = AgentSummary::mark(c.input, c.lineBreaks);
        EXPECT_EQ(marked.text, c.text) << c.input;
        EXPECT_EQ(marked.hidden, c.hidden) << c.input;
        EXPECT_EQ(marked.unusual, c.unusual) << c.input;
    }
}

TEST(AgentSummaryTest, InvisibleScalars) {
    for (const char32_t c :
         {0x0u, 0x7Fu, 0xA0u, 0xADu, 0x200Bu, 0x2028u, 0x202Eu, 0xFEFFu, 0xE000u, 0x3000u, 0x1D173u})
        EXPECT_TRUE(AgentSummary::isInvisible(c)) << std::hex << unsigned(c);
    for (const char32_t c : {0x20u, 0x41u, 0xE9u, 0x65E5u, 0x1F600u})
        EXPECT_FALSE(AgentSummary::isInvisible(c)) << std::hex << unsigned(c);
}

} // namespace
} // namespace kuvo
