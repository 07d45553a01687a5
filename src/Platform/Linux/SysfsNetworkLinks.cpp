/*
 * Derives the network path from sysfs and uses a netlink socket only to learn when to look again.
 * Reading needs no socket and works without listening. Once listening, a socket notifier runs the
 * drain step, which empties the socket and emits one signal; the receiver is expected to read the
 * path anew, as the signal carries no data.
 */
#include "Platform/Linux/SysfsNetworkLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <array>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kuvo {

namespace {

QString sysfsNetworkValue(const QString& folder, const char* name) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.read(64)).trimmed();
}

} // namespace

SysfsNetworkLinks::SysfsNetworkLinks(QString root, QObject* parent)
    : QObject(parent), root_(std::move(root)) {}

SysfsNetworkLinks::~SysfsNetworkLinks() {
    // The notifier goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

NetworkPath SysfsNetworkLinks::read() const {
    NetworkPath path;
    bool wired = false, wireless = false, other = false;
    const QDir net(root_ + QStringLiteral("/class/net"));
    for (const QString& name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString folder = net.filePath(name);
        if (name == QLatin1String("lo")) continue;
        const QString state = sysfsNetworkValue(folder, "operstate");
        // Tunnels report "unknown" while they carry traffic; their carrier says they are up.
        const bool up = state == QLatin1String("up") ||
                        (state == QLatin1String("unknown") && sysfsNetworkValue(folder, "carrier") == "1");
        if (!up) continue;
        path.interfaces.push_back(name);
        // The "device" entry exists for interfaces backed by hardware; bridges and tunnels have
        // none.
        const bool physical = QFileInfo::exists(folder + QStringLiteral("/device"));
        if (!physical)
            other = true;
        else if (QFileInfo::exists(folder + QStringLiteral("/wireless")) ||
                 QFileInfo::exists(folder + QStringLiteral("/phy80211")))
            wireless = true;
        else
            wired = true;
    }
    using Link = NetworkPath::Link;
    // With a Wi-Fi card and a tunnel both up the link is wifi, yet both names stay in
    // `interfaces`.
    path.link = wired ? Link::ethernet : wireless ? Link::wifi : other ? Link::other : Link::none;
    return path;
}

void SysfsNetworkLinks::listen() {
    // A repeated call does nothing once the socket is open.
    if (fd_ >= 0) return;
    // Non-blocking is required: the drain loop ends only when recv has nothing left and fails.
    fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd_ < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        // Back to -1, so the destructor does not close the number again and a later call can
        // retry.
        fd_ = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SysfsNetworkLinks::drain);
}

void SysfsNetworkLinks::drain() {
    std::array<char, 8192> buffer{};
    bool any = false;
    // Messages queued together give a single `changed`.
    while (::recv(fd_, buffer.data(), buffer.size(), 0) > 0)
        any = true;
    // The messages themselves are not read: the interface list is read whole again.
    if (any) Q_EMIT changed();
}

} // namespace kuvo
