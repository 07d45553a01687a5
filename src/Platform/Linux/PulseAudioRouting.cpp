/*
 * Routes other programs' playback through an audio callback on a PulseAudio server. A tap moves
 * streams onto a null sink of ours and records that sink's monitor into rings; a mixer's playback
 * stream drains the rings, runs the caller's cycle and plays the result on a real output. Server
 * callbacks run on the mainloop thread under its lock, and the public calls take the same lock
 * before they touch taps_, mixers_ or the sinks. Calls that need the server pass through ready()
 * first, which may reconnect and drop everything held, so ids are looked up after it.
 */
#include "Platform/Linux/PulseAudioRouting.h"

#include "Platform/Linux/ProcessOwner.h"
#include "Platform/SerialWorkQueue.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcRouting, "com.kelvorand.kuvo.control.sound.routing")

namespace {

// One frame is a float for each channel, so with two channels it is 8 bytes.
constexpr std::size_t frameBytes = sizeof(float) * PulseAudioRouting::channels;
// The longest cycle handed to the engine; the server asks for more in several.
constexpr std::size_t maxCycleFrames = 4096;
// A capture that runs ahead of the output (the two clocks drift) is cut back to this much.
constexpr std::size_t maxLagFrames = PulseAudioRouting::sampleRate / 5;

// Captures, null sinks and the mix share this one rate and channel count, so onWrite can add
// samples without converting; the server resamples at the edges.
pa_sample_spec sampleSpec() {
    return {PA_SAMPLE_FLOAT32LE, PulseAudioRouting::sampleRate, PulseAudioRouting::channels};
}

// One set of attributes serves both directions: playback uses tlength, prebuf and minreq,
// recording uses fragsize. The value -1 leaves a field to the server. At 48000 Hz and two
// channels, 100 ms is 38400 bytes, and the server then asks for refills of at least 9600.
pa_buffer_attr bufferAttributes(std::uint32_t milliseconds) {
    const pa_sample_spec spec = sampleSpec();
    const auto bytes = static_cast<std::uint32_t>(pa_usec_to_bytes(milliseconds * PA_USEC_PER_MSEC, &spec));
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytes;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = bytes / 4;
    attr.fragsize = bytes;
    return attr;
}

// What a waiting call gets back from the server thread.
struct Reply {
    pa_threaded_mainloop* loop;
    int success = 0;
    std::uint32_t index = PA_INVALID_INDEX;
};

void onSuccess(pa_context*, int success, void* reply) {
    auto* r = static_cast<Reply*>(reply);
    r->success = success;
    pa_threaded_mainloop_signal(r->loop, 0);
}

// The server reports a failed module load as the invalid index, which is turned into success 0
// here so that callers test one field.
void onIndex(pa_context*, std::uint32_t index, void* reply) {
    auto* r = static_cast<Reply*>(reply);
    r->index = index;
    r->success = index != PA_INVALID_INDEX;
    pa_threaded_mainloop_signal(r->loop, 0);
}

} // namespace

PulseAudioRouting::PulseAudioRouting(std::string server)
    : pulse_("Kuvo Control Mixer", std::move(server)), worker_(std::make_unique<SerialWorkQueue>(workOwner_)),
      streams_(
          pulse_, [this](const InputInfo& input) { return isOurs(input); },
          [this](const StreamChanges& changes) { Q_EMIT streamsChanged(changes); }) {
    // Opened in the body, when all members are built: from here on the server thread may call
    // onState and onEvent, which use them.
    pulse_.open(&PulseAudioRouting::onState, &PulseAudioRouting::onEvent, this);
}

PulseAudioRouting::~PulseAudioRouting() {
    // Work still running uses this object. Closing, it makes nothing new, and from here to the last stream
    // given back nothing waits on the server past `quitBound`: a hung server holds up no quit, and what
    // it did not give back, the next connection clears. Work that was not started is dropped here, and
    // what it held stops now; whatever is left, the lines below give back.
    closing_ = true;
    // With closing_ set, ready() refuses new calls and the retry loop in readStreams ends, so the
    // worker can come to a stop.
    pulse_.endWaitsWithin(quitBound);
    if (!worker_->finish(PulseConnection::answerBound * 4))
        qCWarning(lcRouting) << "el servidor de sonido no respondió al cerrar";
    worker_.reset();
    // Mixers go before taps because they hold plain pointers to them. Each pass erases the entry
    // it took, so both loops end.
    while (!mixers_.empty()) {
        const auto id = mixers_.begin()->first;
        stopMixer(id);
        destroyMixer(id);
    }
    while (!taps_.empty())
        destroyTap(taps_.begin()->first);
    // Closed last: moving streams back and unloading the sinks still need the connection.
    pulse_.close();
}

