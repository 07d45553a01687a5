/*
 * Keeps a local copy of UPower's device properties and builds the battery description from it,
 * with sysfs standing in while the display device is unknown. The copy is filled by one batch of
 * asynchronous calls and then kept current by D-Bus signals. Every path ends in the update step,
 * which picks the source, compares the result with the cached one and announces only a difference.
 * A generation counter, raised when the service comes or goes, discards answers to calls sent
 * before.
 */
#include "Platform/Linux/UPowerPowerSources.h"

#include "Platform/Linux/DBusProperties.h"
#include "Platform/Linux/PowerSupplyEvents.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QVariant>
#include <cmath>
#include <optional>

namespace kuvo {

namespace {

// Also the name of the daemon's own interface, so it is passed as both service and interface
// below.
const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDevice = QStringLiteral("org.freedesktop.UPower.Device");
const QString kDisplayDevice = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// An unanswered call ends in an error after this time, so a batch waiting on it still completes.
constexpr int kCallTimeoutMs = 3000;

// UPower's device kinds and states.
constexpr uint kLinePower = 1;
constexpr uint kBattery = 2;
// States are numbered apart from the kinds above, which is why 1 stands for both line power and
// charging.
constexpr uint kCharging = 1;
constexpr uint kFullyCharged = 4;
// Hundredths of a percent keep UPower's fractional percentage through the integer capacities.
constexpr qint64 kScale = 10000;

QDBusMessage getAll(const QString& path) {
    return DBusProperties::getAll(kService, path, kDevice);
}

QDBusMessage enumerateDevices() {
    return QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("EnumerateDevices"));
}

// An error or an empty reply gives an empty list, which lets the batch finish with the display
// device alone.
QList<QDBusObjectPath> paths(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst());
}

// The device named by DeviceAdded or DeviceRemoved. Taken from the message: a slot typed with the path
// itself is refused by QtDBus's connect.
std::optional<QString> devicePath(const QDBusMessage& message) {
    if (message.arguments().isEmpty()) return std::nullopt;
    const QVariant argument = message.arguments().constFirst();
    if (!argument.canConvert<QDBusObjectPath>()) return std::nullopt;
    return argument.value<QDBusObjectPath>().path();
}

} // namespace

UPowerPowerSources::UPowerPowerSources(QString sysfsRoot, QObject* parent)
    : PowerSources(parent), sysfs_(std::move(sysfsRoot)), events_(std::make_unique<PowerSupplyEvents>()) {
    connect(events_.get(), &PowerSupplyEvents::changed, this, [this] {
        // UPower follows the same events and announces what it makes of them.
        if (!display_) update();
    });
    auto bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        watcher_ = std::make_unique<QDBusServiceWatcher>(kService, bus,
                                                         QDBusServiceWatcher::WatchForRegistration |
                                                             QDBusServiceWatcher::WatchForUnregistration);
        // Registration also covers a restart of the daemon, whose devices then have to be read
        // again.
        connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, this,
                &UPowerPowerSources::onServiceRegistered);
        connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
                &UPowerPowerSources::onServiceUnregistered);
        // Any object of the service: the display device, the line-power devices, the daemon itself.
        bus.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(onPropertiesChanged(QDBusMessage)));
        bus.connect(kService, kPath, kService, QStringLiteral("DeviceAdded"), this,
                    SLOT(onDeviceAdded(QDBusMessage)));
        bus.connect(kService, kPath, kService, QStringLiteral("DeviceRemoved"), this,
                    SLOT(onDeviceRemoved(QDBusMessage)));
        // Read once at the start, then only signals bring news; the kernel's tree stands in until the
        // answers arrive.
        fetchAll();
    }
    // This first reading comes from sysfs, because the answers to the calls above arrive only
    // through the event loop.
    update();
}

// Defined here because deleting the objects held by unique_ptr needs their complete types.
UPowerPowerSources::~UPowerPowerSources() = default;

