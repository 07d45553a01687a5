/*
 * Runs jobs through a queue bound to an owner object and checks where, and in what order, the jobs
 * and their result handlers run. Jobs run on a worker, finish() waits for them within a time
 * limit, and results come back as posted events on the owner's thread. Tests therefore call
 * finish(), then deliverPosted(), and only then look at results. Gate holds a job in mid-run, so
 * that a test can destroy the owner or the queue at a known moment.
 */
#include "Platform/SerialWorkQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>
#include <vector>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// A job that waits until the test lets it go.
struct Gate {
    std::promise<void> opened;
    // Made from `opened`, so it must be declared after it; `reached` depends on `reachedPromise`
    // in the same way.
    std::shared_future<void> open = opened.get_future().share();
    std::promise<void> reachedPromise;
    std::future<void> reached = reachedPromise.get_future();
    // Good for one run per gate, since setting the same promise twice throws. The job captures
    // `this`, so the gate must outlive it.
    std::function<void()> job() {
        return [this] {
            reachedPromise.set_value();
            open.wait();
        };
    }
};

// The tests run no event loop, so posted results wait until this sends them. It serves the calling
// thread only and must be called on the owner's.
void deliverPosted() {
    QCoreApplication::sendPostedEvents();
}

TEST(SerialWorkQueue, RunsJobsInOrderOffTheOwnersThreadAndHandsResultsBackOnIt) {
    QObject owner;
    SerialWorkQueue queue(owner);
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<int> delivered;
    bool offMain = true;
    bool deliveredOnMain = true;
    for (int index = 0; index < 50; ++index)
        queue.run(
            [&, index] {
                // Guards what the jobs write; the checks below read without it because finish()
                // has returned by then.
                const std::lock_guard lock(mutex);
                ran.push_back(index);
                offMain = offMain && QThread::currentThread() != owner.thread();
                return std::make_unique<int>(index * 2); // results may be move-only
            },
            [&](std::unique_ptr<int> result) {
                // Job 7 returns 14 and this writes 7, so both lists can be compared with the same
                // expected one.
                delivered.push_back(*result / 2);
                deliveredOnMain = deliveredOnMain && QThread::currentThread() == owner.thread();
            });
    ASSERT_TRUE(queue.finish(10s));
    deliverPosted();
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(delivered, expected);
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(deliveredOnMain);

    // The worker comes back for later work.
    bool later = false;
    // A job without a result takes a handler without a parameter.
    queue.run([] {}, [&] { later = true; });
    ASSERT_TRUE(queue.finish(10s));
    deliverPosted();
    EXPECT_TRUE(later);
}

TEST(SerialWorkQueue, FinishIsBoundedAndSaysWhetherEverythingRan) {
    QObject owner;
    SerialWorkQueue queue(owner);
    // An idle queue counts as finished, so even a wait of zero succeeds.
    EXPECT_TRUE(queue.finish(0ms));
    Gate gate;
    queue.run(gate.job());
    bool after = false;
    queue.run([&] { after = true; });
    // Once the first job is known to be running, the second is certain to be still waiting behind
    // it.
    gate.reached.wait();
    EXPECT_FALSE(queue.finish(20ms));
    EXPECT_FALSE(after);
    gate.opened.set_value();
    EXPECT_TRUE(queue.finish(10s));
    EXPECT_TRUE(after);
}

TEST(SerialWorkQueue, ResultsThatFindTheOwnerGoneAreDropped) {
    auto owner = std::make_unique<QObject>();
    SerialWorkQueue queue(*owner);
    Gate gate;
    queue.run(gate.job());
    int delivered = 0;
    queue.run([] { return 1; }, [&](int) { ++delivered; });
    gate.reached.wait();
    // The owner goes while the first job is held, so the second job's result finds no receiver.
    owner.reset();
    gate.opened.set_value();
    ASSERT_TRUE(queue.finish(10s));
    deliverPosted();
    EXPECT_EQ(delivered, 0);

    // A result already posted when the owner goes is not delivered either.
    auto second = std::make_unique<QObject>();
    SerialWorkQueue posted(*second);
    posted.run([] {}, [&] { ++delivered; });
    ASSERT_TRUE(posted.finish(10s));
    second.reset();
    deliverPosted();
    EXPECT_EQ(delivered, 0);
}

TEST(SerialWorkQueue, DestroyingTheQueueWaitsForNothingAndDropsWhatHasNotStarted) {
    QObject owner;
    Gate gate;
    // The jobs own a share of this flag and of the promise below, so both exist for as long as a
    // job can touch them.
    auto ranAfter = std::make_shared<std::atomic<bool>>(false);
    int delivered = 0;
    auto finishedRunning = std::make_shared<std::promise<void>>();
    auto finished = finishedRunning->get_future();
    {
        SerialWorkQueue queue(owner);
        queue.run(
            [&gate, finishedRunning] {
                gate.job()();
                // The queue is gone by now and finish() with it, so the job itself has to report
                // its end.
                finishedRunning->set_value();
            },
            [&] { ++delivered; });
        queue.run([ranAfter] { ranAfter->store(true); });
        gate.reached.wait();
    } // the running job is still blocked here
    // Opened only after the block: a destructor that waited for the running job would never get
    // this far.
    gate.opened.set_value();
    ASSERT_EQ(finished.wait_for(10s), std::future_status::ready);
    deliverPosted();
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(*ranAfter);
    EXPECT_TRUE(owner.children().isEmpty());
}

TEST(SerialWorkQueue, ARunnerGetsTheJobsAndResultsStillNeedTheQueue) {
    QObject owner;
    std::vector<std::function<void()>> handed;
    // This runner only stores the jobs, so the test decides when each one runs.
    auto queue = std::make_unique<SerialWorkQueue>(
        owner, [&](std::function<void()> job) { handed.push_back(std::move(job)); });
    std::vector<int> delivered;
    queue->run([] { return 1; }, [&](int value) { delivered.push_back(value); });
    queue->run([] { return 2; }, [&](int value) { delivered.push_back(value); });
    ASSERT_EQ(handed.size(), 2u);
    // Being handed to the runner does not count as having run.
    EXPECT_FALSE(queue->finish(0ms));

    handed[0](); // run on the owner's thread: delivered at once
    EXPECT_EQ(delivered, std::vector<int>{1});
    // The second job outlives its queue; it can still be called, but its result is dropped.
    queue.reset();
    handed[1]();
    deliverPosted();
    EXPECT_EQ(delivered, std::vector<int>{1});
}

} // namespace
} // namespace kuvo
