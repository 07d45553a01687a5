/*
 * Mirrors the sound server's sinks and sources on the main thread and answers device, volume,
 * balance and mute queries from that mirror without asking the server. Callbacks on the server
 * thread copy what they are given and queue it to the main thread, where upsert, remove and
 * setDefaults change the mirror and announceDevices signals a visible difference. Changes go out
 * through withServer under the loop's lock and leave the mirror alone; it follows when the server
 * reports the new state. Losing the connection empties the mirror and starts retries with growing
 * delays, while device ids stay tied to direction and name.
 */
#include "Platform/Linux/PulseAudioSystem.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string_view>

namespace kuvo {

Q_LOGGING_CATEGORY(lcPulse, "com.kelvorand.kuvo.control.sound.pulse")

namespace {

bool isOwn(const char* name) {
    return name && std::string_view(name).starts_with(PulseLeftovers::sinkPrefix);
}

// The channel map counts as well as the volumes, because the balance is worked out from both.
bool sameLevels(const pa_cvolume& a, const pa_channel_map& mapA, bool mutedA, const pa_cvolume& b,
                const pa_channel_map& mapB, bool mutedB) {
    return mutedA == mutedB && pa_cvolume_equal(&a, &b) && pa_channel_map_equal(&mapA, &mapB);
}

// NaN needs its own case: std::clamp would pass it through, and rounding it to an integer volume
// has no defined result.
float clampUnit(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// "aa:bb:cc:dd:ee:ff" in upper case; empty for anything else.
QString pulseBluetoothAddress(std::string_view text) {
    if (text.size() != 17) return {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Positions 2, 5, 8, 11 and 14 must hold colons and the other twelve hex digits. The cast
        // keeps isxdigit defined for bytes above 127.
        const bool ok = i % 3 == 2 ? c == ':' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
        if (!ok) return {};
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toUpper();
}

// Gives up only our handle: the request still runs and its callback still comes. Null means the
// request could not be sent.
void drop(pa_operation* operation) {
    if (operation) pa_operation_unref(operation);
}

} // namespace

PulseAudioSystem::PulseAudioSystem(Scheduler& scheduler, std::string server, QObject* parent)
    : AudioSystem(parent), scheduler_(scheduler), pulse_("Kuvo Control", std::move(server)) {
    if (!pulse_.open(&PulseAudioSystem::onState, &PulseAudioSystem::onEvent, this)) {
        qCInfo(lcPulse) << "sin servidor de sonido; se volverá a intentar";
        retryLater();
    }
}

PulseAudioSystem::~PulseAudioSystem() {
    // Closed while the members still exist, since the server thread's callbacks hold a plain
    // pointer to this object.
    pulse_.close();
}

// Runs the call at once under the loop's lock, or silently not at all, so a caller that must know
// has to record it, as sendAnswered does. For the main thread only: libpulse forbids taking this
// lock on the loop's own thread.
template <class Call> void PulseAudioSystem::withServer(Call&& call) {
    if (!ready_ || !pulse_.loop()) return;
    pa_threaded_mainloop_lock(pulse_.loop());
    // ready_ changes only when a queued call reaches the main thread, so the connection may
    // already have failed; the state read under the lock is the current one.
    if (pa_context_get_state(pulse_.context()) == PA_CONTEXT_READY) call(pulse_.context());
    pa_threaded_mainloop_unlock(pulse_.loop());
}

// ---- server thread: copy what the server says and hand it to the main thread ----

void PulseAudioSystem::onState(pa_context* context, void* self) {
    auto* system = static_cast<PulseAudioSystem*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // Leftovers first, so neither the mirror nor anyone else ever sees them.
        system->leftovers_.clear(context, PulseLeftovers::Own::kept, [system, context] {
            // The subscription goes out before the listings, so a device that changes while they
            // are being answered still brings an event. In the other order that change would be
            // missed.
            const auto mask = static_cast<pa_subscription_mask_t>(
                PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
            drop(pa_context_subscribe(context, mask, nullptr, nullptr));
            drop(pa_context_get_server_info(context, &PulseAudioSystem::onServer, system));
            drop(pa_context_get_sink_info_list(context, &PulseAudioSystem::onSink, system));
            drop(pa_context_get_source_info_list(context, &PulseAudioSystem::onSource, system));
            // Queued before any of the answers can be, so ready_ is already true when the first
            // device reaches the mirror.
            QMetaObject::invokeMethod(
                system, [system] { system->connected(); }, Qt::QueuedConnection);
        });
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        qCDebug(lcPulse) << "servidor de sonido:" << pa_strerror(pa_context_errno(context));
        QMetaObject::invokeMethod(
            system, [system] { system->lost(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void PulseAudioSystem::onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                               void* self) {
    auto* system = static_cast<PulseAudioSystem*>(self);
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    // A new default sink or source is reported as a change of the server itself, so both names are
    // read again.
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        drop(pa_context_get_server_info(context, &PulseAudioSystem::onServer, self));
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE) {
        const bool output = facility == PA_SUBSCRIPTION_EVENT_SINK;
        // A removal needs only the index, while a new or changed device has to be described
        // afresh. Removals and descriptions reach the main thread through the same queue, in
        // order, so a removal cannot overtake a description queued before it.
        if (removed)
            QMetaObject::invokeMethod(
                system, [system, output, index] { system->remove(output, index); }, Qt::QueuedConnection);
        else if (output)
            drop(pa_context_get_sink_info_by_index(context, index, &PulseAudioSystem::onSink, self));
        else
            drop(pa_context_get_source_info_by_index(context, index, &PulseAudioSystem::onSource, self));
    }
}

void PulseAudioSystem::onServer(pa_context*, const pa_server_info* info, void* self) {
    if (!info) return;
    auto* system = static_cast<PulseAudioSystem*>(self);
    // libpulse's strings last only as long as this callback, so they are copied before the hop to
    // the main thread.
    std::string sink = info->default_sink_name ? info->default_sink_name : "";
    std::string source = info->default_source_name ? info->default_source_name : "";
    QMetaObject::invokeMethod(
        system,
        [system, sink = std::move(sink), source = std::move(source)] { system->setDefaults(sink, source); },
        Qt::QueuedConnection);
}

// Sinks and sources carry the same fields; the mirror is updated on the main thread.
template <class Info>
void PulseAudioSystem::queueNode(PulseAudioSystem* system, const Info& info, bool output) {
    Node node{info.index,
              output,
              info.name ? info.name : "",
              QString::fromUtf8(info.description),
              info.volume,
              info.channel_map,
              info.mute != 0};
    // The returned view points into the server's property list and must not outlive this function;
    // whatever the node keeps is copied from it.
    const auto property = [&info](const char* key) {
        const char* value = info.proplist ? pa_proplist_gets(info.proplist, key) : nullptr;
        return std::string_view(value ? value : "");
    };
    const auto bus = property(PA_PROP_DEVICE_BUS);
    node.builtIn = bus == "pci" || bus == "platform" || property(PA_PROP_DEVICE_FORM_FACTOR) == "internal";
    using Bus = AudioTransport::Bus;
    // The named buses are tested before builtIn, so a "usb" device with form factor "internal"
    // counts as built in but keeps Bus::usb. "pci" gives Bus::builtIn, no bus property and no
    // internal form factor gives unknown, and a name not listed here gives other.
    node.transport.bus = bus == "bluetooth" ? Bus::bluetooth
                         : bus == "usb"     ? Bus::usb
                         : node.builtIn     ? Bus::builtIn
                         : bus.empty()      ? Bus::unknown
                                            : Bus::other;
    if (node.transport.bus == Bus::bluetooth) {
        // PipeWire's pulse server names the address; PulseAudio's own Bluetooth module puts it in the device
        // string.
        node.transport.bluetoothAddress = pulseBluetoothAddress(property("api.bluez5.address"));
        if (node.transport.bluetoothAddress.isEmpty())
            node.transport.bluetoothAddress = pulseBluetoothAddress(property(PA_PROP_DEVICE_STRING));
    }
    QMetaObject::invokeMethod(
        system, [system, node = std::move(node)] { system->upsert(node); }, Qt::QueuedConnection);
}

void PulseAudioSystem::onSink(pa_context*, const pa_sink_info* info, int eol, void* self) {
    // The call that ends a listing and the one that reports a failure carry no device.
    if (eol != 0 || !info) return;
    queueNode(static_cast<PulseAudioSystem*>(self), *info, true);
}

void PulseAudioSystem::onSource(pa_context*, const pa_source_info* info, int eol, void* self) {
    if (eol != 0 || !info) return;
    // A monitor is a sink's output seen as an input, not a device of its own.
    if (info->monitor_of_sink != PA_INVALID_INDEX) return;
    queueNode(static_cast<PulseAudioSystem*>(self), *info, false);
}

// ---- main thread: the mirror ----

void PulseAudioSystem::upsert(Node node) {
    if (isOwn(node.name.c_str())) return;
    // The id is made before the node is stored, which devices() relies on when it dereferences the
    // lookup. It is also taken before node is moved from.
    const std::uint32_t id = idFor(node.output, node.name);
    auto& nodes = node.output ? sinks_ : sources_;
    const auto it = nodes.find(node.index);
    // Compared before the old node is overwritten. A device seen for the first time has no earlier
    // levels, so it raises devicesChanged but not levelsChanged.
    const bool levelsMoved =
        it != nodes.end() &&
        !sameLevels(it->second.volume, it->second.map, it->second.muted, node.volume, node.map, node.muted);
    nodes[node.index] = std::move(node);
    announceDevices();
    if (levelsMoved) Q_EMIT levelsChanged(id);
}

void PulseAudioSystem::remove(bool output, std::uint32_t index) {
    auto& nodes = output ? sinks_ : sources_;
    // Monitors and our own sinks were never entered, so their removal erases nothing and announces
    // nothing.
    if (nodes.erase(index) > 0) announceDevices();
}

void PulseAudioSystem::setDefaults(std::string sink, std::string source) {
    defaultSink_ = std::move(sink);
    defaultSource_ = std::move(source);
    // From here on a default that is not listed reads as "no device" instead of "not known yet".
    serverKnown_ = true;
    announceDevices();
}

void PulseAudioSystem::connected() {
    ready_ = true;
    // The next loss starts again from the shortest delay.
    retryDelay_ = firstRetry;
}

void PulseAudioSystem::lost() {
    // A failed attempt to reconnect ends here as well, with ready_ already false, so the loss is
    // logged once and not at each retry.
    if (ready_) qCInfo(lcPulse) << "conexión con el servidor de sonido perdida; se volverá a intentar";
    ready_ = false;
    serverKnown_ = false;
    // ids_ is kept: a device that comes back under the same name gets its old id.
    sinks_.clear();
    sources_.clear();
    announceDevices();
    retryLater();
}

void PulseAudioSystem::retryLater() {
    // The current delay is used first and doubled afterwards, so the waits are firstRetry, twice
    // that, four times that and so on, up to lastRetry.
    retry_ = scheduler_.after(retryDelay_, [this] { reconnect(); });
    retryDelay_ = std::min(retryDelay_ * 2, lastRetry);
}

void PulseAudioSystem::reconnect() {
    if (!pulse_.loop()) return;
    pa_threaded_mainloop_lock(pulse_.loop());
    const bool connecting = pulse_.reconnect();
    pa_threaded_mainloop_unlock(pulse_.loop());
    // A refusal that comes later arrives as a failed state, and is retried from there.
    if (!connecting) retryLater();
}

void PulseAudioSystem::announceDevices() {
    Snapshot now = snapshot();
    // The snapshot holds devices and defaults but no levels, so a mere volume change stops here.
    // The new one is stored before the signal, so a slot that leads back here compares with the
    // current state.
    if (now == announced_) return;
    announced_ = std::move(now);
    Q_EMIT devicesChanged();
}

// Keyed by direction and name, because the server's index for a device can differ after a restart,
// and a sink and a source may share a name. Asking again for a known pair returns the same id and
// uses up no number.
std::uint32_t PulseAudioSystem::idFor(bool output, const std::string& name) {
    const auto [it, added] = ids_.try_emplace({output, name}, nextId_);
    if (added) ++nextId_;
    return it->second;
}

std::optional<std::uint32_t> PulseAudioSystem::idOfName(bool output, const std::string& name) const {
    const auto it = ids_.find({output, name});
    if (it == ids_.end()) return std::nullopt;
    return it->second;
}

// The pointer leads into the mirror and holds only until the mirror next changes, so use it within
// the same call and do not keep it. An id whose device has gone gives null, although idOfName may
// still know the name.
const PulseAudioSystem::Node* PulseAudioSystem::node(std::uint32_t device) const {
    for (const auto* nodes : {&sinks_, &sources_})
        for (const auto& [index, n] : *nodes)
            if (idOfName(n.output, n.name) == device) return &n;
    return nullptr;
}

PulseAudioSystem::Snapshot PulseAudioSystem::snapshot() const {
    // The flag asks for the input side: false gives the default output, true the default input.
    return {devices(), defaultDevice(false), defaultDevice(true)};
}

std::vector<AudioDevice> PulseAudioSystem::devices() const {
    std::vector<AudioDevice> result;
    for (const auto* nodes : {&sinks_, &sources_})
        for (const auto& [index, n] : *nodes)
            result.push_back({*idOfName(n.output, n.name), n.description, n.output, !n.output});
    return result;
}

// Three outcomes: nothing while the server's defaults are unknown, 0 when the default is not in
// the mirror, otherwise its id. If the default source is a sink's monitor, onSource has skipped it
// and the answer is 0.
std::optional<std::uint32_t> PulseAudioSystem::defaultDevice(bool input) const {
    if (!serverKnown_) return std::nullopt;
    const auto& name = input ? defaultSource_ : defaultSink_;
    const auto& nodes = input ? sources_ : sinks_;
    // A default we do not list (a monitor, our own sink, one not yet described) is no device.
    for (const auto& [index, n] : nodes)
        if (n.name == name) return idOfName(!input, name);
    return 0u;
}

// Sends a request and passes the server's verdict to done on the main thread, later and not from
// within this call. If nothing could be sent, done gets false by the same route. The sender must
// start the operation with the callback and data it is given, or return null.
void PulseAudioSystem::sendAnswered(const Answered& send, Done done) {
    struct Pending {
        PulseAudioSystem* system;
        Done done;
    };
    bool sent = false;
    withServer([&](pa_context* context) {
        const auto replied = [](pa_context*, int success, void* data) {
            // Takes back the ownership that was released when the request was sent, so the record
            // is freed even if there is no done to call.
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            if (pending->done)
                QMetaObject::invokeMethod(
                    pending->system, [done = std::move(pending->done), ok = success != 0] { done(ok); },
                    Qt::QueuedConnection);
        };
        auto pending = std::make_unique<Pending>(Pending{this, std::move(done)});
        if (pa_operation* operation = send(context, replied, pending.get())) {
            // The request now owns the record. Its reply cannot run before this line, because the
            // loop's lock is still held.
            pending.release();
            pa_operation_unref(operation);
            sent = true;
        } else {
            // Nothing was sent, so done is taken back from the record for the failure path below.
            done = std::move(pending->done);
        }
    });
    if (!sent && done)
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
}

void PulseAudioSystem::setDefaultDevice(std::uint32_t device, bool input, Done done) {
    const Node* n = node(device);
    // An unknown device, or one of the other direction, gets a sender that returns null, so done
    // hears false just as it does for a request that could not be sent.
    if (!n || n->output == input) return sendAnswered([](auto...) { return nullptr; }, std::move(done));
    const std::string name = n->name;
    sendAnswered(
        [&name, input](pa_context* context, pa_context_success_cb_t replied, void* data) {
            return input ? pa_context_set_default_source(context, name.c_str(), replied, data)
                         : pa_context_set_default_sink(context, name.c_str(), replied, data);
        },
        std::move(done));
}

// The loudest channel stands for the device, and amplification above 100 % reads as 1. With
// PA_VOLUME_NORM at 65536, channels of 16384 and 32768 give 0.5, and 98304 gives 1 instead of 1.5.
std::optional<float> PulseAudioSystem::volume(std::uint32_t device, bool input) const {
    const Node* n = node(device);
    if (!n || n->output == input || !pa_cvolume_valid(&n->volume)) return std::nullopt;
    return std::min(1.0f,
                    static_cast<float>(pa_cvolume_max(&n->volume)) / static_cast<float>(PA_VOLUME_NORM));
}

void PulseAudioSystem::sendVolume(const Node& n) {
    withServer([&](pa_context* context) {
        drop(n.output ? pa_context_set_sink_volume_by_index(context, n.index, &n.volume, nullptr, nullptr)
                      : pa_context_set_source_volume_by_index(context, n.index, &n.volume, nullptr, nullptr));
    });
}

void PulseAudioSystem::setVolume(float value, std::uint32_t device, bool input) {
    const Node* n = node(device);
    if (!n || n->output == input || !pa_cvolume_valid(&n->volume)) return;
    // Works on a copy: the mirror keeps the old levels until the server reports the new ones, and
    // that difference is what raises levelsChanged.
    Node updated = *n;
    // For example, 0.5 gives 32768. Channels at 65536 and 32768 are then scaled to 32768 and
    // 16384, while two silent channels are both set to 32768.
    const auto target = static_cast<pa_volume_t>(std::lround(clampUnit(value) * PA_VOLUME_NORM));
    // Scaling keeps the channels' proportions, so the balance survives; from silence it cannot.
    if (pa_cvolume_max(&updated.volume) == PA_VOLUME_MUTED)
        pa_cvolume_set(&updated.volume, updated.volume.channels, target);
    else
        pa_cvolume_scale(&updated.volume, target);
    sendVolume(updated);
}

std::optional<float> PulseAudioSystem::balance(std::uint32_t device) const {
    const Node* n = node(device);
    if (!n || !n->output || !pa_channel_map_can_balance(&n->map)) return std::nullopt;
    // libpulse's range of -1 (left) to 1 (right) becomes 0 to 1, with the centre at 0.5.
    return static_cast<float>((pa_cvolume_get_balance(&n->volume, &n->map) + 1) / 2);
}

bool PulseAudioSystem::setBalance(float value, std::uint32_t device) {
    const Node* n = node(device);
    // ready_ is checked here because withServer would skip the request without a word. A result of
    // true does not mean the server has accepted the change, as no answer is awaited.
    if (!n || !n->output || !pa_channel_map_can_balance(&n->map) || !ready_) return false;
    Node updated = *n;
    // The inverse of the mapping in balance: 0.75 becomes 0.5, halfway to the right.
    if (!pa_cvolume_set_balance(&updated.volume, &updated.map, 2.0f * clampUnit(value) - 1)) return false;
    sendVolume(updated);
    return true;
}

bool PulseAudioSystem::isMuted(std::uint32_t device) const {
    const Node* n = node(device);
    return n && n->muted;
}

void PulseAudioSystem::setMuted(std::uint32_t device, bool muted, Done done) {
    const Node* n = node(device);
    if (!n) return sendAnswered([](auto...) { return nullptr; }, std::move(done));
    const std::uint32_t index = n->index;
    const bool output = n->output;
    // The server may refuse (the device went away meanwhile): only its answer says the change was made.
    sendAnswered(
        [index, output, muted](pa_context* context, pa_context_success_cb_t replied, void* data) {
            return output ? pa_context_set_sink_mute_by_index(context, index, muted ? 1 : 0, replied, data)
                          : pa_context_set_source_mute_by_index(context, index, muted ? 1 : 0, replied, data);
        },
        std::move(done));
}

bool PulseAudioSystem::hasMuteSwitch(std::uint32_t device) const {
    // Every sink and source of the server can be muted.
    return node(device) != nullptr;
}

bool PulseAudioSystem::hasSettableVolume(std::uint32_t device) const {
    const Node* n = node(device);
    return n && n->output;
}

std::optional<QString> PulseAudioSystem::uid(std::uint32_t device) const {
    const Node* n = node(device);
    if (!n) return std::nullopt;
    // The server's name for the device, the same string idFor uses, so unlike the index it can be
    // kept across connections.
    return QString::fromStdString(n->name);
}

bool PulseAudioSystem::isBuiltIn(std::uint32_t device) const {
    const Node* n = node(device);
    return n && n->builtIn;
}

std::optional<AudioTransport> PulseAudioSystem::transport(std::uint32_t device) const {
    const Node* n = node(device);
    // An unknown device gives nothing, while a known one without a recognised bus still gives a
    // transport.
    if (!n) return std::nullopt;
    return n->transport;
}

} // namespace kuvo
