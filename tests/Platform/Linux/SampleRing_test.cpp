/*
 * Checks a ring of float samples, first on one thread with exact contents across the wrap, then
 * with one thread pushing and another popping.
 */
#include "Platform/Linux/SampleRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kuvo;

TEST(SampleRing, WrapsDropsWhatDoesNotFitAndAddsIntoTheTarget) {
    SampleRing ring(6); // rounds up to 8
    ASSERT_EQ(ring.capacity(), 8u);
    const float first[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ring.push(first, 6), 6u);
    std::vector<float> target(4, 10.0f);
    EXPECT_EQ(ring.popAdd(target.data(), 4), 4u);
    EXPECT_EQ(target, (std::vector<float>{11, 12, 13, 14}));
    // Across the end of the storage; only as much as fits is taken.
    const float second[] = {7, 8, 9, 10, 11, 12, 13};
    // Samples 5 and 6 are still inside, so six of eight places are free: 7 to 12 go in and 13 is
    // dropped.
    EXPECT_EQ(ring.push(second, 7), 6u);
    EXPECT_EQ(ring.size(), 8u);
    // Drops 5, 6 and 7, which leaves 8 to 12; the two silent samples then make seven.
    ring.skip(3);
    EXPECT_EQ(ring.push(nullptr, 2), 2u); // silence
    std::vector<float> rest(8, 0.0f);
    EXPECT_EQ(ring.popAdd(rest.data(), 8), 7u);
    EXPECT_EQ(rest, (std::vector<float>{8, 9, 10, 11, 12, 0, 0, 0}));
    EXPECT_EQ(ring.size(), 0u);
    ring.skip(5); // nothing there: nothing happens
    EXPECT_EQ(ring.popAdd(rest.data(), 1), 0u);
}

TEST(SampleRing, ConsumerThreadSeesTheProducersSamplesInOrder) {
    // Small enough for a float to hold every whole number up to it exactly, so comparing with ==
    // is sound.
    constexpr std::size_t total = 200000;
    SampleRing ring(64);
    std::thread producer([&] {
        std::size_t next = 0;
        while (next < total) {
            float chunk[5];
            for (std::size_t i = 0; i < 5; ++i)
                chunk[i] = static_cast<float>(next + i);
            // Moves on only by what was accepted; refused samples are built again in the next
            // round.
            next += ring.push(chunk, std::min<std::size_t>(5, total - next));
            std::this_thread::yield();
        }
    });
    std::size_t expected = 0;
    bool inOrder = true;
    while (expected < total) {
        // Must start at zero, because popAdd() adds to what is there.
        float got[7] = {};
        const std::size_t count = ring.popAdd(got, 7);
        for (std::size_t i = 0; i < count; ++i)
            inOrder = inOrder && got[i] == static_cast<float>(expected++);
        if (count == 0) std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
}