// ---- server thread ----

void PulseAudioRouting::onState(pa_context* context, void* self) {
    auto* routing = static_cast<PulseAudioRouting*>(self);
    const auto state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        // Dropping the operation gives up only our reference; the request itself still runs.
        if (pa_operation* o =
                pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
            pa_operation_unref(o);
        // Asked after the subscription: a change the listing misses comes as an event after it.
        routing->streams_.askListing();
        // No call goes ahead before leftovers are cleared: a tap must never land on a stale sink. Ours
        // count too: on a new connection this object holds none.
        routing->leftovers_.clear(context, PulseLeftovers::Own::cleared, [routing] {
            routing->settled_ = true;
            // A second wake-up is needed here, because the one for READY finds settled_ still
            // false and ready() goes on waiting.
            pa_threaded_mainloop_signal(routing->pulse_.loop(), 0);
        });
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        routing->streams_.connectionLost();
    }
    pa_threaded_mainloop_signal(routing->pulse_.loop(), 0);
}

void PulseAudioRouting::onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                                void* self) {
    auto* routing = static_cast<PulseAudioRouting*>(self);
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
    // The stream list follows new, changed and removed streams alike; what comes after concerns
    // only new ones, and only while a global tap exists.
    routing->streams_.follow(context, type, index);
    if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_NEW || !routing->globalTap())
        return;
    if (pa_operation* o =
            pa_context_get_sink_input_info(context, index, &PulseAudioRouting::onNewInput, self))
        pa_operation_unref(o);
}

// A stream that starts while the global tap runs joins it, unless it is ours or excluded.
void PulseAudioRouting::onNewInput(pa_context* context, const pa_sink_input_info* info, int eol, void* self) {
    auto* routing = static_cast<PulseAudioRouting*>(self);
    // Looked up again, since the tap may have been destroyed between the request and this answer.
    // The server also makes a closing call with eol set and no info, which is ignored.
    Tap* tap = routing->globalTap();
    if (eol != 0 || !info || !tap) return;
    // A stream already on one of our two sinks is left there: on globalSink_ it is being captured
    // already, and on mixerSink_ it belongs to a tap of single streams.
    if (routing->isOurs(InputInfo::of(*info)) || info->sink == routing->globalSink_.index ||
        info->sink == routing->mixerSink_.index ||
        std::ranges::find(tap->excluding, info->index) != tap->excluding.end())
        return;
    // The origin is noted now, while info still shows it, so that release can put the stream back.
    // The move is not waited for: this is the server thread, and a wait here would block the
    // thread that brings the answer.
    tap->moved.push_back({info->index, info->sink});
    if (pa_operation* o = pa_context_move_sink_input_by_index(context, info->index,
                                                              routing->globalSink_.index, nullptr, nullptr))
        pa_operation_unref(o);
}

// Only wakes the waiting call; record and startMixer read the stream's state themselves.
void PulseAudioRouting::onStreamState(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseAudioRouting*>(self)->pulse_.loop(), 0);
}

void PulseAudioRouting::onRead(pa_stream* stream, std::size_t, void* capture) {
    auto& ring = static_cast<Capture*>(capture)->ring;
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Zero bytes means nothing is queued, and then there is nothing to drop either. A hole has
        // a length but no data, and goes on to be pushed and dropped.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
        // A hole (no data) is silence of that length.
        ring.push(static_cast<const float*>(data), bytes / sizeof(float));
        // Each fragment must be dropped after its peek, or the next peek returns the same one and
        // the loop does not advance.
        pa_stream_drop(stream);
    }
}

