/*
 * Mirrors BlueZ's object tree in `objects_` and derives the device list from it on demand. Full
 * reads go through `readAll`, which answers later through a callback, while the signal handlers
 * patch single objects in between. `generation_` ties a read to one run of the service: it goes up
 * whenever the service appears or leaves, so an answer from an earlier run cannot refill the
 * cache. Handlers check the argument types of a message before they touch the cache.
 */
#include "Platform/Linux/BluezBluetooth.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace kuvo {

namespace {

const QString kBluez = QStringLiteral("org.bluez");
const QString kBluezDevice = QStringLiteral("org.bluez.Device1");
const QString kBluezBattery = QStringLiteral("org.bluez.Battery1");
// A service that never answers ends the call with an error reply after three seconds, so the
// callback still runs and hears nullopt.
constexpr int kBluezCallTimeoutMs = 3000;

QString bluezText(const QVariantMap& values, const char* name) {
    const QVariant value = values.value(QLatin1String(name));
    // The type is checked first because QVariant would otherwise turn a number into text.
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

// a{oa{sa{sv}}}
std::optional<std::map<QString, BluezBluetooth::Interfaces>> bluezObjects(const QDBusMessage& reply) {
    // An error reply gives nullopt, which callers can tell apart from an empty map, the answer of
    // a service without objects.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant first = reply.arguments().constFirst();
    if (first.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const auto argument = first.value<QDBusArgument>();
    // The streaming below relies on this exact layout, so another signature is turned away before
    // anything is extracted.
    if (argument.currentSignature() != QLatin1String("a{oa{sa{sv}}}")) return std::nullopt;
    std::map<QString, BluezBluetooth::Interfaces> objects;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        QMap<QString, QVariantMap> interfaces;
        argument.beginMapEntry();
        argument >> path >> interfaces;
        argument.endMapEntry();
        BluezBluetooth::Interfaces& object = objects[path.path()];
        for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
            object[it.key()] = it.value();
    }
    argument.endMap();
    return objects;
}

} // namespace

BluezBluetooth::BluezBluetooth(QObject* parent) : Bluetooth(parent) {
    auto bus = QDBusConnection::systemBus();
    // Without a system bus the object stays inert: no watcher, no subscriptions and an empty
    // `devices`.
    if (!bus.isConnected()) return;
    watcher_ = std::make_unique<QDBusServiceWatcher>(
        kBluez, bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, this,
            &BluezBluetooth::onServiceRegistered);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
            &BluezBluetooth::onServiceUnregistered);
    const QString manager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
    bus.connect(kBluez, QStringLiteral("/"), manager, QStringLiteral("InterfacesAdded"), this,
                SLOT(onInterfacesAdded(QDBusMessage)));
    bus.connect(kBluez, QStringLiteral("/"), manager, QStringLiteral("InterfacesRemoved"), this,
                SLOT(onInterfacesRemoved(QDBusMessage)));
    // The empty path subscribes to every BlueZ object; the handler learns from the message's path
    // which one changed.
    bus.connect(kBluez, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this, SLOT(onPropertiesChanged(QDBusMessage)));
    // The watcher reports only changes, so a service that is already running has to be noticed
    // here. This comes after the subscriptions, so that changes following the first read are not
    // missed.
    if (bus.interface()->isServiceRegistered(kBluez).value()) onServiceRegistered();
}

// Defined here because the header only forward-declares QDBusServiceWatcher, and the unique_ptr
// needs the complete type to delete it.
BluezBluetooth::~BluezBluetooth() = default;

std::optional<BluetoothDeviceInfo> BluezBluetooth::deviceOf(const QString& path,
                                                            const Interfaces& interfaces) {
    const auto device = interfaces.find(kBluezDevice);
    if (device == interfaces.end()) return std::nullopt;
    const QVariantMap& values = device->second;
    BluetoothDeviceInfo info;
    info.id = path;
    info.address = bluezText(values, "Address").toUpper();
    info.alias = bluezText(values, "Alias");
    // Falls back to the device's own name when there is no alias; both can be missing, and then
    // the alias stays empty.
    if (info.alias.isEmpty()) info.alias = bluezText(values, "Name");
    info.icon = bluezText(values, "Icon");
    const QVariant connected = values.value(QStringLiteral("Connected"));
    info.connected = connected.userType() == QMetaType::Bool && connected.toBool();
    info.modalias = bluezText(values, "Modalias");
    // Battery1 is a separate interface on the same object, so a device without it is still listed,
    // with no level set.
    if (const auto battery = interfaces.find(kBluezBattery); battery != interfaces.end()) {
        const QVariant level = battery->second.value(QStringLiteral("Percentage"));
        // BlueZ gives a byte; other whole numbers are taken too, anything else is no level.
        switch (level.userType()) {
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UInt:
            info.battery = level.toInt();
            break;
        default:
            break;
        }
    }
    return info;
}

