#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>

namespace kuvo {

// Runs jobs one at a time, in the order given, off the owner's thread, and hands each job's result back
// on the owner's thread while the owner lives; a result that finds the owner (or the queue) gone is
// dropped, never posted. The worker thread exists only while there is work.
//
// A job must own or share everything it touches: it may still be running when the queue is destroyed.
// Destroying the queue never waits: jobs that have not started are dropped. Call `finish` first to keep
// them.
class SerialWorkQueue {
public:
    // Runs a job somewhere else than the queue's own thread; tests pass one that runs it at once.
    using Runner = std::function<void(std::function<void()>)>;

    // `owner` lives on the thread that results return to. With a `runner`, jobs go to it instead and
    // their order is its business.
    explicit SerialWorkQueue(QObject& owner, Runner runner = {});
    ~SerialWorkQueue();
    SerialWorkQueue(const SerialWorkQueue&) = delete;
    SerialWorkQueue& operator=(const SerialWorkQueue&) = delete;

    // Runs `work` after every job queued before it.
    void run(std::function<void()> work);
    // Runs `work`, then `deliver` with its result (if it has one) on the owner's thread.
    template <class Work, class Deliver> void run(Work work, Deliver deliver);

    // Waits at most `timeout` for every job queued so far; true when they all finished. Results they
    // handed back are posted by then and arrive when the owner's thread runs its events.
    bool finish(std::chrono::milliseconds timeout);

private:
    struct State;
    class Receiver;
    using HandBack = std::function<void(std::function<void()>)>;
    using Job = std::function<void(const HandBack&)>;
    void submit(Job job);

    std::shared_ptr<State> state_;
    QPointer<QObject> receiver_;
};

template <class Work, class Deliver> void SerialWorkQueue::run(Work work, Deliver deliver) {
    using Result = std::invoke_result_t<Work&>;
    // Shared, so move-only work, results and deliveries fit the copyable function wrappers.
    auto job = std::make_shared<Work>(std::move(work));
    auto then = std::make_shared<Deliver>(std::move(deliver));
    submit([job, then](const HandBack& handBack) {
        if constexpr (std::is_void_v<Result>) {
            (*job)();
            handBack([then] { (*then)(); });
        } else {
            auto result = std::make_shared<Result>((*job)());
            handBack([then, result] { (*then)(std::move(*result)); });
        }
    });
}

} // namespace kuvo
