#pragma once

#include "Platform/SecretStore.h"

#include <memory>

class QDBusServiceWatcher;

typedef struct _GCancellable GCancellable;

namespace kuvo {

// The Secret Service through libsecret. Items carry the attributes "service" and "account"; lookups match
// them whatever schema name an item was stored under. Every call shares one cancellable, which
// `cancelAll` and the store's end cancel: a service that never answers then holds nobody up.
class LibsecretStore : public SecretStore {
public:
    LibsecretStore();
    ~LibsecretStore() override;
    LibsecretStore(const LibsecretStore&) = delete;
    LibsecretStore& operator=(const LibsecretStore&) = delete;

    std::variant<std::optional<QByteArray>, SecretFailure> read(const SecretItem& item) override;
    std::optional<SecretFailure> write(const SecretItem& item, const QByteArray& secret) override;
    void cancelAll() override;
    // Follows the owner of the Secret Service's bus name.
    void setOnAppeared(std::function<void()> appeared) override;

private:
    GCancellable* cancellable_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
};

} // namespace kuvo