std::vector<BluetoothDeviceInfo> BluezBluetooth::devices() const {
    std::vector<BluetoothDeviceInfo> result;
    for (const auto& [path, interfaces] : objects_)
        if (auto device = deviceOf(path, interfaces)) result.push_back(std::move(*device));
    return result;
}

void BluezBluetooth::readAll(std::function<void(std::optional<std::map<QString, Interfaces>>)> done) {
    const auto call = QDBusMessage::createMethodCall(kBluez, QStringLiteral("/"),
                                                     QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                     QStringLiteral("GetManagedObjects"));
    auto* pending =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, kBluezCallTimeoutMs), this);
    // The watcher is a child of this object, and this object is also the connection's context.
    // Once it is destroyed, `done` is no longer called, so the captured `this` in the callers'
    // lambdas cannot dangle.
    connect(pending, &QDBusPendingCallWatcher::finished, this, [pending, done = std::move(done)] {
        pending->deleteLater();
        done(bluezObjects(pending->reply()));
    });
}

// The caller gets the list from this very reply, even when the cache does not take it over. A
// failed read hands on nullopt and leaves the cache as it was.
void BluezBluetooth::fetch(Fetched done) {
    readAll([this, done = std::move(done), generation = generation_](auto objects) {
        if (!objects) {
            done(std::nullopt);
            return;
        }
        // If the service left after the call was made, the generation went from, say, 1 to 2 and
        // the late answer stays out of the cache. An unchanged tree raises no signal. When there
        // is one, it comes before `done`, with the cache already updated.
        if (generation == generation_ && *objects != objects_) {
            objects_ = *objects;
            Q_EMIT devicesChanged();
        }
        std::vector<BluetoothDeviceInfo> result;
        for (const auto& [path, interfaces] : *objects)
            if (auto device = deviceOf(path, interfaces)) result.push_back(std::move(*device));
        done(std::move(result));
    });
}

// `restarted` waits for the read, so listeners find the new devices in the cache. A failed read
// still emits it, with an empty cache.
void BluezBluetooth::onServiceRegistered() {
    const int generation = ++generation_;
    readAll([this, generation](auto objects) {
        if (generation != generation_) return;
        objects_ = objects ? std::move(*objects) : std::map<QString, Interfaces>{};
        Q_EMIT restarted();
    });
}

void BluezBluetooth::onServiceUnregistered() {
    // Raising the generation makes any read still under way stale before the cache is emptied.
    ++generation_;
    objects_.clear();
    Q_EMIT restarted();
}

void BluezBluetooth::onInterfacesAdded(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).userType() != qMetaTypeId<QDBusObjectPath>() ||
        arguments.at(1).userType() != qMetaTypeId<QDBusArgument>())
        return;
    const auto argument = arguments.at(1).value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sa{sv}}")) return;
    const auto added = qdbus_cast<QMap<QString, QVariantMap>>(argument);
    // Merges into an object that may already be known: a Battery1 that turns up later joins the
    // existing Device1 instead of replacing it.
    Interfaces& object = objects_[arguments.at(0).value<QDBusObjectPath>().path()];
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        object[it.key()] = it.value();
    Q_EMIT devicesChanged();
}

void BluezBluetooth::onInterfacesRemoved(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).userType() != qMetaTypeId<QDBusObjectPath>()) return;
    const auto found = objects_.find(arguments.at(0).value<QDBusObjectPath>().path());
    if (found == objects_.end()) return;
    for (const QString& name : qdbus_cast<QStringList>(arguments.at(1)))
        found->second.erase(name);
    // Losing one interface does not remove the object: without Battery1 the device stays and
    // merely loses its level. The entry goes with its last interface.
    if (found->second.empty()) objects_.erase(found);
    Q_EMIT devicesChanged();
}

void BluezBluetooth::onPropertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).userType() != QMetaType::QString) return;
    const auto found = objects_.find(message.path());
    // Objects that are not in the cache are skipped, since a few changed properties would not make
    // a full device.
    if (found == objects_.end()) return;
    if (arguments.at(1).userType() != qMetaTypeId<QDBusArgument>()) return;
    const auto argument = arguments.at(1).value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}")) return;
    QVariantMap& values = found->second[arguments.at(0).toString()];
    const QVariantMap changed = qdbus_cast<QVariantMap>(argument);
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        values.insert(it.key(), it.value());
    // The third argument names properties that changed without their new value. The old values are
    // dropped so that they read as absent rather than outdated.
    if (arguments.size() > 2)
        for (const QString& name : qdbus_cast<QStringList>(arguments.at(2)))
            values.remove(name);
    Q_EMIT devicesChanged();
}

} // namespace kuvo
