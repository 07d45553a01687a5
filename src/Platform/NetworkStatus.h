#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace kuvo {

// The path the machine reaches the network by, as far as the system tells.
struct NetworkPath {
    enum class Link { none, wifi, ethernet, other };

    Link link = Link::none;
    // Whether a VPN is active, when the system says so itself; nullopt when only interface names are known.
    std::optional<bool> vpn;
    // The names of the interfaces that are up, for a system that says nothing about VPNs.
    std::vector<QString> interfaces;

    bool operator==(const NetworkPath&) const = default;
};

// The network path, read from a cache the system's signals keep current, so reading never waits.
class NetworkStatus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual NetworkPath path() const = 0;

Q_SIGNALS:
    // The path may have changed; bursts come as several signals.
    void changed();
    // What tells the path changed (the service came, went or restarted): earlier readings do not compare
    // with later ones. Sent once the new reading is in.
    void restarted();
};

} // namespace kuvo
