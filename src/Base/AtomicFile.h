#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace kuvo {

// Replaces a file's content in one step: readers see the old bytes or all of the new ones, never a part,
// and a crash leaves one of the two on disk. The bytes go to a temporary file beside the target (hidden,
// named after it, random ending), are flushed to disk, then renamed over the target, and the folder is
// flushed too (unless the caller asks for no flush). On any failure the temporary file is removed and the
// target is untouched.
namespace AtomicFile {

struct Options {
    // Permissions of the written file, applied exactly (the umask does not narrow them).
    mode_t mode = 0600;
    // An existing regular file at the path keeps its own permissions instead.
    bool keepMode = false;
    // A symbolic link at the path stays: the file it leads to is replaced, in that file's own folder. A link
    // to something other than a regular file (a device, a FIFO, a folder) fails with EINVAL.
    bool throughLinks = false;
    // Flushes the file and its folder so a crash of the machine keeps the new content. Off for files that
    // only matter while it runs (events read at once, liveness marks): readers still never see a part.
    bool durable = true;
};

struct Result {
    // errno of the step that failed; 0 when the new content is in place.
    int error = 0;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    std::error_code code() const { return {error, std::generic_category()}; }
};

// Unless `throughLinks` is set, the target is replaced, not written through: a symbolic link at `path` is
// replaced by the file. A failure to flush the folder after the rename is not reported, since the content
// is in place by then.
Result write(const std::string& path, std::string_view bytes, Options options = {});

// The file a chain of symbolic links at `path` ends at (itself when it is none); relative links are taken
// from their own folder. ELOOP past 40 links.
std::optional<std::string> linkTarget(const std::string& path);

// Whether a file name is a temporary file of a write: "." + the target's name + "." + six letters or digits.
bool isTemporaryName(std::string_view name);

// Removes temporary files that writes interrupted before this process started left in `folder`: those of
// `target` (a file name), or all of them when it is empty. Files of writes in progress elsewhere are
// younger than this process and stay.
void removeLeftovers(const std::string& folder, std::string_view target = {});

} // namespace AtomicFile
} // namespace kuvo
