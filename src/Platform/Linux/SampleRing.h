#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <memory>

namespace kuvo {

// Samples from one producer thread to one consumer thread without locks: the producer owns `head_`, the
// consumer `tail_`. Storage is allocated once; pushing more than fits drops the excess.
class SampleRing {
public:
    explicit SampleRing(std::size_t minimumCapacity)
        : capacity_(std::bit_ceil(std::max<std::size_t>(minimumCapacity, 2))),
          data_(std::make_unique<float[]>(capacity_)) {}
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    std::size_t capacity() const { return capacity_; }

    // Producer. A null `samples` pushes silence. Returns how many were taken.
    std::size_t push(const float* samples, std::size_t count) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        count = std::min(count, capacity_ - (head - tail));
        for (std::size_t i = 0; i < count; ++i)
            data_[(head + i) & (capacity_ - 1)] = samples ? samples[i] : 0.0f;
        head_.store(head + count, std::memory_order_release);
        return count;
    }

    // Consumer.
    std::size_t size() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
    }
    // Adds up to `count` samples into `target`; returns how many.
    std::size_t popAdd(float* target, std::size_t count) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        count = std::min(count, head_.load(std::memory_order_acquire) - tail);
        for (std::size_t i = 0; i < count; ++i)
            target[i] += data_[(tail + i) & (capacity_ - 1)];
        tail_.store(tail + count, std::memory_order_release);
        return count;
    }
    void skip(std::size_t count) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        count = std::min(count, head_.load(std::memory_order_acquire) - tail);
        tail_.store(tail + count, std::memory_order_release);
    }

private:
    const std::size_t capacity_;
    std::unique_ptr<float[]> data_;
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

} // namespace kuvo
