#include "Platform/Linux/LogindPowerAssertions.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>
#include <optional>

namespace kuvo {

Q_LOGGING_CATEGORY(lcPower, "com.kelvorand.kuvo.control.power")

namespace {

const QString kWho = QStringLiteral("Kuvo Control");
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
// Both services answer at once when they are there; the bound only keeps a hung bus from freezing us.
constexpr int kCallTimeoutMs = 3000;

std::optional<QDBusUnixFileDescriptor> inhibitIdle(const QString& why) {
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return std::nullopt;
    auto call = QDBusMessage::createMethodCall(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                               QStringLiteral("org.freedesktop.login1.Manager"),
                                               QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << kWho << why << QStringLiteral("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCWarning(lcPower).noquote() << "logind no concedió el inhibidor:" << reply.errorName();
        return std::nullopt;
    }
    const auto fd = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!fd.isValid()) return std::nullopt;
    return fd;
}

std::optional<uint> inhibitScreenSaver(const QString& why) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered(kScreenSaver))
        return std::nullopt;
    auto call = QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                               kScreenSaver, QStringLiteral("Inhibit"));
    call << kWho << why;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().constFirst().toUInt();
}

// Holds what was granted; the descriptor closes with it, the screen-saver cookie is handed back.
class HeldAssertion : public PowerAssertion {
public:
    HeldAssertion(std::optional<QDBusUnixFileDescriptor> inhibitor, std::optional<uint> cookie)
        : inhibitor_(std::move(inhibitor)), cookie_(cookie) {}
    ~HeldAssertion() override {
        if (!cookie_) return;
        auto call =
            QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                           kScreenSaver, QStringLiteral("UnInhibit"));
        call << *cookie_;
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
    HeldAssertion(const HeldAssertion&) = delete;
    HeldAssertion& operator=(const HeldAssertion&) = delete;

private:
    std::optional<QDBusUnixFileDescriptor> inhibitor_;
    std::optional<uint> cookie_;
};

} // namespace

PowerAssertionHandle LogindPowerAssertions::create(PowerAssertionKind kind, const QString& name) {
    auto inhibitor = inhibitIdle(name);
    if (kind == PowerAssertionKind::preventIdleSystemSleep) {
        if (!inhibitor) return nullptr;
        return std::make_unique<HeldAssertion>(std::move(inhibitor), std::nullopt);
    }
    const auto cookie = inhibitScreenSaver(name);
    if (!inhibitor && !cookie) return nullptr;
    return std::make_unique<HeldAssertion>(std::move(inhibitor), cookie);
}

} // namespace kuvo