// The values already held stay in use until the new batch replaces them.
void UPowerPowerSources::onServiceRegistered() {
    ++generation_;
    fetchAll();
}

// Without `display_` the update reads sysfs. Raising the generation first keeps a late answer from
// bringing the old devices back.
void UPowerPowerSources::onServiceUnregistered() {
    ++generation_;
    display_.reset();
    devices_.clear();
    update();
}

// Sends a call and runs `then` with the reply, errors included, so `then` must cope with a failed
// one. It is not run at all if the generation has moved on since sending. With `this` as parent
// and context, no callback outlives the object.
void UPowerPowerSources::ask(const QDBusMessage& call, std::function<void(const QDBusMessage&)> then) {
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, generation = generation_, then = std::move(then)] {
                watcher->deleteLater();
                if (generation == generation_) then(watcher->reply());
            });
}

// Applied together once all have answered, so that no reading is made of a battery without its charger.
void UPowerPowerSources::fetchAll() {
    // Shared by the callbacks, since they run after fetchAll has returned; the last one to go
    // frees it.
    struct Batch {
        std::optional<QVariantMap> display;
        std::map<QString, QVariantMap> devices;
        int waiting = 2; // the display device and the device list
    };
    auto batch = std::make_shared<Batch>();
    const auto answered = [this, batch] {
        if (--batch->waiting > 0) return;
        // Both are replaced outright, so a device no longer listed disappears. If the display
        // device gave no properties, `display_` becomes empty and sysfs is used, whatever the
        // other devices answered.
        display_ = std::move(batch->display);
        devices_ = std::move(batch->devices);
        update();
    };
    ask(getAll(kDisplayDevice), [batch, answered](const QDBusMessage& reply) {
        batch->display = DBusProperties::fromReply(reply);
        answered();
    });
    ask(enumerateDevices(), [this, batch, answered](const QDBusMessage& reply) {
        const QList<QDBusObjectPath> listed = paths(reply);
        // Must be added before this reply counts itself as answered, or the batch could close
        // early. With three devices and the display already in, 1 waiting becomes 4, then 3, and
        // each device takes one off.
        batch->waiting += int(listed.size());
        for (const QDBusObjectPath& path : listed)
            ask(getAll(path.path()), [batch, answered, path = path.path()](const QDBusMessage& device) {
                // A device that gives no properties is left out but still counted, so it cannot
                // hold up the others.
                if (auto properties = DBusProperties::fromReply(device)) batch->devices[path] = *properties;
                answered();
            });
        answered();
    });
}

// A reply without properties empties `display_`, which turns the update to sysfs.
void UPowerPowerSources::fetchDisplay() {
    ask(getAll(kDisplayDevice), [this](const QDBusMessage& reply) {
        display_ = DBusProperties::fromReply(reply);
        update();
    });
}

// A reply without properties leaves any earlier entry for the path as it was, unlike the display
// device.
void UPowerPowerSources::fetchDevice(const QString& path) {
    ask(getAll(path), [this, path](const QDBusMessage& reply) {
        if (const auto device = DBusProperties::fromReply(reply)) {
            devices_[path] = *device;
            update();
        }
    });
}

void UPowerPowerSources::onPropertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The arguments are the interface, the changed values and the names of invalidated ones.
    // Changes on other interfaces, such as the daemon's own, stop here.
    if (arguments.size() < 2 || arguments.at(0).toString() != kDevice) return;
    const QString path = message.path();
    QVariantMap* known = nullptr;
    if (path == kDisplayDevice) {
        if (display_) known = &*display_;
    } else if (const auto it = devices_.find(path); it != devices_.end()) {
        // The pointer stays valid through the fetches below: they only send calls, and the answers
        // that could replace the entry come later through the event loop.
        known = &it->second;
    }
    const QStringList invalidated =
        arguments.size() > 2 ? qdbus_cast<QStringList>(arguments.at(2)) : QStringList();
    // A device not known yet, or values only named as changed, are asked for whole.
    if (!known || !invalidated.isEmpty()) {
        if (path == kDisplayDevice)
            fetchDisplay();
        else
            fetchDevice(path);
        // An unknown device has nothing to merge into, and its full reply will carry these values.
        // A known one takes the changed values now and the invalidated ones with the reply.
        if (!known) return;
    }
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        known->insert(it.key(), it.value());
    update();
}

