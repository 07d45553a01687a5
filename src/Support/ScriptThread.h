#pragma once

#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

namespace kuvo {

// The one thread, with its own event loop, on which music-player scripts run away from the main thread.
// Blocks run one after another, in the order posted, always on that thread. The loop runs until the
// application object goes away (or the process exits), when it is stopped and joined.
class ScriptThread {
public:
    // Created on first use, once, also when several threads ask at the same time.
    static ScriptThread& shared();

    ScriptThread(const ScriptThread&) = delete;
    ScriptThread& operator=(const ScriptThread&) = delete;
    ~ScriptThread();

    // Queues `block`; callable from any thread. Dropped once the thread has been stopped.
    void post(std::function<void()> block);
    const QThread* thread() const;

private:
    class Loop;
    ScriptThread();
    void stop();

    std::unique_ptr<Loop> loop_;
    mutable std::mutex mutex_;
    QObject* context_ = nullptr; // lives on the loop's stack; guarded by mutex_
};

} // namespace kuvo
