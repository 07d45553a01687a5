#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuvo {

// The kernel's statistics files (/proc, /sys) under a root: "/" on the running system, a fixture tree in
// tests. Every call reads once and keeps nothing. Relative paths have no leading slash ("proc/stat").
class SystemFiles {
public:
    explicit SystemFiles(std::string root = "/");

    const std::string& root() const { return root_; }
    std::string path(std::string_view relative) const;

    // The whole file, or nothing when it cannot be opened or read.
    std::optional<std::string> read(std::string_view relative) const;
    // The file's text without surrounding white space.
    std::optional<std::string> text(std::string_view relative) const;
    // The file's text as a decimal integer (an optional sign, then digits, white space around).
    std::optional<std::int64_t> integer(std::string_view relative) const;
    // Names in a folder in name order, without "." and "..", or none when it cannot be listed.
    std::vector<std::string> entries(std::string_view relative) const;
    bool exists(std::string_view relative) const;

    // Where the kernel lists power supplies, and the folder ("sys/class/power_supply/BAT0/") of the
    // machine's own first battery that is present; a peripheral's battery is not the machine's.
    static constexpr std::string_view powerSupplies = "sys/class/power_supply/";
    std::optional<std::string> systemBattery() const;

    // The whole file at an absolute path into `buffer`, whose storage is reused between calls. False when
    // it cannot be opened or read.
    static bool readInto(const char* absolutePath, std::string& buffer);
    // A decimal integer with optional sign and surrounding white space, nothing else.
    static std::optional<std::int64_t> parseInteger(std::string_view text);
    // An unsigned decimal at the start of `text` after spaces; advances `text` past it.
    static std::optional<std::uint64_t> takeUnsigned(std::string_view& text);
    // A CPU list such as "0-3,8,10-11" as its numbers in order; nothing when it does not parse.
    static std::optional<std::vector<int>> parseCpuList(std::string_view text);

private:
    std::string root_; // ends with "/"
};

} // namespace kuvo