// Nothing is announced until the properties arrive, since a bare path says nothing about the
// device.
void UPowerPowerSources::onDeviceAdded(const QDBusMessage& message) {
    if (const auto path = devicePath(message)) fetchDevice(*path);
}

// A path that was never stored changes no result, so no update is made for it.
void UPowerPowerSources::onDeviceRemoved(const QDBusMessage& message) {
    if (const auto path = devicePath(message); path && devices_.erase(*path) > 0) update();
}

// Chooses UPower whenever the display device is known, even if that yields no battery. The cache
// is replaced before the signal goes out, so a slot that reads it finds the new value. An equal
// result stays silent, which absorbs property changes that do not affect the description.
void UPowerPowerSources::update() {
    auto next = display_ ? fromUPower() : sysfs_.read();
    if (cache_ == next) return;
    cache_ = std::move(next);
    Q_EMIT changed();
}

// Requires `display_` to be set, which update checks before calling. Returns one battery at most,
// as the display device already combines several. A property missing from a map reads as 0 or
// false.
std::vector<PowerSourceDescription> UPowerPowerSources::fromUPower() const {
    bool onCharger = false;
    std::optional<double> healthCapacity;
    for (const auto& [path, device] : devices_) {
        const uint type = device.value(QStringLiteral("Type")).toUInt();
        if (type == kLinePower && device.value(QStringLiteral("Online")).toBool()) onCharger = true;
        // The composite display device has no capacity of its own; the first system battery's stands in.
        const double capacity = device.value(QStringLiteral("Capacity")).toDouble();
        // PowerSupply is false for the batteries of peripherals such as a mouse, which say nothing
        // of this machine's health.
        if (type == kBattery && device.value(QStringLiteral("PowerSupply")).toBool() && capacity > 0 &&
            !healthCapacity)
            healthCapacity = capacity;
    }
    std::vector<PowerSourceDescription> result;
    // The display device is the composite of the machine's own batteries; a UPS shows as another kind.
    if (display_->value(QStringLiteral("IsPresent")).toBool() &&
        display_->value(QStringLiteral("Type")).toUInt() == kBattery) {
        PowerSourceDescription battery;
        battery.type = QString::fromLatin1(PowerSourceDescription::internalBattery);
        // A percentage of 57.34 becomes 5734 of 10000; rounding avoids losing a unit to binary
        // fractions.
        battery.currentCapacity =
            std::llround(display_->value(QStringLiteral("Percentage")).toDouble() * kScale / 100.0);
        battery.maxCapacity = kScale;
        const uint state = display_->value(QStringLiteral("State")).toUInt();
        battery.isCharging = state == kCharging;
        battery.isCharged = state == kFullyCharged;
        // Seconds, 0 while UPower has no estimate.
        const auto minutes = [this](const char* name) -> std::optional<qint64> {
            const qint64 seconds = display_->value(QLatin1String(name)).toLongLong();
            if (seconds <= 0) return std::nullopt;
            // Rounds to the nearest minute: 89 seconds give 1 and 90 give 2, while 20 give 0,
            // which is still an estimate and not a missing one.
            return seconds / 60 + (seconds % 60 >= 30 ? 1 : 0);
        };
        battery.timeToFullCharge = minutes("TimeToFull");
        battery.timeToEmpty = minutes("TimeToEmpty");
        // Stays empty when no system battery reports a capacity above 0.
        battery.healthCapacity = healthCapacity;
        battery.powerSourceState = QString::fromLatin1(onCharger ? PowerSourceDescription::acPower
                                                                 : PowerSourceDescription::batteryPower);
        result.push_back(battery);
    }
    return result;
}

} // namespace kuvo