// Fills the server's request in cycles of at most maxCycleFrames. Each cycle sums the captures of
// each tap into that tap's buffer, then has the caller's function write the mix straight into the
// server's memory. A request for 10000 frames, if granted in full, runs as 4096, 4096 and 1808.
void PulseAudioRouting::onWrite(pa_stream* stream, std::size_t bytes, void* mixerPointer) {
    auto& mixer = *static_cast<Mixer*>(mixerPointer);
    std::size_t left = bytes / frameBytes;
    while (left > 0) {
        void* out = nullptr;
        std::size_t size = std::min(left, maxCycleFrames) * frameBytes;
        if (pa_stream_begin_write(stream, &out, &size) < 0 || !out) return;
        // The server may grant another size than asked, so the cycle length is worked out again
        // from the grant and capped at what the tap buffers hold. Asked for 4096 frames and
        // granted 2048, this cycle makes 2048 and the loop asks again for the rest.
        const std::size_t frames = std::min(left, std::min(maxCycleFrames, size / frameBytes));
        // A grant smaller than one frame would leave `left` unchanged and the loop without end;
        // the memory is handed back instead.
        if (frames == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        const std::size_t samples = frames * channels;
        for (std::size_t t = 0; t < mixer.taps.size(); ++t) {
            float* buffer = mixer.tapBuffers[t].data();
            // Cleared first because the captures are added on top of each other. A tap without
            // captures, such as one made only of our own streams, thus gives silence.
            std::fill_n(buffer, samples, 0.0f);
            for (const auto& capture : mixer.taps[t]->captures) {
                const std::size_t queued = capture->ring.size();
                const std::size_t keep = samples + maxLagFrames * channels;
                // The cut is rounded down to whole frames, otherwise the channels would change
                // places. At 48000 Hz and two channels, a cycle of 1024 frames keeps 2048 + 19200
                // = 21248 samples; with 22001 queued the excess is 753, and 752 are skipped.
                if (queued > keep) capture->ring.skip((queued - keep) / channels * channels);
                capture->ring.popAdd(buffer, samples);
            }
            mixer.input[t] = {buffer, channels, static_cast<std::uint32_t>(samples * sizeof(float))};
        }
        AudioBuffer output{static_cast<float*>(out), channels,
                           static_cast<std::uint32_t>(samples * sizeof(float))};
        mixer.cycle(mixer.input, std::span<AudioBuffer>(&output, 1));
        // The memory came from pa_stream_begin_write, so nothing has to be freed here; offset 0
        // with a relative seek appends to what is already queued.
        pa_stream_write(stream, out, samples * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
        left -= frames;
    }
}

// ---- any thread, with the server lock ----

bool PulseAudioRouting::ready() {
    if (!pulse_.loop() || closing_) return false;
    // Having no context at all counts as a failed one, so a first attempt that left none leads to
    // a reconnect.
    const auto state = [this] {
        return pulse_.context() ? pa_context_get_state(pulse_.context()) : PA_CONTEXT_FAILED;
    };
    if (!PA_CONTEXT_IS_GOOD(state())) {
        forgetConnection();
        if (!pulse_.reconnect()) return false;
    }
    pulse_.waitFor([&] { return (state() == PA_CONTEXT_READY && settled_) || !PA_CONTEXT_IS_GOOD(state()); });
    // Checked again because the wait also ends when the connection fails, or when it gives up.
    return state() == PA_CONTEXT_READY && settled_;
}

// The server that held our streams and sinks is gone, and they with it: nothing is given back.
void PulseAudioRouting::forgetConnection() {
    // Mixers are halted and dropped before the taps they point to.
    for (auto& [id, mixer] : mixers_)
        halt(*mixer);
    mixers_.clear();
    for (auto& [id, tap] : taps_)
        for (auto& capture : tap->captures) {
            // The callbacks are cleared before the Capture objects are freed, since onRead holds a
            // plain pointer to its Capture.
            pa_stream_set_read_callback(capture->stream, nullptr, nullptr);
            pa_stream_set_state_callback(capture->stream, nullptr, nullptr);
            pa_stream_unref(capture->stream);
        }
    taps_.clear();
    for (OwnSink* sink : {&mixerSink_, &globalSink_}) {
        sink->module = sink->index = PA_INVALID_INDEX;
        sink->name.clear();
    }
    // Makes ready() wait for the clearing of leftovers on the next connection as well.
    settled_ = false;
    streams_.forget();
}

// Used on paths that have already failed, so it must not return 0, which callers read as success;
// a context without an error code gives PA_ERR_UNKNOWN.
int PulseAudioRouting::error() const {
    const int code = pulse_.context() ? pa_context_errno(pulse_.context()) : PA_ERR_CONNECTIONREFUSED;
    return code != 0 ? code : PA_ERR_UNKNOWN;
}

std::vector<PulseAudioRouting::InputInfo> PulseAudioRouting::inputs() {
    struct Listing {
        pa_threaded_mainloop* loop;
        std::vector<InputInfo> inputs;
    } listing{pulse_.loop(), {}};
    // Called once for each stream and a last time with eol set, which wakes the wait. After an
    // error only that last call comes, and the list stays empty.
    const auto each = [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
        auto* l = static_cast<Listing*>(data);
        if (eol != 0 || !info) {
            pa_threaded_mainloop_signal(l->loop, 0);
            return;
        }
        l->inputs.push_back(InputInfo::of(*info));
    };
    pulse_.await(pa_context_get_sink_input_info_list(pulse_.context(), each, &listing));
    for (auto& input : listing.inputs)
        input.own = isOurs(input);
    return listing.inputs;
}

bool PulseAudioRouting::isOurs(const InputInfo& input) const {
    if (input.pid == getpid()) return true;
    // Matching the index of the mix's stream as well recognises it even where the server reports
    // another pid for it or none.
    for (const auto& [id, mixer] : mixers_)
        if (mixer->stream && pa_stream_get_index(mixer->stream) == input.index) return true;
    return false;
}

// There is at most one, because createGlobalTap refuses a second.
PulseAudioRouting::Tap* PulseAudioRouting::globalTap() {
    for (auto& [id, tap] : taps_)
        if (tap->global) return tap.get();
    return nullptr;
}

std::optional<std::uint32_t> PulseAudioRouting::sinkIndex(const std::string& name) {
    Reply reply{pulse_.loop()};
    const auto found = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        auto* r = static_cast<Reply*>(data);
        // An unknown name brings only the closing call, so the index stays invalid and the result
        // is empty.
        if (eol == 0 && info) r->index = info->index;
        if (eol != 0) pa_threaded_mainloop_signal(r->loop, 0);
    };
    pulse_.await(pa_context_get_sink_info_by_name(pulse_.context(), name.c_str(), found, &reply));
    if (reply.index == PA_INVALID_INDEX) return std::nullopt;
    return reply.index;
}

// Loads the null sink on first use and returns 0, or an error code. Later calls return at once
// while the module is loaded, so several taps share one sink.
int PulseAudioRouting::ensureSink(OwnSink& sink) {
    if (sink.module != PA_INVALID_INDEX) return 0;
    // The single quotes hold the whole property list together as one module argument; the double
    // quotes inside hold each value, which may contain spaces.
    const std::string arguments =
        std::string("sink_name=") + sink.requestedName + " rate=" + std::to_string(sampleRate) +
        " channels=" + std::to_string(channels) + " format=float32le sink_properties='device.description=\"" +
        sink.description + "\" " + PulseLeftovers::ownerProperty + "=\"" + PulseLeftovers::ownerTag() + "\"'";
    Reply reply{pulse_.loop()};
    if (!pulse_.await(pa_context_load_module(pulse_.context(), "module-null-sink", arguments.c_str(), onIndex,
                                             &reply)) ||
        !reply.success)
        return error();
    // Stored before the sink is looked up, so that unloadSink can remove the module if the search
    // finds nothing.
    sink.module = reply.index;
    // Found by its module, not by name: a sink of that name that is not ours would take the streams.
    struct Found {
        pa_threaded_mainloop* loop;
        std::uint32_t module;
        std::uint32_t index = PA_INVALID_INDEX;
        std::string name{};
    } found{pulse_.loop(), sink.module};
    const auto each = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        auto* f = static_cast<Found*>(data);
        if (eol != 0 || !info) {
            pa_threaded_mainloop_signal(f->loop, 0);
        } else if (info->owner_module == f->module && f->index == PA_INVALID_INDEX) {
            f->index = info->index;
            f->name = info->name ? info->name : "";
        }
    };
    pulse_.await(pa_context_get_sink_info_list(pulse_.context(), each, &found));
    if (found.index == PA_INVALID_INDEX) {
        unloadSink(sink);
        return PA_ERR_NOENTITY;
    }
    sink.index = found.index;
    // The name the server reports is kept, not the requested one, which another sink may already
    // have; moves and the monitor's name are built on it.
    sink.name = std::move(found.name);
    return 0;
}

