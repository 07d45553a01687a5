/*
 * Asks logind, and for the display also the screen saver, to hold off idling, and hands the caller
 * one handle for whatever was granted. create() sends the calls and returns at once; their replies
 * meet in a shared PendingAssertion, which counts them down. The last reply builds a
 * HeldAssertion, or an empty handle if nothing was granted. Destroying that handle releases the
 * inhibitors.
 */
#include "Platform/Linux/LogindPowerAssertions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>
#include <QPointer>
#include <optional>

namespace kuvo {

Q_LOGGING_CATEGORY(lcPower, "com.kelvorand.kuvo.control.power")

namespace {

const QString kWho = QStringLiteral("Kuvo Control");
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
// A slow bus only delays the answer; nothing waits on it.
constexpr int kCallTimeoutMs = 30000;

// Holds what was granted; the descriptor closes with it, the screen-saver cookie is handed back.
class HeldAssertion : public PowerAssertion {
public:
    HeldAssertion(std::optional<QDBusUnixFileDescriptor> inhibitor, std::optional<uint> cookie)
        : inhibitor_(std::move(inhibitor)), cookie_(cookie) {}
    // Closing the descriptor needs no code here, but a cookie has to be given back by a call. It
    // goes out on the session bus, the one that issued it.
    ~HeldAssertion() override {
        if (!cookie_) return;
        auto call =
            QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                           kScreenSaver, QStringLiteral("UnInhibit"));
        call << *cookie_;
        // Sent without waiting for a reply, so dropping a handle never blocks.
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
    HeldAssertion(const HeldAssertion&) = delete;
    HeldAssertion& operator=(const HeldAssertion&) = delete;

private:
    // Never read: logind keeps the inhibitor for as long as a copy of this descriptor stays open.
    std::optional<QDBusUnixFileDescriptor> inhibitor_;
    std::optional<uint> cookie_;
};

// The answers of one request, handed on when the last has come.
struct PendingAssertion {
    PowerAssertionKind kind;
    // Becomes null when the receiver is destroyed, which may happen while the replies are still on
    // their way.
    QPointer<QObject> receiver;
    PowerAssertions::Granted granted;
    int outstanding = 0;
    std::optional<QDBusUnixFileDescriptor> inhibitor;
    std::optional<uint> cookie;

    // Runs once per reply, failed ones included. For the display the count starts at 2: an error
    // from logind leaves 1 and returns, then a cookie from the screen saver leaves 0 and yields a
    // handle holding just the cookie.
    void answered() {
        if (--outstanding > 0) return;
        // The display assertion stands on either of its two inhibitors.
        PowerAssertionHandle handle;
        if (inhibitor || cookie) handle = std::make_unique<HeldAssertion>(std::move(inhibitor), cookie);
        // Without a receiver the handle is dropped here, which releases what was granted.
        if (receiver) granted(std::move(handle));
    }
};

} // namespace

LogindPowerAssertions::LogindPowerAssertions() = default;
LogindPowerAssertions::~LogindPowerAssertions() = default;

void LogindPowerAssertions::send(const QDBusConnection& bus, const QDBusMessage& call,
                                 std::function<void(const QDBusMessage&)> answered) {
    // Owned by calls_, so destroying this object drops the calls still waiting, and their
    // callbacks never run.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), &calls_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
                         // Deleted later, since the watcher is still emitting its signal at this
                         // point.
                         finished->deleteLater();
                         answered(finished->reply());
                     });
}

void LogindPowerAssertions::create(PowerAssertionKind kind, const QString& name, QObject* receiver,
                                   Granted granted) {
    const bool display = kind == PowerAssertionKind::preventIdleDisplaySleep;
    auto pending = std::make_shared<PendingAssertion>();
    pending->kind = kind;
    pending->receiver = receiver;
    pending->granted = std::move(granted);
    // Must equal the number of calls sent below: too high and the caller never hears back, too low
    // and a grant is left out of the handle.
    pending->outstanding = display ? 2 : 1;

    auto inhibit = QDBusMessage::createMethodCall(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                                  QStringLiteral("org.freedesktop.login1.Manager"),
                                                  QStringLiteral("Inhibit"));
    // The argument order is logind's: what, who, why, mode. The caller's name is shown as the
    // reason.
    inhibit << QStringLiteral("idle") << kWho << name << QStringLiteral("block");
    send(QDBusConnection::systemBus(), inhibit, [pending](const QDBusMessage& reply) {
        // Timeouts and bus errors arrive here as error messages too, so each call is counted once.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qCWarning(lcPower).noquote() << "logind no concedió el inhibidor:" << reply.errorName();
        } else {
            const auto fd = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
            // The reply's descriptor closes with the message; the copy kept here holds it open.
            if (fd.isValid()) pending->inhibitor = fd;
        }
        pending->answered();
    });
    if (!display) return;
    // A session without a screen saver answers with an error at once.
    auto screenSaver =
        QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       kScreenSaver, QStringLiteral("Inhibit"));
    screenSaver << kWho << name;
    send(QDBusConnection::sessionBus(), screenSaver, [pending](const QDBusMessage& reply) {
        // A refusal is not logged, as a missing screen saver is an ordinary case.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            pending->cookie = reply.arguments().constFirst().toUInt();
        pending->answered();
    });
}

} // namespace kuvo
