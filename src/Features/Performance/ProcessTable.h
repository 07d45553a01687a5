#pragma once

#include "Features/Performance/SystemFiles.h"
#include "Features/Performance/TopProcesses.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kuvo {

// Every process's CPU time and resident memory, snapshot after snapshot, for one thread at a time (a
// sampler's worker). On the kernel's /proc it keeps each process's stat file open between snapshots: the
// file stays the process's while it lives and no longer reads once it has ended, when a process under the
// same id is opened anew; a snapshot then costs one read per process. Anywhere else (a fixture tree, whose
// files may be replaced) each file is opened for each snapshot.
class ProcessTable {
public:
    explicit ProcessTable(SystemFiles files);
    ~ProcessTable();
    ProcessTable(const ProcessTable&) = delete;
    ProcessTable& operator=(const ProcessTable&) = delete;

    // Every process once; a process that ends while it is read is left out. `applications` names the
    // processes that own an application's window.
    std::vector<TopProcesses::Sample> sample(const std::unordered_map<std::int32_t, QString>& applications);
    // Closes the files kept open; the next snapshot opens them again.
    void release();
    std::size_t keptFiles() const { return kept_; }

private:
    struct Process {
        std::int32_t pid = 0;
        int file = -1;       // kept open between snapshots, or -1
        std::string command; // as a snapshot last read it, so that its name is made once
        QString name;
    };
    // The stat line of `process`, through its kept file or a new one, which it keeps while there is room.
    std::optional<std::string_view> read(int folder, Process& process);
    // The whole file from its start into `buffer_`.
    std::optional<std::string_view> readFile(int file);
    void close(Process& process);

    SystemFiles files_;
    std::vector<Process> processes_; // by id, as the last snapshot found them
    std::string buffer_;
    std::string relative_; // "<pid>/stat"
    std::size_t kept_ = 0;
    std::optional<std::size_t> keepAtMost_; // known at the first snapshot; 0 off the kernel's /proc
};

} // namespace kuvo