// Does nothing for a sink that is not loaded, so cleanup paths may call it freely. The fields are
// reset whatever the server answers, and the next ensureSink loads a new module.
void PulseAudioRouting::unloadSink(OwnSink& sink) {
    if (sink.module == PA_INVALID_INDEX) return;
    Reply reply{pulse_.loop()};
    pulse_.await(pa_context_unload_module(pulse_.context(), sink.module, onSuccess, &reply));
    sink.module = sink.index = PA_INVALID_INDEX;
    sink.name.clear();
}

// Takes a name and not an index so that release can pass "@DEFAULT_SINK@", which the server
// resolves.
int PulseAudioRouting::move(std::uint32_t input, const std::string& sink) {
    Reply reply{pulse_.loop()};
    if (!pulse_.await(
            pa_context_move_sink_input_by_name(pulse_.context(), input, sink.c_str(), onSuccess, &reply)) ||
        !reply.success)
        return error();
    return 0;
}

// Records one stream of the sink if `input` is given, otherwise everything the sink plays. Returns
// 0 only once the stream is ready. On failure the half-made capture may remain in the tap, and the
// caller must call release.
int PulseAudioRouting::record(Tap& tap, const char* source, std::optional<std::uint32_t> input) {
    const pa_sample_spec spec = sampleSpec();
    auto capture = std::make_unique<Capture>();
    capture->stream = pa_stream_new(pulse_.context(), "Kuvo Control captura", &spec, nullptr);
    if (!capture->stream) return error();
    // Added before connecting, so that release finds it after any later failure. The object sits
    // behind a unique_ptr, so the address given to onRead holds when the vector grows.
    tap.captures.push_back(std::move(capture));
    Capture& c = *tap.captures.back();
    // Must come before the connect call, which sends the choice to the server.
    if (input) pa_stream_set_monitor_stream(c.stream, *input);
    pa_stream_set_state_callback(c.stream, &PulseAudioRouting::onStreamState, this);
    pa_stream_set_read_callback(c.stream, &PulseAudioRouting::onRead, &c);
    const pa_buffer_attr attr = bufferAttributes(20);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(c.stream, source, &attr, flags) < 0) return error();
    pulse_.waitFor([&] { return pa_stream_get_state(c.stream) != PA_STREAM_CREATING; });
    switch (pa_stream_get_state(c.stream)) {
    case PA_STREAM_READY:
        return 0;
    // Still creating after the wait means the server gave no answer in time; there is no error
    // code to read for that.
    case PA_STREAM_CREATING:
        return PA_ERR_TIMEOUT;
    default:
        return error();
    }
}

