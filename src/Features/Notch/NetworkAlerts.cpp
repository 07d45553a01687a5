#include "Features/Notch/NetworkAlerts.h"

#include "Features/Notch/NotchColors.h"
#include "KuvoKit/KuvoTheme.h"
#include "Support/Text.h"

#include <algorithm>

namespace kuvo {

namespace NetworkAlerts {

std::vector<SystemAlert> diff(const NetworkSnapshot& from, const NetworkSnapshot& to,
                              const std::set<SystemAlertKind>& kinds) {
    std::vector<SystemAlert> alerts;
    const auto alert = [](const char* symbol, QString title, QString subtitle, QColor tint) {
        return SystemAlert{
            QString::fromLatin1(symbol), std::move(title), std::move(subtitle), tint, duration, std::nullopt};
    };
    if (kinds.contains(SystemAlertKind::network) && from.link != to.link) {
        switch (to.link) {
        case NetworkSnapshot::Link::none:
            alerts.push_back(
                alert("wifi.slash", T("No network"), T("the computer disconnected"), NotchColors::red()));
            break;
        case NetworkSnapshot::Link::wifi:
            alerts.push_back(alert("wifi", T("Wi-Fi connected"), {}, NotchColors::green()));
            break;
        case NetworkSnapshot::Link::ethernet:
            alerts.push_back(alert("cable.connector.horizontal", T("Wired network"), T("connected"),
                                   NotchColors::green()));
            break;
        case NetworkSnapshot::Link::other:
            alerts.push_back(alert("network", T("Network connected"), {}, NotchColors::green()));
            break;
        }
    }
    if (kinds.contains(SystemAlertKind::vpn) && from.vpn != to.vpn && to.link != NetworkSnapshot::Link::none)
        alerts.push_back(to.vpn ? alert("lock.shield.fill", T("VPN on"), {}, KuvoTheme::accent())
                                : alert("lock.open.fill", T("VPN off"), {}, NotchColors::orange()));
    return alerts;
}

} // namespace NetworkAlerts

namespace VPNDetector {

bool isVPN(const std::vector<QString>& interfaces) {
    // "wg" for WireGuard, which names its links itself.
    static const QString prefixes[] = {QStringLiteral("utun"), QStringLiteral("ipsec"), QStringLiteral("ppp"),
                                       QStringLiteral("tap"),  QStringLiteral("tun"),   QStringLiteral("wg")};
    return std::ranges::any_of(interfaces, [](const QString& name) {
        return std::ranges::any_of(prefixes, [&](const QString& prefix) { return name.startsWith(prefix); });
    });
}

bool isActive(const NetworkPath& path) {
    return path.vpn ? *path.vpn : isVPN(path.interfaces);
}

} // namespace VPNDetector

} // namespace kuvo
