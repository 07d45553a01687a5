#pragma once

#include "Platform/NetworkStatus.h"

namespace kuvo {

// A network path set by the test; setting it announces a change, as the system does.
class FakeNetworkStatus : public NetworkStatus {
    Q_OBJECT
public:
    using NetworkStatus::NetworkStatus;

    NetworkPath path() const override { return path_; }
    void setPath(NetworkPath path) {
        path_ = std::move(path);
        Q_EMIT changed();
    }
    void setLink(NetworkPath::Link link, bool vpn = false) { setPath(NetworkPath{link, vpn, {}}); }
    // The service restarted with `path`.
    void restart(NetworkPath path) {
        path_ = std::move(path);
        Q_EMIT restarted();
    }

private:
    NetworkPath path_;
};

} // namespace kuvo