// Stops the captures first, then moves the streams back. It also serves a tap that was only partly
// built, since both lists hold just what was achieved.
void PulseAudioRouting::release(Tap& tap) {
    for (auto& capture : tap.captures) {
        pa_stream_set_read_callback(capture->stream, nullptr, nullptr);
        pa_stream_set_state_callback(capture->stream, nullptr, nullptr);
        pa_stream_disconnect(capture->stream);
        pa_stream_unref(capture->stream);
    }
    tap.captures.clear();
    // Back where each stream played; to the default output when that sink has gone.
    for (const auto& moved : tap.moved) {
        Reply reply{pulse_.loop()};
        if (pulse_.await(pa_context_move_sink_input_by_index(pulse_.context(), moved.input, moved.originSink,
                                                             onSuccess, &reply)) &&
            reply.success)
            continue;
        // The result is ignored: a stream that has ended in the meantime refuses both moves, and
        // nothing is left to restore.
        move(moved.input, "@DEFAULT_SINK@");
    }
    tap.moved.clear();
}

// ---- the interface ----

bool PulseAudioRouting::isAvailable() const {
    return pulse_.isReady();
}

// Call with the lock held. True means that the list is complete, so an empty one really means no
// streams.
bool PulseAudioRouting::listed() {
    if (!ready()) return false;
    if (!streams_.isListed()) streams_.askListing();
    // A server that is there but said nothing in time is hung, not empty.
    return pulse_.waitFor([&] { return streams_.isListed() || !pulse_.isReady(); }) && streams_.isListed();
}

// Blocks until the listing is in or the wait gives up. An empty result can mean either no streams
// or no answer; readStreams asks again in the second case.
std::vector<AudioRouting::Stream> PulseAudioRouting::streams() {
    if (!pulse_.loop()) return {};
    pa_threaded_mainloop_lock(pulse_.loop());
    const bool known = listed();
    pa_threaded_mainloop_unlock(pulse_.loop());
    return known ? streams_.known() : std::vector<Stream>();
}

