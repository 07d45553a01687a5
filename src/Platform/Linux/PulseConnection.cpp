#include "Platform/Linux/PulseConnection.h"

#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcPulseConnection, "com.kelvorand.kuvo.control.sound.pulse")

PulseConnection::PulseConnection(const char* name) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.kelvorand.kuvo.control");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kuvo Control");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), name, properties);
    pa_proplist_free(properties);
}

PulseConnection::~PulseConnection() {
    close();
}

bool PulseConnection::connect(pa_context_notify_cb_t onState, pa_context_subscribe_cb_t onEvent,
                              void* owner) {
    if (!loop_ || !context_) return false;
    pa_context_set_state_callback(context_, onState, owner);
    pa_context_set_subscribe_callback(context_, onEvent, owner);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        qCInfo(lcPulseConnection) << "sin servidor de sonido:" << pa_strerror(pa_context_errno(context_));
        return false;
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        qCWarning(lcPulseConnection) << "no arrancó el hilo de pulse";
        return false;
    }
    return true;
}

void PulseConnection::close() {
    if (loop_) {
        pa_threaded_mainloop_lock(loop_);
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    } else if (context_) {
        pa_context_unref(context_);
    }
    loop_ = nullptr;
    context_ = nullptr;
}

} // namespace kuvo
