/*
 * Runs one libpulse context on a threaded main loop and builds bounded, blocking waits on top of
 * its asynchronous calls. open() stores the callbacks, starts the thread and calls reconnect(),
 * which replaces the context and also serves later retries. Callbacks run on the loop's thread,
 * while waitFor() and await() belong on another thread that holds the loop's lock;
 * pa_threaded_mainloop_wait gives the lock up while it sleeps. close() drops the context first,
 * then ends the thread.
 */
#include "Platform/Linux/PulseConnection.h"

#include <QLoggingCategory>

#include <pulse/rtclock.h>

#include <algorithm>

namespace kuvo {

Q_LOGGING_CATEGORY(lcPulseConnection, "com.kelvorand.kuvo.control.sound.pulse")

PulseConnection::PulseConnection(const char* name, std::string server)
    : name_(name), server_(std::move(server)), loop_(pa_threaded_mainloop_new()) {}

PulseConnection::~PulseConnection() {
    close();
}

bool PulseConnection::open(pa_context_notify_cb_t onState, pa_context_subscribe_cb_t onEvent, void* owner) {
    if (!loop_) return false;
    onState_ = onState;
    onEvent_ = onEvent;
    owner_ = owner;
    if (pa_threaded_mainloop_start(loop_) < 0) {
        qCWarning(lcPulseConnection) << "no arrancó el hilo de pulse";
        // Nulling the loop makes later calls to close(), reconnect() and endWaitsWithin() return
        // at once.
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    // When this fails the thread keeps running, so a later reconnect() can still succeed.
    const bool connecting = reconnect();
    pa_threaded_mainloop_unlock(loop_);
    return connecting;
}

void PulseConnection::dropContext() {
    if (!context_) return;
    // The callbacks come off first: disconnecting changes the context's state, which would
    // otherwise call the owner from in here.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

bool PulseConnection::reconnect() {
    if (!loop_) return false;
    dropContext();
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.kelvorand.kuvo.control");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kuvo Control");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), name_.c_str(), properties);
    pa_proplist_free(properties);
    if (!context_) return false;
    pa_context_set_state_callback(context_, onState_, owner_);
    pa_context_set_subscribe_callback(context_, onEvent_, owner_);
    // With no server running this fails instead of starting one. The failed context stays in
    // context_ until the next reconnect() or close() drops it.
    if (pa_context_connect(context_, server_.empty() ? nullptr : server_.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) < 0) {
        qCDebug(lcPulseConnection) << "sin servidor de sonido:" << pa_strerror(pa_context_errno(context_));
        return false;
    }
    return true;
}

void PulseConnection::close() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    if (lastDeadlineTimer_) pa_threaded_mainloop_get_api(loop_)->time_free(lastDeadlineTimer_);
    lastDeadlineTimer_ = nullptr;
    dropContext();
    pa_threaded_mainloop_unlock(loop_);
    // Stopping joins the loop's thread, which needs the lock to finish, so the lock is released
    // before this.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

namespace {

// libpulse's wait has no time limit of its own: a timer on the loop wakes it at the deadline.
void wake(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

} // namespace

void PulseConnection::endWaitsWithin(std::chrono::milliseconds bound) {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    lastDeadline_ = pa_rtclock_now() + static_cast<pa_usec_t>(std::chrono::microseconds(bound).count());
    // A wait already asleep set its own timer for its older deadline; this one wakes it to read
    // the new limit.
    if (!lastDeadlineTimer_ && context_)
        lastDeadlineTimer_ = pa_context_rttime_new(context_, lastDeadline_, wake, loop_);
    pa_threaded_mainloop_unlock(loop_);
}

bool PulseConnection::waitFor(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    if (done()) return true;
    if (!context_) return false;
    // lastDeadline_ starts at the largest value, so `bound` decides until endWaitsWithin sets it.
    // With a bound of 3000 ms and a last deadline 500 ms away, the wait ends after 500 ms.
    const pa_usec_t deadline = std::min(
        pa_rtclock_now() + static_cast<pa_usec_t>(std::chrono::microseconds(bound).count()), lastDeadline_);
    pa_time_event* timer = pa_context_rttime_new(context_, deadline, wake, loop_);
    if (!timer) return false;
    // The last deadline is read at every turn: endWaitsWithin may bring it forward while this waits.
    while (!done() && pa_rtclock_now() < std::min(deadline, lastDeadline_))
        pa_threaded_mainloop_wait(loop_);
    pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    return done();
}

bool PulseConnection::await(pa_operation* operation, std::chrono::milliseconds bound) {
    if (!operation) return false;
    // The operation's callback has to signal the loop; otherwise its end is noticed only at the
    // next signal, at the latest the timer's.
    waitFor([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, bound);
    const auto state = pa_operation_get_state(operation);
    // Cancelled, its callback never runs, so the caller's reply may go.
    if (state == PA_OPERATION_RUNNING) {
        qCInfo(lcPulseConnection) << "el servidor de sonido no contestó a tiempo";
        pa_operation_cancel(operation);
    }
    pa_operation_unref(operation);
    // Done means that the server answered, not that it agreed: success or failure reaches only the
    // operation's callback.
    return state == PA_OPERATION_DONE;
}

} // namespace kuvo
