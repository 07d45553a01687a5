#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kuvo::CommandLine {

// What the executable does with its arguments, decided before anything is loaded: start, print the usage
// or the version, or refuse. Qt's own options (-platform, -display, …) are left for the toolkit.
enum class Action { start, help, version, refuse };

struct Decision {
    Action action = Action::start;
    // For `refuse`: one line naming the argument, without the program's name.
    std::string problem;
};

// Reads `arguments` (argv without the program's name) in order: the first --help, --version or argument
// it cannot accept decides; a value an option takes is never read as an option.
Decision decide(std::span<const char* const> arguments);

// The usage printed by --help; `program` is the name the user typed.
std::string usage(std::string_view program);
// "Kuvo Control 0.7.0".
std::string versionLine();
// The two lines for a refused argument.
std::string refusal(std::string_view program, std::string_view problem);

} // namespace kuvo::CommandLine
