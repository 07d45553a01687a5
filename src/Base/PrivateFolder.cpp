#include "Base/PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo::PrivateFolder {

std::error_code make(const std::string& path) {
    if (path.empty()) return std::make_error_code(std::errc::invalid_argument);
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string partial = path.substr(0, slash);
        // mkdir narrows 0700 by the umask at most, never widens it.
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return {errno, std::generic_category()};
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {errno, std::generic_category()};
    if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    // A folder of another user (such as /tmp) is never ours to narrow.
    if (info.st_uid == ::geteuid() && (info.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return {errno, std::generic_category()};
    return {};
}

} // namespace kuvo::PrivateFolder