void PulseAudioRouting::readStreams(QObject* receiver, std::function<void(std::vector<Stream>)> done) {
    if (streams_.isListed()) return streams_.handOver(receiver, std::move(done));
    // A hung server is asked again until it answers or goes; the caller keeps what it had meanwhile.
    worker_->run(
        [this] {
            bool known = false;
            if (!pulse_.loop()) return known;
            pa_threaded_mainloop_lock(pulse_.loop());
            // Each pass blocks inside listed() for as long as its wait lasts. The loop ends with a
            // listing, with the loss of the connection or when the object closes.
            while (!closing_ && !(known = listed()) && pulse_.isReady()) {
            }
            pa_threaded_mainloop_unlock(pulse_.loop());
            return known;
        },
        [this, receiver = QPointer(receiver), done = std::move(done)](bool known) mutable {
            // The QPointer is null once the receiver is destroyed, and the answer is then dropped.
            if (!receiver) return;
            if (!known) return done({});
            streams_.handOver(receiver, std::move(done));
        });
}

// Shares the worker's queue with readStreams. The work runs even if the receiver has gone; only
// `done` is left out then, or when it is empty.
void PulseAudioRouting::runInOrder(QObject* receiver, std::function<void()> work,
                                   std::function<void()> done) {
    worker_->run(std::move(work), [receiver = QPointer(receiver), done = std::move(done)] {
        if (receiver && done) done();
    });
}

// Moves each stream onto mixerSink_, where it is no longer heard directly, and records it there by
// its own index. The inner function returns at the first failure, so that one place below undoes
// all that was done. A single unknown id fails the whole tap.
AudioRouting::Result<std::uint32_t> PulseAudioRouting::createTap(const std::vector<std::uint32_t>& streams,
                                                                 const QString& name) {
    if (!pulse_.loop()) return {0, PA_ERR_CONNECTIONREFUSED};
    pa_threaded_mainloop_lock(pulse_.loop());
    auto tap = std::make_unique<Tap>();
    const int status = [&] {
        if (!ready()) return error();
        if (const int s = ensureSink(mixerSink_); s != 0) return s;
        const auto known = inputs();
        for (const auto id : streams) {
            const auto it = std::ranges::find(known, id, &InputInfo::index);
            if (it == known.end()) return static_cast<int>(PA_ERR_NOENTITY);
            // Tapping our own playback would feed the mix back into itself.
            if (it->own) continue;
            // A stream that another tap has already brought here is recorded without noting an
            // origin: noting our own sink would later send it back to a sink that may be unloaded.
            if (it->sink != mixerSink_.index) {
                if (const int s = move(id, mixerSink_.name); s != 0) return s;
                tap->moved.push_back({id, it->sink});
            }
            if (const int s = record(*tap, mixerSink_.monitor().c_str(), id); s != 0) return s;
        }
        return 0;
    }();
    Result<std::uint32_t> result{0, status};
    if (status != 0) {
        qCInfo(lcRouting) << "no se pudo capturar" << name << ":" << pa_strerror(status);
        release(*tap);
        // The failed tap was not added to taps_, so this asks whether another tap of single
        // streams still needs the sink.
        if (std::ranges::none_of(taps_, [](const auto& entry) { return !entry.second->global; }))
            unloadSink(mixerSink_);
    } else {
        // Taps and mixers draw on the same counter, so an id of one kind does not match one of the
        // other.
        result.value = nextId_++;
        taps_.emplace(result.value, std::move(tap));
    }
    pa_threaded_mainloop_unlock(pulse_.loop());
    return result;
}

AudioRouting::Result<std::uint32_t>
PulseAudioRouting::createGlobalTap(const std::vector<std::uint32_t>& excluding, const QString& name) {
    if (!pulse_.loop()) return {0, PA_ERR_CONNECTIONREFUSED};
    pa_threaded_mainloop_lock(pulse_.loop());
    auto tap = std::make_unique<Tap>();
    tap->global = true;
    // Kept in the tap because onNewInput checks it again for each stream that starts later.
    tap->excluding = excluding;
    const int status = [&] {
        if (!ready()) return error();
        if (globalTap()) return static_cast<int>(PA_ERR_EXIST);
        if (const int s = ensureSink(globalSink_); s != 0) return s;
        // Recording starts before any stream is moved, so the sink is already being captured when
        // the first one arrives.
        if (const int s = record(*tap, globalSink_.monitor().c_str(), std::nullopt); s != 0) return s;
        for (const auto& input : inputs()) {
            if (input.own || input.sink == mixerSink_.index || input.sink == globalSink_.index ||
                std::ranges::find(excluding, input.index) != excluding.end())
                continue;
            // A stream that refuses to move keeps playing unequalized; that is no reason to fail.
            if (move(input.index, globalSink_.name) == 0) tap->moved.push_back({input.index, input.sink});
        }
        return 0;
    }();
    Result<std::uint32_t> result{0, status};
    if (status != 0) {
        qCInfo(lcRouting) << "no se pudo capturar" << name << ":" << pa_strerror(status);
        release(*tap);
        unloadSink(globalSink_);
    } else {
        result.value = nextId_++;
        taps_.emplace(result.value, std::move(tap));
    }
    pa_threaded_mainloop_unlock(pulse_.loop());
    return result;
}

