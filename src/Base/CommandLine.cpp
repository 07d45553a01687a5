/*
 * Sorts the command line into start, help, version or refuse, and builds the texts for the last
 * three. decide looks an argument up among the program's own options first and the toolkit's
 * second, and steps over the values they take; it checks names only, so the values themselves go
 * unexamined. ownOptions feeds both decide and usage, so a new row there is accepted and listed in
 * the help at once. Nothing here prints or keeps state.
 */
#include "Base/CommandLine.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace kuvo::CommandLine {

namespace {

// One row serves both parsing and help: value is the placeholder shown after the name, and its
// being non-empty is what makes decide skip the next argument.
struct Option {
    std::string_view name;
    std::string_view value; // empty: a switch
    std::string_view help;
    std::string_view shortName = {};
};

// The program's own options, as the application reads them.
constexpr std::array ownOptions{
    Option{"--lang", "CODE", "the language for this run: en, pt or es"},
    Option{"--settings-snapshots", "DIR", "draw every settings page to PNGs in DIR, quit"},
    Option{"--snapshots", "DIR", "draw the notch's views to PNGs in DIR, quit"},
    Option{"--notch-width", "WIDTH", "with --snapshots: the notch's width (185)"},
    Option{"--debug-notch", "", "with --snapshots: outline the notch in red"},
    Option{"--agent-hook", "", "run as the coding-agent tool's hook"},
    Option{"--help", "", "print this help and exit", "-h"},
    Option{"--version", "", "print the version and exit"},
};

// The toolkit's options it takes out of the arguments itself (with one dash or two), and whether each takes
// the next argument as its value.
struct ToolkitOption {
    std::string_view name;
    bool takesValue;
};
// Names carry one dash because decide strips one from a two-dash spelling before looking here. A
// wrong takesValue would make decide skip an argument it should check, or check a value as if it
// were an argument.
constexpr std::array toolkitOptions{
    ToolkitOption{"-platform", true},      ToolkitOption{"-platformpluginpath", true},
    ToolkitOption{"-platformtheme", true}, ToolkitOption{"-plugin", true},
    ToolkitOption{"-display", true},       ToolkitOption{"-name", true},
    ToolkitOption{"-visual", true},        ToolkitOption{"-qwindowgeometry", true},
    ToolkitOption{"-geometry", true},      ToolkitOption{"-qwindowtitle", true},
    ToolkitOption{"-title", true},         ToolkitOption{"-qwindowicon", true},
    ToolkitOption{"-icon", true},          ToolkitOption{"-session", true},
    ToolkitOption{"-style", true},         ToolkitOption{"-stylesheet", true},
    ToolkitOption{"-reverse", false},      ToolkitOption{"-testability", false},
    ToolkitOption{"-nograb", false},       ToolkitOption{"-dograb", false},
    ToolkitOption{"-widgetcount", false},  ToolkitOption{"-qdevel", false},
    ToolkitOption{"-qdebug", false},
};
// Toolkit options written with their value after "=".
constexpr std::array toolkitPrefixes{std::string_view("-style="), std::string_view("-stylesheet="),
                                     std::string_view("-qmljsdebugger=")};

// Returns a pointer into the list itself, or null when no name matches, so the list must outlive
// the result; the constexpr tables here do.
template <typename List>
auto named(const List& list, std::string_view name) -> const typename List::value_type* {
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.name == name; });
    return found == list.end() ? nullptr : &*found;
}

const Option* ownOption(std::string_view name) {
    if (const Option* option = named(ownOptions, name)) return option;
    const auto found = std::find_if(ownOptions.begin(), ownOptions.end(), [&](const Option& o) {
        // Without the empty check, an empty argument would match the first option that has no
        // short name.
        return !o.shortName.empty() && o.shortName == name;
    });
    return found == ownOptions.end() ? nullptr : &*found;
}

