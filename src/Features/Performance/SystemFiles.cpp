/*
 * Reads small text files below a root folder and parses the few number formats they use. The read,
 * text and integer methods all go through readInto, which does the actual reading, and then trim
 * or parse the bytes. The parsers are static and work on any text, so they need no file. Failure
 * comes back as an empty optional, false or an empty list.
 */
#include "Features/Performance/SystemFiles.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo {

namespace {

constexpr std::size_t chunk = 4096;
// Nothing read here is near this; a larger file is not one of ours.
constexpr std::size_t largestFile = 16 * 1024 * 1024;

std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

SystemFiles::SystemFiles(std::string root) : root_(std::move(root)) {
    // path() joins by plain appending, so the slash has to be there: "/tmp/tree" becomes
    // "/tmp/tree/", and an empty root becomes "/".
    if (root_.empty() || root_.back() != '/') root_.push_back('/');
}

std::string SystemFiles::path(std::string_view relative) const {
    std::string result = root_;
    result.append(relative);
    return result;
}

// Reads until the end instead of asking for the size first, since files under /proc commonly
// report a size of 0.
bool SystemFiles::readInto(const char* absolutePath, std::string& buffer) {
    buffer.clear();
    const int fd = ::open(absolutePath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    for (;;) {
        const std::size_t used = buffer.size();
        if (used >= largestFile) {
            ok = false;
            break;
        }
        buffer.resize(used + chunk);
        const ssize_t got = ::read(fd, buffer.data() + used, chunk);
        if (got < 0) {
            ok = false;
            break;
        }
        // Cuts the buffer back to the bytes that arrived: after a first read of 100 bytes it holds
        // 100, not 4096.
        buffer.resize(used + std::size_t(got));
        if (got == 0) break;
    }
    ::close(fd);
    // A partial read is not handed out as a whole file.
    if (!ok) buffer.clear();
    return ok;
}

std::optional<std::string> SystemFiles::read(std::string_view relative) const {
    std::string buffer;
    if (!readInto(path(relative).c_str(), buffer)) return std::nullopt;
    return buffer;
}

std::optional<std::string> SystemFiles::text(std::string_view relative) const {
    auto content = read(relative);
    if (!content) return std::nullopt;
    return std::string(trimmed(*content));
}

std::optional<std::int64_t> SystemFiles::integer(std::string_view relative) const {
    const auto content = read(relative);
    if (!content) return std::nullopt;
    return parseInteger(*content);
}

std::vector<std::string> SystemFiles::entries(std::string_view relative) const {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(path(relative).c_str()));
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // readdir promises no order, and systemBattery() depends on this one to pick the same first
    // battery each time.
    std::sort(names.begin(), names.end());
    return names;
}

bool SystemFiles::exists(std::string_view relative) const {
    struct stat status {};
    return ::stat(path(relative).c_str(), &status) == 0;
}

std::optional<std::string> SystemFiles::systemBattery() const {
    for (const std::string& supply : entries(powerSupplies)) {
        std::string folder = std::string(powerSupplies) + supply + "/";
        // Only an explicit 0 in "present" rules a supply out; a missing "scope" or "present" file
        // does not, while a missing "type" does.
        if (text(folder + "type").value_or("") != "Battery" ||
            text(folder + "scope").value_or("") == "Device" || integer(folder + "present") == 0)
            continue;
        return folder;
    }
    return std::nullopt;
}

std::optional<std::int64_t> SystemFiles::parseInteger(std::string_view text) {
    text = trimmed(text);
    // from_chars takes a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters and overflow are refused alike: "12 kB" gives nothing, and so does a
    // number past 64 bits.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Consecutive calls walk a row of columns: " 10 20" gives 10 and leaves " 20", which gives 20 and
// leaves nothing. A minus sign, a tab or the end of the text stops the walk.
std::optional<std::uint64_t> SystemFiles::takeUnsigned(std::string_view& text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    text.remove_prefix(std::size_t(end - text.data()));
    return value;
}

std::optional<std::vector<int>> SystemFiles::parseCpuList(std::string_view text) {
    text = trimmed(text);
    std::vector<int> cpus;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view range = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t dash = range.find('-');
        const auto first = parseInteger(range.substr(0, dash));
        // A lone number is a range of one: "0-2,8" gives 0, 1, 2, 8. Blank text gives an empty
        // list, not a failure.
        const auto last = dash == std::string_view::npos ? first : parseInteger(range.substr(dash + 1));
        // A CPU number past any machine's is a damaged file, not a list to spell out.
        if (!first || !last || *first < 0 || *last < *first || *last > 65535) return std::nullopt;
        for (auto cpu = *first; cpu <= *last; ++cpu)
            cpus.push_back(int(cpu));
    }
    return cpus;
}

} // namespace kuvo
