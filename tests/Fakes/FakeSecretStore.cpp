#include "Fakes/FakeSecretStore.h"

namespace kuvo {

std::variant<std::optional<QByteArray>, SecretFailure> FakeSecretStore::read(const SecretItem& item) {
    ++reads;
    if (failing) return SecretFailure{-25308, QStringLiteral("interaction not allowed")};
    std::optional<QByteArray> value = stored(item);
    if (value && readBackDiffers) value->replace(0, 1, QByteArray(1, char(value->at(0) ^ 0x55)));
    return value;
}

std::optional<SecretFailure> FakeSecretStore::write(const SecretItem& item, const QByteArray& secret) {
    ++writes;
    if (failing) return SecretFailure{-25308, QStringLiteral("interaction not allowed")};
    std::lock_guard lock(mutex_);
    auto [at, added] = items_.try_emplace({item.service, item.account}, secret);
    if (!added) return SecretFailure{duplicateItem, QStringLiteral("duplicate item")};
    return std::nullopt;
}

void FakeSecretStore::put(const SecretItem& item, const QByteArray& secret) {
    std::lock_guard lock(mutex_);
    items_[{item.service, item.account}] = secret;
}

void FakeSecretStore::erase(const SecretItem& item) {
    std::lock_guard lock(mutex_);
    items_.erase({item.service, item.account});
}

std::optional<QByteArray> FakeSecretStore::stored(const SecretItem& item) const {
    std::lock_guard lock(mutex_);
    auto found = items_.find({item.service, item.account});
    if (found == items_.end()) return std::nullopt;
    return found->second;
}

} // namespace kuvo
