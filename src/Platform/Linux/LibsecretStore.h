#pragma once

#include "Platform/SecretStore.h"

namespace kuvo {

// The Secret Service through libsecret. Items carry the attributes "service" and "account"; lookups match
// them whatever schema name an item was stored under.
class LibsecretStore : public SecretStore {
public:
    std::variant<std::optional<QByteArray>, SecretFailure> read(const SecretItem& item) override;
    std::optional<SecretFailure> write(const SecretItem& item, const QByteArray& secret) override;
};

} // namespace kuvo
