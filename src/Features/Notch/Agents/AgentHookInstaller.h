#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

namespace kuvo {

// Edits the agent tool's settings file so that it runs this executable as its hook: a locked read,
// transform and verified write, with rotating backups; every failure leaves the file as it was.
namespace AgentHookInstaller {

// `foreign`: a value the edit would have to change is in a form this installer does not know, so it
// belongs to another program (or the user) and is left alone.
enum class Failure { unreadable, busy, changing, brokenLink, foreign };

// The outcome of an update: nothing on success, else an installer failure or a system error.
struct Error {
    std::optional<Failure> failure;
    std::error_code system;
    std::string key; // for `foreign`: where the value sits, such as "hooks" or "hooks.Stop"
};
using Result = std::optional<Error>;

using Settings = nlohmann::json; // keys sorted, as the file is written

// A value a transform will not touch, by its place in the file.
struct Foreign {
    std::string key;
};
// What a transform makes of the settings: new settings, or the value it refused to change.
using Edited = std::variant<Settings, Foreign>;
using Transform = std::function<Edited(const Settings&)>;

inline constexpr const char* executableName = "VezaZezudod";
inline constexpr const char* hookArgument = "--agent-hook";

// Far above any real settings file; a larger one is unreadable.
inline constexpr std::int64_t settingsSizeLimit = 4 * 1024 * 1024;

std::string settingsPath();                     // ~/.claude/settings.json
std::optional<std::string> currentExecutable(); // this process's executable, as it is now

// The file's bytes, nothing when there is no file; unreadable (also for anything but a regular file, or
// one past `settingsSizeLimit`) or brokenLink when it cannot be read.
std::optional<std::string> readData(const std::string& path, std::optional<Failure>& failure);

Result updateSettings(const std::string& path, double lockTimeout, const std::function<void()>& afterRead,
                      const Transform& transform);

// Adds this executable's entries after removing any of ours. A "hooks" value that is not an object, or an
// event value that is not an array, is another program's and makes the edit refuse.
Edited installing(const Settings& settings, const std::string& executable, bool approvals);
// Drops our entries only; values of any other form stay as they are.
Settings removing(const Settings& settings);

// Any entry written by a copy of the application, wherever it lives.
bool hasOwnEntries(const Settings& settings);
// An entry that runs exactly this executable path.
bool isInstalled(const Settings& settings, const std::string& executable);
// Read from the file: connected while it holds entries of any copy of the application, and whether
// they all name a program gone from its path (it moved), so this copy can take them over.
struct ConnectionState {
    bool installed = false;
    bool moved = false;
};
ConnectionState readConnectionState(const std::string& path, const std::optional<std::string>& executable);
bool connectionState(const std::string& path);

std::optional<QString> locationProblem(const std::string& executable);
std::string backupPath(const std::string& next, std::optional<int> generation);

QString message(const Error& error);

} // namespace AgentHookInstaller
} // namespace kuvo
