#pragma once

#include "Platform/SecretStore.h"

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

private:
    GCancellable* cancellable_;
};

} // namespace kuvo
