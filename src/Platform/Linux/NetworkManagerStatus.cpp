#include "Platform/Linux/NetworkManagerStatus.h"

#include "Platform/Linux/DBusProperties.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <functional>

namespace kuvo {

namespace {

const QString kNMService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kNMPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kNMActive = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kNMDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
constexpr int kNMCallTimeoutMs = 3000;
// NM_STATE_CONNECTED_LOCAL and above.
constexpr uint kNMConnected = 50;
constexpr uint kNMDeviceEthernet = 1;
constexpr uint kNMDeviceWifi = 2;

using Answer = std::function<void(std::optional<QVariantMap>)>;

void nmGetAll(QObject* owner, const QString& path, const QString& interface, Answer answer) {
    auto* pending = new QDBusPendingCallWatcher(
        QDBusConnection::systemBus().asyncCall(DBusProperties::getAll(kNMService, path, interface),
                                               kNMCallTimeoutMs),
        owner);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, owner,
                     [pending, answer = std::move(answer)] {
                         pending->deleteLater();
                         answer(DBusProperties::fromReply(pending->reply()));
                     });
}

// An object path property, or a list of them; anything else reads as none.
QStringList nmPaths(const QVariant& value) {
    QStringList result;
    if (value.canConvert<QDBusObjectPath>() && value.userType() == qMetaTypeId<QDBusObjectPath>()) {
        result << value.value<QDBusObjectPath>().path();
    } else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("ao"))
            for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(argument))
                result << path.path();
    } else if (value.userType() == qMetaTypeId<QList<QDBusObjectPath>>()) {
        for (const QDBusObjectPath& path : value.value<QList<QDBusObjectPath>>())
            result << path.path();
    }
    result.removeAll(QStringLiteral("/"));
    return result;
}

std::optional<uint> nmUInt(const QVariant& value) {
    if (value.userType() != QMetaType::UInt) return std::nullopt;
    return value.toUInt();
}

bool nmIsVPN(const QVariantMap& connection) {
    const QVariant type = connection.value(QStringLiteral("Type"));
    if (type.userType() != QMetaType::QString) return false;
    return type.toString() == QLatin1String("vpn") || type.toString() == QLatin1String("wireguard");
}

} // namespace

NetworkManagerStatus::NetworkManagerStatus(QString sysfsRoot, QObject* parent)
    : NetworkStatus(parent), sysfs_(std::move(sysfsRoot)) {
    connect(&sysfs_, &SysfsNetworkLinks::changed, this, [this] {
        if (!serviceUp_) publish(sysfs_.read(), false);
    });
    sysfs_.listen();
    path_ = sysfs_.read();
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    watcher_ = std::make_unique<QDBusServiceWatcher>(kNMService, bus,
                                                     QDBusServiceWatcher::WatchForRegistration |
                                                         QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, this,
            &NetworkManagerStatus::onServiceRegistered);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
            &NetworkManagerStatus::onServiceUnregistered);
    // Any change of any of its objects: the manager's own and the standard properties signal alike.
    for (const char* name : {"PropertiesChanged", "StateChanged"})
        bus.connect(kNMService, QString(), QString(), QLatin1String(name), this,
                    SLOT(onSignal(QDBusMessage)));
    if (bus.interface()->isServiceRegistered(kNMService).value()) onServiceRegistered();
}

NetworkManagerStatus::~NetworkManagerStatus() = default;

void NetworkManagerStatus::onServiceRegistered() {
    ++generation_;
    serviceUp_ = true;
    fresh_ = true;
    reading_ = false;
    refresh();
}

void NetworkManagerStatus::onServiceUnregistered() {
    ++generation_;
    serviceUp_ = false;
    reading_ = false;
    publish(sysfs_.read(), true);
}

void NetworkManagerStatus::onSignal(const QDBusMessage&) {
    if (serviceUp_) refresh();
}

