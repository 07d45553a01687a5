#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kuvo::AgentPaths {

// The agents folder tree shared by the hook and the application, and its file operations. Every path is
// computed from the environment at each call, the same way as the application's paths, so tests can
// point HOME and XDG_DATA_HOME at a temporary folder.

using Clock = std::chrono::system_clock;

std::string home();
std::string dataHome(); // $XDG_DATA_HOME when absolute, else ~/.local/share
std::string agents();   // dataHome()/Kuvo/Control/Agents
std::string inbox();
std::string answers();
std::string heartbeat();

std::error_code ensureDirectories();
bool appIsAlive(Clock::time_point now);
std::optional<std::string> readEvent(const std::string& path);
// Files are written with AtomicFile (owner-only by default); this sweeps what a writer killed mid-write left.
void removeStaleTemporaries(const std::string& folder, double olderThan, Clock::time_point now);
// A write in progress: hidden, and ending ".tmp" or the shared atomic write's six-character suffix.
bool isTemporaryName(std::string_view name);
std::optional<std::string> answerURL(std::string_view requestId);

inline constexpr std::size_t eventSizeLimit = 65536;

// Canonical 8-4-4-4-12 hex form, either letter case.
bool isUUID(std::string_view text);
// A fresh random version-4 UUID, upper case.
std::string newUUID();

} // namespace kuvo::AgentPaths
