#include "Support/ScriptThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <future>

namespace kuvo {

// Its context object lives on the thread's own stack, so it is created and destroyed on that thread.
class ScriptThread::Loop : public QThread {
public:
    std::promise<QObject*> ready;

protected:
    void run() override {
        QObject context;
        // Queued before the loop starts, so it fires only once the loop takes work.
        QMetaObject::invokeMethod(
            &context, [this, &context] { ready.set_value(&context); }, Qt::QueuedConnection);
        exec();
    }
};

ScriptThread& ScriptThread::shared() {
    static ScriptThread instance;
    return instance;
}

ScriptThread::ScriptThread() : loop_(std::make_unique<Loop>()) {
    loop_->setObjectName(QStringLiteral("com.kelvorand.kuvo.control.scripting"));
    auto ready = loop_->ready.get_future();
    loop_->start();
    context_ = ready.get();
    // Stop while Qt is still whole: the application object's teardown comes before static destructors.
    qAddPostRoutine([] { shared().stop(); });
}

ScriptThread::~ScriptThread() {
    stop();
}

void ScriptThread::stop() {
    {
        const std::lock_guard lock(mutex_);
        if (!context_) return;
        context_ = nullptr;
    }
    loop_->quit();
    loop_->wait();
}

void ScriptThread::post(std::function<void()> block) {
    const std::lock_guard lock(mutex_);
    if (!context_ || !block) return;
    QMetaObject::invokeMethod(context_, std::move(block), Qt::QueuedConnection);
}

const QThread* ScriptThread::thread() const {
    return loop_.get();
}

} // namespace kuvo
