#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace kuvo {

// One keychain item, found by its service and account attributes.
struct SecretItem {
    QString service;
    QString account;
    QString label;
};

// Why a keychain call failed: the backend's code and a short developer text.
struct SecretFailure {
    int status = 0;
    QString message;
};

// The user's keychain (Secret Service). Calls block and may run on any thread. Writing never replaces an
// existing item: when one with the same service and account exists, `write` fails as a duplicate.
class SecretStore {
public:
    static constexpr int duplicateItem = -25299;
    static constexpr int cancelled = -128;
    virtual ~SecretStore() = default;
    // From any thread, for the end of the program: every call in progress fails at once with `cancelled`,
    // and so does every later call. A store whose calls never wait has nothing to do.
    virtual void cancelAll() {}
    // `appeared` runs on the main thread each time the keychain service comes up after the program
    // started (a keyring daemon that starts late): calls that failed for want of it may now succeed. One
    // handler; a store that cannot tell keeps none.
    virtual void setOnAppeared(std::function<void()> appeared) { (void)appeared; }
    // The item's bytes, or nothing when there is no such item.
    virtual std::variant<std::optional<QByteArray>, SecretFailure> read(const SecretItem& item) = 0;
    virtual std::optional<SecretFailure> write(const SecretItem& item, const QByteArray& secret) = 0;
};

} // namespace kuvo
