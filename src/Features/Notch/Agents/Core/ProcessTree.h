#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kuvo::ProcessTree {

// Parent of a process from /proc/<pid>/stat; 0 when the process is not found.
int32_t parent(int32_t pid);
// Parent of a process from the text of its stat file; 0 when it does not parse.
int32_t parentFromStat(const std::string& stat);

// Processes above pid, nearest first: stops at 1 or below, at pid itself, at a repeat and after 16.
std::vector<int32_t> ancestors(int32_t pid, const std::function<int32_t(int32_t)>& parentOf);

inline constexpr std::size_t maxAncestors = 16;

} // namespace kuvo::ProcessTree
