/*
 * Checks the decision taken from a list of arguments (start, help, version or refuse, with the
 * exact refusal text) and the wording of the usage and refusal texts. The first test runs a table
 * of argument lists through a local helper and compares both fields of each result; the second
 * calls the text functions directly. The lists hold no program name, so the first entry is already
 * an argument.
 */
#include "Base/CommandLine.h"

#include <gtest/gtest.h>
#include <vector>

namespace kuvo {
namespace {

using CommandLine::Action;

CommandLine::Decision decide(std::vector<const char*> arguments) {
    return CommandLine::decide(arguments);
}

// The first argument that decides wins, an option's value is never read as an option, and the toolkit's
// own options (one dash or two, with their values) pass to the toolkit.
TEST(CommandLine, DecidesFromTheFirstArgumentThatSettlesIt) {
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        const char* problem;
    };
    // Order and value-taking decide the outcome: in "--snapshots --help" the second word is used
    // up as the folder, so the answer is start, while in "--lang es -display" the last option
    // finds nothing after it and is refused.
    const Case cases[] = {
        {{}, Action::start, ""},
        {{"--help"}, Action::help, ""},
        {{"-h"}, Action::help, ""},
        {{"--version"}, Action::version, ""},
        {{"--version", "--help"}, Action::version, ""},
        {{"--lang", "pt", "--help"}, Action::help, ""},
        {{"--settings-snapshots", "/tmp/shots"}, Action::start, ""},
        {{"--snapshots", "/tmp/n", "--notch-width", "200", "--debug-notch"}, Action::start, ""},
        // A folder named like an option is still the folder.
        {{"--snapshots", "--help"}, Action::start, ""},
        {{"--agent-hook"}, Action::start, ""},
        {{"-platform", "offscreen", "-display", ":3"}, Action::start, ""},
        {{"--platform", "xcb", "-style=Fusion", "-reverse", "-qwindowgeometry", "10x10"}, Action::start, ""},
        {{"-platform", "--help"}, Action::start, ""},
        {{"--bogus"}, Action::refuse, "unknown option '--bogus'"},
        {{"-x"}, Action::refuse, "unknown option '-x'"},
        {{"--help=1"}, Action::refuse, "unknown option '--help=1'"},
        {{"--bogus", "--help"}, Action::refuse, "unknown option '--bogus'"},
        {{"settings"}, Action::refuse, "unexpected argument 'settings'"},
        {{"-"}, Action::refuse, "unexpected argument '-'"},
        {{"--snapshots"}, Action::refuse, "option '--snapshots' needs a value"},
        {{"--lang", "es", "-display"}, Action::refuse, "option '-display' needs a value"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Joined only to name the failing row in the message.
        for (const char* argument : c.arguments)
            line += std::string(argument) + ' ';
        const auto decision = decide(c.arguments);
        EXPECT_EQ(decision.action, c.action) << line;
        EXPECT_EQ(decision.problem, c.problem) << line;
    }
}

TEST(CommandLine, UsageNamesEveryOptionAndARefusalPointsToIt) {
    const std::string usage = CommandLine::usage("VezaZezudod");
    EXPECT_TRUE(usage.starts_with("Usage: VezaZezudod [OPTION]...\n"));
    // Searched with the value's name: "--snapshots DIR" is not found inside "--settings-snapshots
    // DIR", where a single dash precedes "snapshots", so each needs its own entry.
    for (const char* option :
         {"--agent-hook", "--settings-snapshots DIR", "--snapshots DIR", "--notch-width WIDTH",
          "--debug-notch", "--lang CODE", "-h, --help", "--version", "KUVO_DEBUG=1"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Compared whole, so both line ends count.
    EXPECT_EQ(CommandLine::refusal("kuvo", "unknown option '--x'"),
              "kuvo: unknown option '--x'\nTry 'kuvo --help' for more information.\n");
}

} // namespace
} // namespace kuvo