// Appends the pieces in one buffer (GCC 12 warns wrongly about chained + on strings at -O3).
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces)
        text.append(piece);
    return text;
}

} // namespace

Decision decide(std::span<const char* const> arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A null entry is read as an empty argument, which matches no option and is refused.
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        bool takesValue = false;
        // Names must match whole, so "--lang=pt" is refused: the value has to be the next
        // argument.
        if (const Option* own = ownOption(argument)) {
            // Returning at once makes the order matter: "--help --bogus" gives the help, "--bogus
            // --help" a refusal.
            if (own->name == "--help") return {Action::help, {}};
            if (own->name == "--version") return {Action::version, {}};
            takesValue = !own->value.empty();
        } else {
            // The toolkit reads "--platform" as "-platform".
            const std::string_view toolkit = argument.starts_with("--") ? argument.substr(1) : argument;
            const ToolkitOption* option = named(toolkitOptions, toolkit);
            const bool prefixed = std::any_of(toolkitPrefixes.begin(), toolkitPrefixes.end(),
                                              [&](std::string_view p) { return toolkit.starts_with(p); });
            if (!option && !prefixed) {
                // A lone "-" counts as a plain argument, so it is reported as unexpected, not as
                // an unknown option.
                const bool looksLikeOption = argument.size() > 1 && argument.front() == '-';
                return {
                    Action::refuse,
                    joined({looksLikeOption ? "unknown option '" : "unexpected argument '", argument, "'"})};
            }
            // A prefix match already holds its value: "-style=x" uses one argument, "-style x"
            // two.
            takesValue = option && option->takesValue;
        }
        if (!takesValue) continue;
        if (i + 1 >= arguments.size())
            return {Action::refuse, joined({"option '", argument, "' needs a value"})};
        // Steps over the value whatever it looks like: in "--lang --help" the second argument is
        // the CODE and no help is printed.
        ++i;
    }
    return {};
}

std::string usage(std::string_view program) {
    std::string text = joined({"Usage: ", program,
                               " [OPTION]...\n"
                               "Eight everyday desktop helpers in the system tray of an X11 desktop.\n"
                               "Without options it starts in the tray, or has the copy already running open\n"
                               "its settings.\n\nOptions:\n"});
    for (const Option& option : ownOptions) {
        std::string left = option.shortName.empty() ? joined({"    ", option.name})
                                                    : joined({option.shortName, ", ", option.name});
        if (!option.value.empty()) left.append(joined({" ", option.value}));
        // Pads to 30 so the help texts line up: the --lang CODE row is 15 characters with its
        // indent and gains 15 spaces, while the longest, --settings-snapshots DIR with 28, gets
        // just the two-space minimum. A longer row would push its own help text to the right.
        left.resize(std::max<std::size_t>(left.size() + 2, 30), ' ');
        text.append(joined({"  ", left, option.help, "\n"}));
    }
    text += "\nThe toolkit's own options work too, like -platform NAME and -display DISPLAY.\n"
            "\nEnvironment:\n"
            "  KUVO_DEBUG=1                  print debug lines too (warnings always print)\n"
            "  QT_LOGGING_RULES=RULES        choose the lines printed by category, e.g.\n"
            "                                com.kelvorand.kuvo.control.hotkeys.debug=true\n"
            "  VEZAZEZUDOD_LANG=CODE         the language, before --lang and the settings\n";
    return text;
}

std::string versionLine() {
    // Adjacent literals are joined at compile time, so KUVO_FULL_VERSION must expand to a string
    // literal.
    return "Kuvo Control " KUVO_FULL_VERSION;
}

std::string refusal(std::string_view program, std::string_view problem) {
    // problem is the text decide puts in its Decision: for program "kuvo" and argument "--x" the
    // first line reads "kuvo: unknown option '--x'".
    return joined({program, ": ", problem, "\nTry '", program, " --help' for more information.\n"});
}

} // namespace kuvo::CommandLine