AudioRouting::Result<AudioRouting::Format> PulseAudioRouting::tapFormat(std::uint32_t tap) {
    if (!pulse_.loop()) return {{}, PA_ERR_NOENTITY};
    pa_threaded_mainloop_lock(pulse_.loop());
    const bool known = taps_.contains(tap);
    pa_threaded_mainloop_unlock(pulse_.loop());
    // The format is the same for every tap, so only the existence of the id has to be checked.
    if (!known) return {{}, PA_ERR_NOENTITY};
    return {{sampleRate, channels, true, true}, 0};
}

// The order matters: the tap leaves the list, mixers reading it are halted, the streams go back,
// and only then are the sinks unloaded. An unknown id is ignored.
void PulseAudioRouting::destroyTap(std::uint32_t id) {
    if (!pulse_.loop()) return;
    pa_threaded_mainloop_lock(pulse_.loop());
    const auto it = taps_.find(id);
    if (it == taps_.end()) {
        pa_threaded_mainloop_unlock(pulse_.loop());
        return;
    }
    // The tap leaves the list first, so a stream starting meanwhile is no longer drawn into it.
    auto tap = std::move(it->second);
    taps_.erase(it);
    // A mixer never reads a tap that is gone.
    for (auto& entry : mixers_) {
        Mixer& mixer = *entry.second;
        // Halting comes before release, which frees the rings that onWrite reads. The mixer loses
        // all its taps, not just this one, but stays in mixers_, so its id can still be destroyed.
        if (std::ranges::find(mixer.taps, tap.get()) == mixer.taps.end()) continue;
        halt(mixer);
        mixer.taps.clear();
        mixer.input.clear();
    }
    release(*tap);
    if (tap->global) unloadSink(globalSink_);
    // The erased tap no longer counts here. If the sink was not loaded, as when only a global tap
    // existed, unloading does nothing.
    if (std::ranges::none_of(taps_, [](const auto& entry) { return !entry.second->global; }))
        unloadSink(mixerSink_);
    pa_threaded_mainloop_unlock(pulse_.loop());
}

// Only checks the output and the taps and prepares the buffers; nothing plays until startMixer.
// The output is given by the server's name for the sink.
AudioRouting::Result<std::uint32_t> PulseAudioRouting::createMixer(const QString& outputUid,
                                                                   const std::vector<std::uint32_t>& taps) {
    if (!pulse_.loop()) return {0, PA_ERR_CONNECTIONREFUSED};
    const std::string output = outputUid.toStdString();
    // Playing into one of our own sinks would loop the mix back into its taps.
    if (output.starts_with(PulseLeftovers::sinkPrefix)) return {0, PA_ERR_INVALID};
    pa_threaded_mainloop_lock(pulse_.loop());
    Result<std::uint32_t> result{0, 0};
    if (!ready()) {
        result.status = error();
    } else if (!sinkIndex(output)) {
        result.status = PA_ERR_NOENTITY;
    } else {
        auto mixer = std::make_unique<Mixer>();
        mixer->output = output;
        for (const auto tap : taps) {
            const auto it = taps_.find(tap);
            if (it == taps_.end()) {
                result.status = PA_ERR_NOENTITY;
                break;
            }
            // A plain pointer: taps_ owns the tap, and destroyTap takes it out of the mixers
            // before it dies.
            mixer->taps.push_back(it->second.get());
            // Sized for the longest cycle now, so that onWrite has nothing to allocate. Taps,
            // buffers and inputs correspond by position.
            mixer->tapBuffers.emplace_back(maxCycleFrames * channels);
        }
        mixer->input.resize(mixer->taps.size());
        if (result.status == 0) {
            result.value = nextId_++;
            mixers_.emplace(result.value, std::move(mixer));
        }
    }
    pa_threaded_mainloop_unlock(pulse_.loop());
    return result;
}

