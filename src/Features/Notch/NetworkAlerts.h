#pragma once

#include "Features/Notch/SystemAlert.h"
#include "Features/Notch/SystemAlertKind.h"
#include "Platform/NetworkStatus.h"

#include <set>
#include <vector>

namespace kuvo {

// The network as the alerts compare it.
struct NetworkSnapshot {
    using Link = NetworkPath::Link;
    Link link = Link::none;
    bool vpn = false;

    bool operator==(const NetworkSnapshot&) const = default;
};

namespace NetworkAlerts {

inline constexpr double duration = 2.6;

// The link's notice, then the VPN's, each only for a chosen kind. Losing the link never also reports the
// VPN, and a VPN change without a link is not reported.
std::vector<SystemAlert> diff(const NetworkSnapshot& from, const NetworkSnapshot& to,
                              const std::set<SystemAlertKind>& kinds);

} // namespace NetworkAlerts

namespace VPNDetector {

// Whether any interface name is one a VPN makes.
bool isVPN(const std::vector<QString>& interfaces);
// The system's own answer when it gives one, else the interface names'.
bool isActive(const NetworkPath& path);

} // namespace VPNDetector

} // namespace kuvo
