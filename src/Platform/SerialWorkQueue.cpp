#include "Platform/SerialWorkQueue.h"

#include <QLoggingCategory>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcWorkQueue, "com.kelvorand.kuvo.control.workqueue")

namespace kuvo {

struct SerialWorkQueue::State {
    Runner runner;
    std::mutex mutex;
    std::condition_variable settled;
    std::deque<Job> jobs;
    std::size_t outstanding = 0; // queued, running, or handed to the runner
    bool working = false;        // a worker thread is draining `jobs`
    QObject* receiver = nullptr; // cleared, under the mutex, before the receiver goes

    // From any thread: posts `delivery` to the receiver while it exists.
    void handBack(std::function<void()> delivery) {
        std::unique_lock lock(mutex);
        if (!receiver) return;
        if (receiver->thread() == QThread::currentThread()) {
            // Already on the owner's thread (a runner that runs jobs at once): deliver now.
            lock.unlock();
            delivery();
            return;
        }
        // The receiver cannot go while the mutex is held, and its pending events go with it.
        QMetaObject::invokeMethod(receiver, std::move(delivery), Qt::QueuedConnection);
    }

    void runOne(Job& job) {
        const HandBack back = [this](std::function<void()> delivery) { handBack(std::move(delivery)); };
        try {
            job(back);
        } catch (const std::exception& error) {
            qCCritical(lcWorkQueue) << "a job failed:" << error.what();
        } catch (...) {
            qCCritical(lcWorkQueue) << "a job failed";
        }
        job = nullptr; // its captures go before the queue counts it as done
        std::lock_guard lock(mutex);
        --outstanding;
        settled.notify_all();
    }

    static void work(const std::shared_ptr<State>& state) {
        std::unique_lock lock(state->mutex);
        while (!state->jobs.empty()) {
            Job job = std::move(state->jobs.front());
            state->jobs.pop_front();
            lock.unlock();
            state->runOne(job);
            lock.lock();
        }
        state->working = false;
    }
};

// Lives on the owner's thread as the owner's child, so it goes at the latest with the owner.
class SerialWorkQueue::Receiver : public QObject {
public:
    Receiver(QObject& owner, std::shared_ptr<State> state) : QObject(&owner), state_(std::move(state)) {
        state_->receiver = this;
    }
    ~Receiver() override {
        std::lock_guard lock(state_->mutex);
        state_->receiver = nullptr;
    }

private:
    std::shared_ptr<State> state_;
};

SerialWorkQueue::SerialWorkQueue(QObject& owner, Runner runner) : state_(std::make_shared<State>()) {
    state_->runner = std::move(runner);
    receiver_ = new Receiver(owner, state_);
}

SerialWorkQueue::~SerialWorkQueue() {
    delete receiver_.data();
    std::deque<Job> dropped;
    {
        std::lock_guard lock(state_->mutex);
        dropped.swap(state_->jobs);
        state_->outstanding -= dropped.size();
    }
    state_->settled.notify_all();
}

void SerialWorkQueue::run(std::function<void()> work) {
    submit([work = std::move(work)](const HandBack&) { work(); });
}

void SerialWorkQueue::submit(Job job) {
    std::unique_lock lock(state_->mutex);
    ++state_->outstanding;
    if (state_->runner) {
        lock.unlock();
        state_->runner([state = state_, job = std::move(job)]() mutable { state->runOne(job); });
        return;
    }
    state_->jobs.push_back(std::move(job));
    if (state_->working) return;
    state_->working = true;
    try {
        std::thread(State::work, state_).detach();
    } catch (const std::system_error& error) {
        // No thread to be had: the work still gets done, here.
        qCCritical(lcWorkQueue) << "no worker thread:" << error.what();
        lock.unlock();
        State::work(state_);
    }
}

bool SerialWorkQueue::finish(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    return state_->settled.wait_for(lock, timeout, [this] { return state_->outstanding == 0; });
}

} // namespace kuvo