// Connects the mix to its output and waits until the stream is ready or has failed. An unknown id
// gives PA_ERR_NOENTITY, a mixer that already has a stream PA_ERR_EXIST.
int PulseAudioRouting::startMixer(std::uint32_t id, Cycle cycle) {
    if (!pulse_.loop()) return PA_ERR_NOENTITY;
    pa_threaded_mainloop_lock(pulse_.loop());
    // Looked up after the connection is checked: a lost connection takes its mixers with it.
    const bool live = ready();
    const auto it = mixers_.find(id);
    if (it == mixers_.end() || it->second->stream) {
        pa_threaded_mainloop_unlock(pulse_.loop());
        return it == mixers_.end() ? PA_ERR_NOENTITY : PA_ERR_EXIST;
    }
    Mixer& mixer = *it->second;
    // Set before the stream exists, because onWrite calls it as soon as the server asks for data.
    mixer.cycle = std::move(cycle);
    const pa_sample_spec spec = sampleSpec();
    int status = 0;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    mixer.stream =
        live ? pa_stream_new_with_proplist(pulse_.context(), "Kuvo Control Mixer", &spec, nullptr, properties)
             : nullptr;
    pa_proplist_free(properties);
    // Also reached without a usable connection, as no stream is created then.
    if (!mixer.stream) {
        status = error();
    } else {
        pa_stream_set_state_callback(mixer.stream, &PulseAudioRouting::onStreamState, this);
        pa_stream_set_write_callback(mixer.stream, &PulseAudioRouting::onWrite, &mixer);
        // A tenth of a second of mix queued at the server rides out a late wake-up of this thread on a
        // busy machine; shorter, the output gets gaps.
        const pa_buffer_attr attr = bufferAttributes(100);
        // Pinned to the output: the server must never move the mix, least of all into one of our sinks.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_playback(mixer.stream, mixer.output.c_str(), &attr, flags, nullptr, nullptr) <
            0)
            status = error();
        if (status == 0) {
            pulse_.waitFor([&] { return pa_stream_get_state(mixer.stream) != PA_STREAM_CREATING; });
            const auto state = pa_stream_get_state(mixer.stream);
            if (state == PA_STREAM_CREATING)
                status = PA_ERR_TIMEOUT;
            else if (state != PA_STREAM_READY)
                status = error();
        }
    }
    pa_threaded_mainloop_unlock(pulse_.loop());
    if (status != 0) {
        qCInfo(lcRouting) << "el mezclador no arrancó:" << pa_strerror(status);
        // Removes the failed stream and the cycle but leaves the mixer in place, so it can be
        // started again with the same id.
        stopMixer(id);
    }
    return status;
}

void PulseAudioRouting::stopMixer(std::uint32_t id) {
    if (!pulse_.loop()) return;
    pa_threaded_mainloop_lock(pulse_.loop());
    if (const auto it = mixers_.find(id); it != mixers_.end()) halt(*it->second);
    pa_threaded_mainloop_unlock(pulse_.loop());
}

// Needs the lock held. It may be called repeatedly and on a mixer that was not started; with the
// stream null again, startMixer accepts the mixer once more.
void PulseAudioRouting::halt(Mixer& mixer) {
    // Callbacks run under the server lock, so once they are cleared here none runs again.
    if (mixer.stream) {
        pa_stream_set_write_callback(mixer.stream, nullptr, nullptr);
        pa_stream_set_state_callback(mixer.stream, nullptr, nullptr);
        pa_stream_disconnect(mixer.stream);
        pa_stream_unref(mixer.stream);
        mixer.stream = nullptr;
    }
    // Released only after the callbacks are off, since onWrite calls it; this also frees whatever
    // the function object holds.
    mixer.cycle = nullptr;
}

void PulseAudioRouting::destroyMixer(std::uint32_t id) {
    // Stopped before it is erased, because the stream's write callback holds the Mixer's address.
    stopMixer(id);
    if (!pulse_.loop()) return;
    pa_threaded_mainloop_lock(pulse_.loop());
    mixers_.erase(id);
    pa_threaded_mainloop_unlock(pulse_.loop());
}

// Gives the server's index for the mix's own playback stream, the one isOurs compares against, or
// nothing while the mixer is unknown or stopped.
std::optional<std::uint32_t> PulseAudioRouting::playbackStream(std::uint32_t id) {
    if (!pulse_.loop()) return std::nullopt;
    pa_threaded_mainloop_lock(pulse_.loop());
    const auto it = mixers_.find(id);
    const std::uint32_t index = it != mixers_.end() && it->second->stream
                                    ? pa_stream_get_index(it->second->stream)
                                    : PA_INVALID_INDEX;
    pa_threaded_mainloop_unlock(pulse_.loop());
    if (index == PA_INVALID_INDEX) return std::nullopt;
    return index;
}

} // namespace kuvo
