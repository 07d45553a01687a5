/*
 * Reads the backlight level from sysfs files and changes it through logind on the system bus.
 * Reading and writing both look the device up afresh, so a backlight that comes or goes is noticed
 * at the next call. A level read is capped at the device's maximum, while a level written is only
 * kept from going below zero.
 */
#include "Platform/Linux/SysfsBrightness.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <limits>

namespace kuvo {

Q_LOGGING_CATEGORY(lcSysfsBrightness, "com.kelvorand.kuvo.control.brightness")

namespace {

// A sysfs number is a few digits; anything longer is not one.
std::optional<qint64> sysfsBrightnessNumber(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Cutting at 32 bytes still leaves an overlong number too big for qint64, so the conversion
    // fails instead of yielding a shortened value.
    const QByteArray text = file.read(32).trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // An empty file fails here too, as toLongLong clears `ok` for empty text.
    if (!ok || value < 0) return std::nullopt;
    return value;
}

QString sysfsBrightnessText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.read(32).trimmed());
}

} // namespace

SysfsBrightness::SysfsBrightness(QString sysfsRoot) : root_(std::move(sysfsRoot)) {}

QString SysfsBrightness::defaultRoot() {
    const QString root = qEnvironmentVariable("KUVO_SYSFS_ROOT");
    return root.isEmpty() ? QStringLiteral("/sys") : root;
}

QString SysfsBrightness::device() const {
    const QDir folder(root_ + QStringLiteral("/class/backlight"));
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Type is the outer loop, so it outranks the name: with a raw "a" and a firmware "b", "b" is
    // returned. Names only decide within one type.
    for (const char* type : {"firmware", "platform", "raw"})
        for (const QString& name : names)
            if (sysfsBrightnessText(folder.filePath(name) + QStringLiteral("/type")) == QLatin1String(type))
                return name;
    return {};
}

std::optional<Brightness::Reading> SysfsBrightness::read() const {
    const QString name = device();
    if (name.isEmpty()) return std::nullopt;
    const QString folder = root_ + QStringLiteral("/class/backlight/") + name;
    const auto maximum = sysfsBrightnessNumber(folder + QStringLiteral("/max_brightness"));
    const auto value = sysfsBrightnessNumber(folder + QStringLiteral("/brightness"));
    if (!maximum || !value || *maximum <= 0 || *maximum > std::numeric_limits<int>::max())
        return std::nullopt;
    // A value of 120 with a maximum of 100 reads as 100 of 100. The cap also keeps the cast within
    // int, since the maximum was checked above.
    return Reading{static_cast<int>(std::min(*value, *maximum)), static_cast<int>(*maximum)};
}

bool SysfsBrightness::write(int value) {
    const QString name = device();
    if (name.isEmpty()) return false;
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/auto"),
        QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("SetBrightness"));
    // SetBrightness takes an unsigned 32-bit level, so a negative one becomes 0 before the cast
    // instead of wrapping to a huge number.
    call << QStringLiteral("backlight") << name << static_cast<quint32>(std::max(0, value));
    // The key that asked has already been answered; a slow logind only delays the new level.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), &calls_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (done->isError()) qCInfo(lcSysfsBrightness) << "SetBrightness rechazado:" << done->error().name();
    });
    // True means a device was found and the call was handed to QtDBus; a refusal by logind is only
    // logged.
    return true;
}

} // namespace kuvo
