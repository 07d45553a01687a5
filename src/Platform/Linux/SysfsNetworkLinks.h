#pragma once

#include "Platform/NetworkStatus.h"

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace kuvo {

// The network path from the kernel's interface list, for a machine without NetworkManager: the up,
// non-loopback interfaces under `root`/class/net. A physical wireless interface makes Wi-Fi, another
// physical one Ethernet (preferred, as a wire usually carries the traffic); only virtual ones up make some
// other link. The VPN is left to the interface names.
class SysfsNetworkLinks : public QObject {
    Q_OBJECT
public:
    explicit SysfsNetworkLinks(QString root = QStringLiteral("/sys"), QObject* parent = nullptr);
    ~SysfsNetworkLinks() override;

    NetworkPath read() const;
    // Starts following the kernel's link events (rtnetlink); `changed` then follows every one.
    void listen();

Q_SIGNALS:
    void changed();

private:
    void drain();

    QString root_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace kuvo
