/*
 * Finds a process's ancestors by reading parent IDs from /proc. ancestors() gets the lookup as a
 * function, normally parent(), where 0 means that no parent could be determined.
 */
#include "Features/Notch/Agents/Core/ProcessTree.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace kuvo::ProcessTree {

int32_t parentFromStat(const std::string& stat) {
    // "pid (comm) state ppid ...": the command may hold spaces and parentheses, so look past the last ')'.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) return 0;
    // close + 2 is the state letter, so the next space precedes the parent ID: in "42 (a b) S 7
    // 1", close is 7, the space is at 10 and the result is 7.
    const auto ppidStart = stat.find(' ', close + 2);
    if (ppidStart == std::string::npos) return 0;
    const char* begin = stat.data() + ppidStart + 1;
    const char* end = stat.data() + stat.size();
    int32_t value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr == begin) return 0;
    return value;
}

int32_t parent(int32_t pid) {
    if (pid <= 0) return 0;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    if (!file) return 0;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parentFromStat(text);
}

std::vector<int32_t> ancestors(int32_t pid, const std::function<int32_t(int32_t)>& parentOf) {
    std::vector<int32_t> chain;
    int32_t current = parentOf(pid);
    while (current > 1 && current != pid) {
        // Each lookup happens at a different moment and IDs can be reused, so a repeated one must
        // end the walk. With parents 50, 40, 7, 1, starting from 50 gives {40, 7}.
        if (std::find(chain.begin(), chain.end(), current) != chain.end()) break;
        chain.push_back(current);
        if (chain.size() >= maxAncestors) break;
        current = parentOf(current);
    }
    return chain;
}

} // namespace kuvo::ProcessTree
