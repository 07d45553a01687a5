#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kuvo {

// Reads a regular file of bounded size without ever waiting: a FIFO, a device or a socket at the path is
// refused instead of read (a FIFO without a writer would block the reading thread for ever), and a file
// that grows while it is read is cut at the limit plus one byte, which is reported as too large.
namespace BoundedFile {

struct Result {
    std::string bytes;
    // errno of the step that failed (EINVAL for something other than a regular file); 0 otherwise.
    int error = 0;
    // The size found when it is above the limit, before or while reading.
    std::optional<std::int64_t> tooLarge;

    bool ok() const { return error == 0 && !tooLarge; }
};

Result read(const std::string& path, std::int64_t limit);

// No store of ours nests its JSON anywhere near this deep. Deeper text is refused before it is parsed:
// written back with indentation it would grow with the square of its depth.
inline constexpr std::size_t jsonDepthLimit = 32;

// Whether arrays and objects in the JSON text nest deeper than `limit`. Brackets inside strings do not
// count; text that is no JSON gives some answer and is refused by the parser anyway.
bool nestedDeeperThan(std::string_view json, std::size_t limit = jsonDepthLimit);

} // namespace BoundedFile
} // namespace kuvo
