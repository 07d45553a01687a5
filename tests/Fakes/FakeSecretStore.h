#pragma once

#include "Platform/SecretStore.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace kuvo {

// An in-memory keychain. A test can make it fail every call, answer reads with other bytes than were
// written, or not answer until `cancelAll` (for 20 s at most); it counts the calls it gets. Safe to call from
// the store's worker thread.
class FakeSecretStore : public SecretStore {
public:
    std::variant<std::optional<QByteArray>, SecretFailure> read(const SecretItem& item) override;
    std::optional<SecretFailure> write(const SecretItem& item, const QByteArray& secret) override;
    void cancelAll() override;
    void setOnAppeared(std::function<void()> appeared) override { appeared_ = std::move(appeared); }
    // The keychain service comes up: runs the handler, if any.
    void appear() {
        if (appeared_) appeared_();
    }

    void put(const SecretItem& item, const QByteArray& secret);
    void erase(const SecretItem& item);
    std::optional<QByteArray> stored(const SecretItem& item) const;

    std::atomic<bool> failing{false};
    std::atomic<bool> readBackDiffers{false};
    std::atomic<bool> silent{false}; // calls wait for a cancellation
    std::atomic<int> reads{0};
    std::atomic<int> writes{0};
    std::atomic<int> cancellations{0};

private:
    // Waits while silent; the failure of a cancelled call, if it was.
    std::optional<SecretFailure> answer();

    mutable std::mutex mutex_;
    std::condition_variable cancelledChanged_;
    bool cancelled_ = false;
    std::map<std::pair<QString, QString>, QByteArray> items_;
    std::function<void()> appeared_;
};

} // namespace kuvo
