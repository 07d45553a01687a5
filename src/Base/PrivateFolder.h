#pragma once

#include <string>
#include <system_error>

namespace kuvo {

// Our folders are owner-only: other users may not even list the names of what they hold.
namespace PrivateFolder {

// Creates `path` and each missing folder above it owner-only (0700), then sets `path` itself to 0700,
// whatever the umask, when this user owns it. Folders that were already there above it keep their mode:
// they may not be ours.
std::error_code make(const std::string& path);

} // namespace PrivateFolder
} // namespace kuvo
