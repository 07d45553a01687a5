#include "Platform/Linux/UPowerPowerSources.h"

#include "Platform/Linux/PowerSupplyEvents.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QVariantMap>
#include <cmath>

namespace kuvo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDevice = QStringLiteral("org.freedesktop.UPower.Device");
const QString kDisplayDevice = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kCallTimeoutMs = 3000;

// UPower's device kinds and states.
constexpr uint kLinePower = 1;
constexpr uint kBattery = 2;
constexpr uint kCharging = 1;
// Hundredths of a percent keep UPower's fractional percentage through the integer capacities.
constexpr qint64 kScale = 10000;

std::optional<QVariantMap> properties(const QString& path) {
    auto call = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("GetAll"));
    call << kDevice;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

QList<QDBusObjectPath> devices() {
    const auto call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("EnumerateDevices"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst());
}

} // namespace

UPowerPowerSources::UPowerPowerSources(QString sysfsRoot, QObject* parent)
    : PowerSources(parent), sysfs_(std::move(sysfsRoot)), events_(std::make_unique<PowerSupplyEvents>()) {
    connect(events_.get(), &PowerSupplyEvents::changed, this, [this] {
        // UPower follows the same events and announces what it makes of them.
        if (!upowerPresent()) Q_EMIT changed();
    });
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    watcher_ = std::make_unique<QDBusServiceWatcher>(kService, bus,
                                                     QDBusServiceWatcher::WatchForRegistration |
                                                         QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, this,
            &UPowerPowerSources::onUPowerSignal);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
            &UPowerPowerSources::onUPowerSignal);
    // Any object of the service: the display device, the line-power devices, the daemon itself.
    bus.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(onUPowerSignal()));
    bus.connect(kService, kPath, kService, QStringLiteral("DeviceAdded"), this, SLOT(onUPowerSignal()));
    bus.connect(kService, kPath, kService, QStringLiteral("DeviceRemoved"), this, SLOT(onUPowerSignal()));
}

UPowerPowerSources::~UPowerPowerSources() = default;

void UPowerPowerSources::onUPowerSignal() {
    Q_EMIT changed();
}

bool UPowerPowerSources::upowerPresent() const {
    auto bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.interface() != nullptr && bus.interface()->isServiceRegistered(kService);
}

std::optional<std::vector<PowerSourceDescription>> UPowerPowerSources::sources() const {
    if (upowerPresent()) {
        if (auto read = readUPower()) return read;
    }
    return sysfs_.read();
}

std::optional<std::vector<PowerSourceDescription>> UPowerPowerSources::readUPower() const {
    const auto display = properties(kDisplayDevice);
    if (!display) return std::nullopt;
    bool onCharger = false;
    for (const QDBusObjectPath& path : devices()) {
        const auto device = properties(path.path());
        if (device && device->value(QStringLiteral("Type")).toUInt() == kLinePower &&
            device->value(QStringLiteral("Online")).toBool())
            onCharger = true;
    }
    std::vector<PowerSourceDescription> result;
    // The display device is the composite of the machine's own batteries; a UPS shows as another kind.
    if (display->value(QStringLiteral("IsPresent")).toBool() &&
        display->value(QStringLiteral("Type")).toUInt() == kBattery) {
        PowerSourceDescription battery;
        battery.type = QString::fromLatin1(PowerSourceDescription::internalBattery);
        battery.currentCapacity =
            std::llround(display->value(QStringLiteral("Percentage")).toDouble() * kScale / 100.0);
        battery.maxCapacity = kScale;
        battery.isCharging = display->value(QStringLiteral("State")).toUInt() == kCharging;
        battery.powerSourceState = QString::fromLatin1(onCharger ? PowerSourceDescription::acPower
                                                                 : PowerSourceDescription::batteryPower);
        result.push_back(battery);
    }
    return result;
}

} // namespace kuvo
