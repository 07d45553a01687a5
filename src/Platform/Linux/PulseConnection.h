#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <pulse/pulseaudio.h>

namespace kuvo {

// One connection to the sound server on a thread of its own: the threaded main loop and its context,
// named as the server's lists show us. The owner opens once its own state is ready for callbacks, and
// closes before that state goes, since callbacks run on the loop's thread until then. A context that
// failed is replaced by `reconnect`; the loop's thread stays.
class PulseConnection {
public:
    // The longest a call waits on the server for one answer; such calls run off the main thread.
    static constexpr std::chrono::milliseconds answerBound{3000};

    // `server` as libpulse takes it ("unix:/path"); empty for the usual one.
    explicit PulseConnection(const char* name, std::string server = {});
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Starts the loop's thread and the first connection; false (and a line in the log) when either
    // cannot begin.
    bool open(pa_context_notify_cb_t onState, pa_context_subscribe_cb_t onEvent, void* owner);
    // With the lock held: drops the context and starts connecting a new one with the same callbacks.
    bool reconnect();
    // Stops the callbacks, disconnects and ends the thread. Safe to call again.
    void close();

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    bool isReady() const { return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY; }

    // With the lock held: waits for the loop's signals until `done` holds or `bound` has passed; whether
    // it holds.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds bound = answerBound);
    // With the lock held: waits (bounded) for `operation` to finish and releases it, cancelling it when
    // the server did not answer in time; whether it completed.
    bool await(pa_operation* operation, std::chrono::milliseconds bound = answerBound);
    // Takes the lock: from now on no wait, the one in progress included, lasts past `bound` from now. For
    // an end that must not wait on a hung server.
    void endWaitsWithin(std::chrono::milliseconds bound);

private:
    void dropContext();

    std::string name_;
    std::string server_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_context_notify_cb_t onState_ = nullptr;
    pa_context_subscribe_cb_t onEvent_ = nullptr;
    void* owner_ = nullptr;
    pa_usec_t lastDeadline_ = PA_USEC_INVALID; // none until endWaitsWithin; the largest value
    pa_time_event* lastDeadlineTimer_ = nullptr;
};

} // namespace kuvo
