#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace kuvo {

// Runs an action on a later turn of the event loop, once however often it is asked for meanwhile; nothing
// runs once `context` is gone. Queued, so a control never goes away inside its own click.
class QueuedOnce {
public:
    QueuedOnce(QObject* context, std::function<void()> action)
        : context_(context), action_(std::move(action)) {}

    void schedule() {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            context_,
            [this] {
                pending_ = false;
                action_();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* context_;
    std::function<void()> action_;
    bool pending_ = false;
};

} // namespace kuvo
