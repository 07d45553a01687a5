#pragma once

#include "Platform/Linux/SysfsNetworkLinks.h"
#include "Platform/NetworkStatus.h"

#include <QVariantMap>
#include <map>
#include <memory>

class QDBusMessage;
class QDBusServiceWatcher;

namespace kuvo {

// NetworkManager on the system bus. The path is read again, without waiting, whenever the service
// signals anything (signals come in bursts: one reading runs at a time and a burst asks for one more);
// `path()` answers from the last reading. The link is none below "connected (local)"; otherwise the type
// of the primary connection's device, or for a VPN primary the device under it. The VPN is on while any
// active connection is a VPN or WireGuard one. Without the service, the kernel's interface list stands in.
class NetworkManagerStatus : public NetworkStatus {
    Q_OBJECT
public:
    explicit NetworkManagerStatus(QString sysfsRoot = QStringLiteral("/sys"), QObject* parent = nullptr);
    ~NetworkManagerStatus() override;

    NetworkPath path() const override { return path_; }

    // NetworkManager's values as read: the manager's properties, each active connection's by path and
    // each device's by path. Wrong types read as absent.
    struct Reading {
        QVariantMap manager;
        std::map<QString, QVariantMap> connections;
        std::map<QString, QVariantMap> devices;
    };
    static NetworkPath pathOf(const Reading& reading);

private Q_SLOTS:
    void onSignal(const QDBusMessage& message);

private:
    void onServiceRegistered();
    void onServiceUnregistered();
    void refresh();
    void finish(std::shared_ptr<Reading> reading, int generation);
    void publish(NetworkPath path, bool restarted);

    SysfsNetworkLinks sysfs_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    bool serviceUp_ = false;
    bool reading_ = false;
    bool again_ = false;
    // Whether the next reading is the first of a service instance.
    bool fresh_ = true;
    // Bumped when the service comes or goes, so that late answers of an earlier instance are dropped.
    int generation_ = 0;
    NetworkPath path_;
};

} // namespace kuvo
