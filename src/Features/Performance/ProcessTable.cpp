/*
 * Takes a snapshot of the processes by walking the numeric folders of proc and parsing each stat
 * file. sample() looks each id up in the previous snapshot's list, moves a known entry into the
 * new list together with its open file, and reads through that file or a fresh one. What stays
 * behind in the old list is closed before the new list replaces it. The reads share one text
 * buffer, so a line has to be parsed before the next read.
 */
#include "Features/Performance/ProcessTable.h"

#include "Platform/SystemText.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kuvo {

namespace {

constexpr long procMagic = 0x9fa0; // PROC_SUPER_MAGIC
constexpr std::size_t firstRead = 4096;
constexpr std::size_t largestLine = 1 << 20;

// Accepts a name made wholly of digits with a positive value: "1234" gives 1234, while "self",
// "12a" and a number too large for 32 bits give nothing.
std::optional<std::int32_t> processId(std::string_view name) {
    std::int32_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

// A share of the descriptors the process may open, so that the other samplers and the rest of the
// program keep theirs.
std::size_t fileBudget() {
    constexpr std::size_t most = 4096;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    // A limit of 1024 gives 128 files and one of 65536 gives 4096.
    return limit.rlim_cur == RLIM_INFINITY ? most : std::min(most, std::size_t(limit.rlim_cur) / 8);
}

} // namespace

ProcessTable::ProcessTable(SystemFiles files) : files_(std::move(files)) {}

ProcessTable::~ProcessTable() {
    release();
}

void ProcessTable::release() {
    for (Process& process : processes_)
        close(process);
}

void ProcessTable::close(Process& process) {
    // Makes a second close harmless and keeps kept_ from being counted down twice for one file.
    if (process.file < 0) return;
    ::close(process.file);
    process.file = -1;
    --kept_;
}

std::optional<std::string_view> ProcessTable::readFile(int file) {
    if (buffer_.size() < firstRead) buffer_.resize(firstRead);
    // The kernel makes the line anew for each read from the start, in one piece when the buffer holds it.
    for (;;) {
        const ssize_t got = ::pread(file, buffer_.data(), buffer_.size(), 0);
        if (got < 0) return std::nullopt;
        // Only a read that leaves room proves the line complete: a 5000-byte line fills 4096, is
        // read again into 8192 and returned. The view points into buffer_ and holds until the next
        // read.
        if (std::size_t(got) < buffer_.size()) return std::string_view(buffer_.data(), std::size_t(got));
        if (buffer_.size() >= largestLine) return std::nullopt;
        buffer_.resize(buffer_.size() * 2);
    }
}

std::optional<std::string_view> ProcessTable::read(int folder, Process& process) {
    if (process.file >= 0) {
        if (const auto text = readFile(process.file)) return text;
        // Ended: a process now under its id is another, with a file of its own.
        close(process);
    }
    relative_.assign(std::to_string(process.pid)).append("/stat");
    const int file = ::openat(folder, relative_.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    const auto text = readFile(file);
    // An unreadable file is not kept, and at the limit the file is closed after this one read; the
    // text stays valid, as it lives in buffer_.
    if (text && kept_ < keepAtMost_.value_or(0)) {
        process.file = file;
        ++kept_;
    } else {
        ::close(file);
    }
    return text;
}

std::vector<TopProcesses::Sample>
ProcessTable::sample(const std::unordered_map<std::int32_t, QString>& applications) {
    std::vector<TopProcesses::Sample> samples;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(files_.path("proc").c_str()), ::closedir);
    if (!dir) {
        release();
        processes_.clear();
        return samples;
    }
    const int folder = ::dirfd(dir.get());
    if (!keepAtMost_) {
        struct statfs kind {};
        keepAtMost_ = ::fstatfs(folder, &kind) == 0 && long(kind.f_type) == procMagic ? fileBudget() : 0;
    }
    std::vector<Process> found;
    found.reserve(processes_.size() + 64);
    samples.reserve(processes_.size() + 64);
    bool ordered = true;
    const auto byId = [](const Process& process, std::int32_t pid) { return process.pid < pid; };
    while (const dirent* entry = ::readdir(dir.get())) {
        const auto pid = processId(entry->d_name);
        if (!pid) continue;
        Process process;
        process.pid = *pid;
        if (const auto known = std::lower_bound(processes_.begin(), processes_.end(), *pid, byId);
            known != processes_.end() && known->pid == *pid) {
            process = std::move(*known);
            known->file = -1; // now `process`'s
        }
        const auto text = read(folder, process);
        const auto fields = text ? TopProcesses::parseFields(*text) : std::nullopt;
        // Gone since the listing, unreadable or damaged: left out.
        if (!fields) {
            // A file that was read but did not parse may be kept open by now; dropping the entry
            // without this would leak the descriptor and its place in kept_.
            close(process);
            continue;
        }
        // An unchanged command keeps the name made earlier; a changed one, as after an exec, gets
        // a new name.
        if (process.name.isNull() || process.command != fields->command) {
            process.command.assign(fields->command);
            process.name = TopProcesses::processName(*pid, fields->command);
        }
        // An application's name goes into the sample alone, so process.name stays the process's
        // own for when the window is gone.
        const auto application = applications.find(*pid);
        samples.push_back(
            TopProcesses::sampleOf(*pid,
                                   application != applications.end() && !application->second.isEmpty()
                                       ? SystemText::repaired(application->second)
                                       : process.name,
                                   *fields));
        ordered = ordered && (found.empty() || found.back().pid < *pid);
        found.push_back(std::move(process));
    }
    release(); // the processes that have ended
    processes_ = std::move(found);
    // The next snapshot's binary search relies on id order; a listing that came in order is spared
    // the sort.
    if (!ordered)
        std::sort(processes_.begin(), processes_.end(),
                  [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return samples;
}

} // namespace kuvo
