/*
 * Keeps a map of the applications' sink-inputs in step with the server and passes it on in
 * batches. Data enters on the server thread, as one whole listing (askListing, onListed) or as
 * answers to single events (follow, onChanged); describe turns it into the program's form and it
 * lands in known_ under lock_. Until a connection's listing is complete, events leave known_
 * alone. Changes and waiting readers then go through announce, which queues one deliver to the
 * main thread, where everything gathered so far is handed out with the lock released.
 */
#include "Platform/Linux/PulseAudioStreams.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kuvo {

namespace {

// A missing list, a missing key and a value that is not text all give an empty string, so no
// caller has to handle null.
std::string streamsProperty(const pa_proplist* list, const char* key) {
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? value : "";
}

} // namespace

// A stream without a process id gets pid 0, since atoi of an empty string is 0.
PulseAudioStreams::Input PulseAudioStreams::Input::of(const pa_sink_input_info& info) {
    Input input{info.index,
                info.sink,
                false,
                info.corked != 0,
                std::atoi(streamsProperty(info.proplist, PA_PROP_APPLICATION_PROCESS_ID).c_str()),
                streamsProperty(info.proplist, PA_PROP_APPLICATION_ID),
                streamsProperty(info.proplist, PA_PROP_APPLICATION_NAME)};
    if (input.name.empty()) input.name = info.name ? info.name : "";
    return input;
}

PulseAudioStreams::PulseAudioStreams(PulseConnection& pulse, IsOurs isOurs, Changed changed)
    : pulse_(pulse), isOurs_(std::move(isOurs)), changed_(std::move(changed)) {}

// ---- server thread, with the server lock ----

void PulseAudioStreams::askListing() {
    // A second request while one is under way would append its entries to the same half-filled
    // listing_.
    if (listingAsked_) return;
    listing_.clear();
    pa_operation* o =
        pa_context_get_sink_input_info_list(pulse_.context(), &PulseAudioStreams::onListed, this);
    // A null operation means nothing was sent, so the flag stays false and the next call asks
    // again.
    listingAsked_ = o != nullptr;
    if (o) pa_operation_unref(o);
}

void PulseAudioStreams::follow(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index) {
    if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_REMOVE) {
        // Only the stream that changed is asked for.
        if (pa_operation* o =
                pa_context_get_sink_input_info(context, index, &PulseAudioStreams::onChanged, this))
            pa_operation_unref(o);
        return;
    }
    const std::scoped_lock lock(lock_);
    // Before this connection's listing, what is known is an older connection's.
    const auto gone = known_.find(index);
    // Inputs that describe left out as ours are not in known_, so their removal is not announced.
    if (!knownListed_ || gone == known_.end()) return;
    const std::int32_t pid = gone->second.pid;
    known_.erase(gone);
    // A pid no stream holds may come back as another process.
    if (std::ranges::none_of(known_, [pid](const auto& e) { return e.second.pid == pid; }))
        owners_.erase(pid);
    // Only the index is noted; deliver looks it up in known_ to tell changed from gone. A stream
    // that changes and then ends within one burst is thus reported once, as removed.
    touched_.insert(index);
    announce();
}

void PulseAudioStreams::connectionLost() {
    const std::scoped_lock lock(lock_);
    knownListed_ = false;
}

void PulseAudioStreams::forget() {
    // With the flag left set, askListing would return early on the new connection and no listing
    // would ever be asked for.
    listingAsked_ = false;
    connectionLost();
}

// Called once per sink-input with eol 0, then a last time with eol positive at the end or negative
// on failure.
void PulseAudioStreams::onListed(pa_context* context, const pa_sink_input_info* info, int eol, void* self) {
    auto* streams = static_cast<PulseAudioStreams*>(self);
    if (context != streams->pulse_.context()) return; // a connection dropped since
    if (eol == 0 && info) {
        if (auto stream = streams->describe(*info)) streams->listing_.push_back(std::move(*stream));
        return;
    }
    streams->listingAsked_ = false;
    if (eol < 0) {
        // Signalled on failure too, so a caller waiting on the loop wakes up and can look again.
        pa_threaded_mainloop_signal(streams->pulse_.loop(), 0);
        return; // asked again by the next call that needs it
    }
    {
        const std::scoped_lock lock(streams->lock_);
        streams->known_.clear();
        for (AudioRouting::Stream& stream : std::exchange(streams->listing_, {}))
            streams->known_.emplace(stream.id, std::move(stream));
        // Events may have been missed between connections, so owners whose pid has no stream in
        // the new listing are dropped here as well.
        std::erase_if(streams->owners_, [streams](const auto& owner) {
            return std::ranges::none_of(streams->known_,
                                        [&owner](const auto& e) { return e.second.pid == owner.first; });
        });
        streams->knownListed_ = true;
        // The whole listing replaces single changes gathered before it.
        streams->touched_.clear();
        streams->wholeChanged_ = true;
        streams->announce();
    }
    pa_threaded_mainloop_signal(streams->pulse_.loop(), 0);
}

