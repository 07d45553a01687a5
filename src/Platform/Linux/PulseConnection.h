#pragma once

#include <pulse/pulseaudio.h>

namespace kuvo {

// One connection to the sound server on a thread of its own: the threaded main loop and its context,
// named as the server's lists show us. The owner connects once its own state is ready for callbacks, and
// closes before that state goes, since callbacks run on the loop's thread until then.
class PulseConnection {
public:
    explicit PulseConnection(const char* name);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Starts connecting and the loop's thread; false (and a line in the log) when that cannot begin.
    bool connect(pa_context_notify_cb_t onState, pa_context_subscribe_cb_t onEvent, void* owner);
    // Stops the callbacks, disconnects and ends the thread. Safe to call again.
    void close();

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }

private:
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

} // namespace kuvo