void NetworkManagerStatus::refresh() {
    if (reading_) {
        again_ = true;
        return;
    }
    reading_ = true;
    again_ = false;
    const int generation = generation_;
    auto reading = std::make_shared<Reading>();
    nmGetAll(this, kNMPath, kNMService, [this, reading, generation](std::optional<QVariantMap> manager) {
        if (generation != generation_) return;
        if (!manager) {
            finish(reading, generation);
            return;
        }
        reading->manager = *manager;
        const QStringList active = nmPaths(manager->value(QStringLiteral("ActiveConnections")));
        if (active.isEmpty()) {
            finish(reading, generation);
            return;
        }
        auto left = std::make_shared<qsizetype>(active.size());
        for (const QString& path : active)
            nmGetAll(
                this, path, kNMActive, [this, reading, generation, path, left](std::optional<QVariantMap> c) {
                    if (generation != generation_) return;
                    if (c) reading->connections[path] = *c;
                    if (--*left > 0) return;
                    QStringList devices;
                    for (const auto& [connection, values] : reading->connections)
                        for (const QString& device : nmPaths(values.value(QStringLiteral("Devices"))))
                            if (!devices.contains(device)) devices << device;
                    if (devices.isEmpty()) {
                        finish(reading, generation);
                        return;
                    }
                    auto more = std::make_shared<qsizetype>(devices.size());
                    for (const QString& device : devices)
                        nmGetAll(this, device, kNMDevice,
                                 [this, reading, generation, device, more](std::optional<QVariantMap> d) {
                                     if (generation != generation_) return;
                                     if (d) reading->devices[device] = *d;
                                     if (--*more == 0) finish(reading, generation);
                                 });
                });
    });
}

void NetworkManagerStatus::finish(std::shared_ptr<Reading> reading, int generation) {
    if (generation != generation_) return;
    reading_ = false;
    const bool restarted = fresh_;
    fresh_ = false;
    publish(pathOf(*reading), restarted);
    if (again_) refresh();
}

void NetworkManagerStatus::publish(NetworkPath path, bool restarted) {
    const bool moved = path != path_;
    path_ = std::move(path);
    if (restarted)
        Q_EMIT this->restarted();
    else if (moved)
        Q_EMIT changed();
}

NetworkPath NetworkManagerStatus::pathOf(const Reading& reading) {
    NetworkPath result;
    result.vpn = false;
    for (const auto& [path, connection] : reading.connections)
        if (nmIsVPN(connection)) result.vpn = true;
    const auto state = nmUInt(reading.manager.value(QStringLiteral("State")));
    if (!state || *state < kNMConnected) return result;
    const auto typeOf = [&reading](const QString& device) -> std::optional<uint> {
        const auto found = reading.devices.find(device);
        if (found == reading.devices.end()) return std::nullopt;
        return nmUInt(found->second.value(QStringLiteral("DeviceType")));
    };
    const auto linkOf = [](uint type) {
        return type == kNMDeviceWifi       ? NetworkPath::Link::wifi
               : type == kNMDeviceEthernet ? NetworkPath::Link::ethernet
                                           : NetworkPath::Link::other;
    };
    const QStringList primary = nmPaths(reading.manager.value(QStringLiteral("PrimaryConnection")));
    const auto found =
        primary.isEmpty() ? reading.connections.end() : reading.connections.find(primary.front());
    result.link = NetworkPath::Link::other;
    if (found == reading.connections.end()) return result;
    const QStringList devices = nmPaths(found->second.value(QStringLiteral("Devices")));
    if (!nmIsVPN(found->second)) {
        if (!devices.isEmpty())
            if (const auto type = typeOf(devices.front())) result.link = linkOf(*type);
        return result;
    }
    // A VPN runs over another connection: a plug-in VPN names that connection's device as its own, while
    // WireGuard names its own interface, so the first Wi-Fi or Ethernet device of any active connection
    // stands for the link under it.
    QStringList candidates = devices;
    for (const auto& [path, connection] : reading.connections)
        if (!nmIsVPN(connection)) candidates << nmPaths(connection.value(QStringLiteral("Devices")));
    for (const QString& device : candidates)
        if (const auto type = typeOf(device);
            type && (*type == kNMDeviceWifi || *type == kNMDeviceEthernet)) {
            result.link = linkOf(*type);
            break;
        }
    return result;
}

} // namespace kuvo