void PulseAudioStreams::onChanged(pa_context* context, const pa_sink_input_info* info, int eol, void* self) {
    auto* streams = static_cast<PulseAudioStreams*>(self);
    // None: the stream went before the answer, and its removal says so.
    if (eol != 0 || !info || context != streams->pulse_.context()) return;
    // Described before lock_ is taken, so reading a new process's owner does not hold up the main
    // thread.
    auto stream = streams->describe(*info);
    if (!stream) return;
    const std::scoped_lock lock(streams->lock_);
    if (!streams->knownListed_) return; // the listing on its way holds it
    streams->known_.insert_or_assign(stream->id, std::move(*stream));
    streams->touched_.insert(info->index);
    streams->announce();
}

std::optional<AudioRouting::Stream> PulseAudioStreams::describe(const pa_sink_input_info& info) {
    const Input input = Input::of(info);
    if (isOurs_(input)) return std::nullopt;
    auto owner = owners_.find(input.pid);
    if (owner == owners_.end()) owner = owners_.emplace(input.pid, processOwner(input.pid)).first;
    return AudioRouting::Stream{.id = input.index,
                                .pid = input.pid,
                                .applicationId = QString::fromStdString(input.applicationId),
                                .name = QString::fromStdString(input.name),
                                .running = !input.corked,
                                .ownerPid = owner->second.pid,
                                .executable = owner->second.executable,
                                .processName = owner->second.name};
}

// ---- any thread ----

bool PulseAudioStreams::isListed() const {
    const std::scoped_lock lock(lock_);
    return knownListed_;
}

std::vector<AudioRouting::Stream> PulseAudioStreams::known() const {
    const std::scoped_lock lock(lock_);
    return knownListed_ ? knownLocked() : std::vector<AudioRouting::Stream>();
}

// lock_ is not recursive: callers already hold it, and it must not be taken here.
std::vector<AudioRouting::Stream> PulseAudioStreams::knownLocked() const {
    std::vector<AudioRouting::Stream> result;
    result.reserve(known_.size());
    for (const auto& [id, stream] : known_)
        result.push_back(stream);
    return result;
}

void PulseAudioStreams::handOver(QObject* receiver,
                                 std::function<void(std::vector<AudioRouting::Stream>)> done) {
    const std::scoped_lock lock(lock_);
    readers_.push_back({receiver, std::move(done)});
    announce();
}

void PulseAudioStreams::announce() {
    // Ten changes before the main thread gets its turn queue one delivery. The flag is cleared
    // under the same lock that guards the data, so a change arriving after the batch was taken
    // queues the next one.
    if (std::exchange(announcing_, true)) return;
    QMetaObject::invokeMethod(
        &mainThread_, [this] { deliver(); }, Qt::QueuedConnection);
}

// ---- main thread ----

void PulseAudioStreams::deliver() {
    AudioRouting::StreamChanges changes;
    std::vector<Reader> readers;
    std::vector<AudioRouting::Stream> listing;
    {
        const std::scoped_lock lock(lock_);
        announcing_ = false;
        changes.whole = std::exchange(wholeChanged_, false);
        if (changes.whole) {
            changes.changed = knownLocked();
        } else {
            for (const std::uint32_t id : touched_)
                if (const auto it = known_.find(id); it != known_.end())
                    changes.changed.push_back(it->second);
                else
                    changes.removed.push_back(id);
        }
        touched_.clear();
        readers = std::exchange(readers_, {});
        // Read with the changes, so a listing never goes back behind a batch already handed over.
        if (!readers.empty() && knownListed_) listing = knownLocked();
    }
    // Called without lock_, so a handler may call known or handOver without deadlock. A receiver
    // destroyed by now, even by one of these calls, reads as null and is skipped.
    if (changes.whole || !changes.changed.empty() || !changes.removed.empty()) changed_(changes);
    for (Reader& reader : readers)
        if (reader.receiver) reader.done(listing);
}

} // namespace kuvo
