#pragma once

#include "Base/OwnedFd.h"

#include <string>

namespace kuvo {

// A statistics file read again and again through one descriptor, from its start each time. The kernel
// writes a /proc file afresh for every read from offset 0, so keeping it open spares a path lookup, a
// buffer allocation and a close on every sample. A file removed or replaced since it was opened is opened
// again by its path, so what is read is always what the path names. Not thread-safe.
class KeptFile {
public:
    explicit KeptFile(std::string path);

    // The whole file into `buffer`, whose storage is reused. False when it cannot be opened or read.
    bool read(std::string& buffer);

private:
    bool readOpen(std::string& buffer);

    std::string path_;
    OwnedFd fd_;
};

} // namespace kuvo
