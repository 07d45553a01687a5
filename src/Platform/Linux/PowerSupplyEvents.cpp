/*
 * Turns the kernel's power-supply uevents into the changed() signal. The constructor joins the
 * netlink multicast group and hands the socket to a Qt notifier, which calls readEvents when data
 * waits. If the socket or the bind fails, fd_ ends as -1, there is no notifier and the object
 * stays silent.
 */
#include "Platform/Linux/PowerSupplyEvents.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <array>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcPowerEvents, "com.kelvorand.kuvo.control.power")

namespace {
constexpr unsigned kKernelEvents = 1; // the kernel's multicast group, readable without privileges
}

PowerSupplyEvents::PowerSupplyEvents(QObject* parent) : QObject(parent) {
    fd_ = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (fd_ < 0) {
        qCInfo(lcPowerEvents) << "sin socket de uevents; la batería se lee solo bajo demanda";
        return;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = kKernelEvents;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        qCInfo(lcPowerEvents) << "no se pudo escuchar los uevents del núcleo";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PowerSupplyEvents::readEvents);
}

PowerSupplyEvents::~PowerSupplyEvents() {
    // The notifier goes before its descriptor is closed, so Qt is not left watching a closed
    // number.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void PowerSupplyEvents::readEvents() {
    std::array<char, 8192> buffer{};
    bool relevant = false;
    for (;;) {
        const ssize_t size = ::recv(fd_, buffer.data(), buffer.size(), 0);
        // The socket is non-blocking, so an empty queue ends the loop with -1; a burst of messages
        // read together gives a single changed().
        if (size <= 0) break;
        // "action@devpath" then NUL-separated KEY=value pairs.
        const QByteArray message(buffer.data(), size);
        if (message.contains(QByteArrayLiteral("SUBSYSTEM=power_supply"))) relevant = true;
    }
    if (relevant) Q_EMIT changed();
}

} // namespace kuvo
