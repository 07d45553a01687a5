/*
 * Counts watches through move-only tokens and announces each change after the count is updated.
 */
#include "KuvoKit/WatchCount.h"

#include <utility>

namespace kuvo {

WatchCount::Token::Token(Token&& other) noexcept : count_(std::exchange(other.count_, nullptr)) {}

WatchCount::Token& WatchCount::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        // The watch already held goes back first, or overwriting the pointer would leave the count
        // too high.
        release();
        count_ = std::exchange(other.count_, nullptr);
    }
    return *this;
}

void WatchCount::Token::release() {
    // Cleared before give, so a listener that releases this token again finds it null.
    if (WatchCount* count = std::exchange(count_, nullptr)) count->give();
}

WatchCount::Token WatchCount::take() {
    ++count_;
    Q_EMIT countChanged(count_);
    return Token(this);
}

void WatchCount::give() {
    if (count_ == 0) return;
    --count_;
    Q_EMIT countChanged(count_);
}

} // namespace kuvo
