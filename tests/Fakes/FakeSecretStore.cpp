/*
 * Keeps secrets in a map keyed by service and account, guarded by a mutex. `read` and `write`
 * first go through `answer`, which may block and decides whether the call fails; `put`, `erase`
 * and `stored` skip it. Cancellation lasts: after `cancelAll`, later reads and writes on this
 * object also end as cancelled.
 */
#include "Fakes/FakeSecretStore.h"

#include <chrono>

namespace kuvo {

std::optional<SecretFailure> FakeSecretStore::answer() {
    std::unique_lock lock(mutex_);
    // Bounded, so a store that forgets to cancel fails its test instead of hanging it.
    const bool settled =
        cancelledChanged_.wait_for(lock, std::chrono::seconds(20), [this] { return cancelled_ || !silent; });
    if (!settled) return SecretFailure{-1, QStringLiteral("never answered")};
    if (cancelled_) return SecretFailure{cancelled, QStringLiteral("cancelled")};
    if (failing) return SecretFailure{-25308, QStringLiteral("interaction not allowed")};
    return std::nullopt;
}

std::variant<std::optional<QByteArray>, SecretFailure> FakeSecretStore::read(const SecretItem& item) {
    ++reads;
    if (auto failure = answer()) return *failure;
    std::optional<QByteArray> value = stored(item);
    // Flips bits in the first byte of a copy, so the stored secret stays as written: "abc" reads
    // back as "4bc" (0x61 ^ 0x55 = 0x34).
    if (value && readBackDiffers) value->replace(0, 1, QByteArray(1, char(value->at(0) ^ 0x55)));
    return value;
}

std::optional<SecretFailure> FakeSecretStore::write(const SecretItem& item, const QByteArray& secret) {
    ++writes;
    if (auto failure = answer()) return failure;
    std::lock_guard lock(mutex_);
    // An existing secret is left untouched and the write fails as a duplicate, whereas `put`
    // replaces it.
    auto [at, added] = items_.try_emplace({item.service, item.account}, secret);
    if (!added) return SecretFailure{duplicateItem, QStringLiteral("duplicate item")};
    return std::nullopt;
}

void FakeSecretStore::cancelAll() {
    ++cancellations;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    cancelledChanged_.notify_all();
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
