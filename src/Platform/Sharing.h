#pragma once

namespace kuvo {

// The system's service for sending files to nearby devices. Controls that send are offered only where it
// is there.
class Sharing {
public:
    virtual ~Sharing() = default;
    virtual bool isAvailable() const = 0;
};

} // namespace kuvo
