#include "Platform/Linux/PortalDesktopLook.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcDesktopLook, "com.kelvorand.kuvo.control.appearance")

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimations = QStringLiteral("enable-animations");

// Read() answers a variant inside a variant (older portals) and signals carry one level; peel them all.
QVariant unwrap(QVariant value) {
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto argument = value.value<QDBusArgument>();
            if (argument.currentType() != QDBusArgument::VariantType) break;
            QDBusVariant inner;
            argument >> inner;
            value = inner.variant();
        } else {
            break;
        }
    }
    return value;
}
} // namespace

PortalDesktopLook::PortalDesktopLook(QObject* parent) : DesktopLook(parent) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Matched by path and interface only: a match on the portal's well-known name delivered nothing on a bus
    // where the portal came after us; the sender is checked against the name's owner on arrival instead.
    if (!bus.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(settingChanged(QDBusMessage))))
        qCWarning(lcDesktopLook) << "sin escuchar los cambios del portal:" << bus.lastError().message();
    read(kAppearance, kColorScheme);
    read(kAppearance, kReducedMotion);
    read(kGnomeInterface, kAnimations);
}

std::optional<bool> PortalDesktopLook::schemeFromPortal(const QVariant& value) {
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    if (scheme == 1) return true;
    if (scheme == 2) return false;
    return std::nullopt;
}

bool PortalDesktopLook::reduceMotion() const {
    if (reducedMotion_) return *reducedMotion_;
    return animationsOff_.value_or(false);
}

void PortalDesktopLook::read(const QString& group, const QString& key) {
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    message << group << key;
    // Never wait on the portal at start-up: its answer arrives when it arrives.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, 3000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group, key](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (reply.isError()) {
                    qCDebug(lcDesktopLook).noquote() << "portal sin" << group << key << reply.error().name();
                    return;
                }
                if (take(group, key, reply.argumentAt(0))) Q_EMIT changed();
            });
}

void PortalDesktopLook::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3) return;
    const auto owner = QDBusConnection::sessionBus().interface()->serviceOwner(kService);
    if (!owner.isValid() || owner.value() != message.service()) return;
    if (take(arguments[0].toString(), arguments[1].toString(), arguments[2])) Q_EMIT changed();
}

bool PortalDesktopLook::take(const QString& group, const QString& key, const QVariant& raw) {
    const QVariant value = unwrap(raw);
    const auto before = std::pair{prefersDark_, reduceMotion()};
    if (group == kAppearance && key == kColorScheme) {
        prefersDark_ = schemeFromPortal(value);
    } else if (group == kAppearance && key == kReducedMotion) {
        bool ok = false;
        const uint reduced = value.toUInt(&ok);
        // 0 is "no preference": the animations switch, if any, then decides.
        reducedMotion_ = ok && reduced == 1 ? std::optional<bool>(true) : std::nullopt;
    } else if (group == kGnomeInterface && key == kAnimations) {
        animationsOff_ = value.isValid() ? std::optional<bool>(!value.toBool()) : std::nullopt;
    } else {
        return false;
    }
    return before != std::pair{prefersDark_, reduceMotion()};
}

} // namespace kuvo
