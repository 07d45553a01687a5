#pragma once

#include "Platform/AudioSystem.h"
#include "Platform/Linux/PulseConnection.h"
#include "Platform/Linux/PulseLeftovers.h"
#include "Platform/Scheduler.h"

#include <chrono>
#include <map>
#include <string>

#include <pulse/pulseaudio.h>

namespace kuvo {

// The sound server's sinks (outputs) and sources (inputs) over libpulse. The server's own thread feeds a
// mirror of its state on the main thread through subscription events; every read is served from that
// mirror and every write is sent without waiting for the answer, so the main thread never waits on the
// server. Monitor sources and our own sinks are never listed. Each connection first clears the sinks a
// crashed copy of the program left behind. Without a server it lists nothing and tries again after a
// delay that doubles from `firstRetry` to `lastRetry`; the same when the connection is lost.
class PulseAudioSystem final : public AudioSystem {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds firstRetry{500};
    static constexpr std::chrono::milliseconds lastRetry{8000};

    // `server` as libpulse takes it ("unix:/path"); empty for the usual one.
    explicit PulseAudioSystem(Scheduler& scheduler, std::string server = {}, QObject* parent = nullptr);
    ~PulseAudioSystem() override;
    PulseAudioSystem(const PulseAudioSystem&) = delete;
    PulseAudioSystem& operator=(const PulseAudioSystem&) = delete;

    // Whether the server has answered and the mirror is filled.
    bool isReady() const { return ready_; }

    std::vector<AudioDevice> devices() const override;
    std::optional<std::uint32_t> defaultDevice(bool input) const override;
    void setDefaultDevice(std::uint32_t device, bool input, Done done = {}) override;
    std::optional<float> volume(std::uint32_t device, bool input) const override;
    void setVolume(float value, std::uint32_t device, bool input) override;
    std::optional<float> balance(std::uint32_t device) const override;
    bool setBalance(float value, std::uint32_t device) override;
    bool isMuted(std::uint32_t device) const override;
    void setMuted(std::uint32_t device, bool muted, Done done = {}) override;
    bool hasMuteSwitch(std::uint32_t device) const override;
    bool hasSettableVolume(std::uint32_t device) const override;
    std::optional<QString> uid(std::uint32_t device) const override;
    // A sink on the PCI bus or the board, or one whose form factor says "internal".
    bool isBuiltIn(std::uint32_t device) const override;
    // From the device's bus, and for Bluetooth its address.
    std::optional<AudioTransport> transport(std::uint32_t device) const override;

private:
    // Sends what `send` starts (given the server's success callback and its data) and hands the server's
    // answer to `done` on the main thread; a call that never reaches the server answers "no" there too.
    using Answered = std::function<pa_operation*(pa_context*, pa_context_success_cb_t, void*)>;
    void sendAnswered(const Answered& send, Done done);

    // A sink or source as the server last described it.
    struct Node {
        std::uint32_t index = PA_INVALID_INDEX;
        bool output = true;
        std::string name;
        QString description;
        pa_cvolume volume{};
        pa_channel_map map{};
        bool muted = false;
        bool builtIn = false;
        AudioTransport transport{};
    };
    struct Snapshot {
        std::vector<AudioDevice> devices;
        std::optional<std::uint32_t> output;
        std::optional<std::uint32_t> input;
        bool operator==(const Snapshot&) const = default;
    };

    static void onState(pa_context* context, void* self);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                        void* self);
    static void onServer(pa_context* context, const pa_server_info* info, void* self);
    static void onSink(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void onSource(pa_context* context, const pa_source_info* info, int eol, void* self);

    // Main thread.
    void upsert(Node node);
    template <class Info> static void queueNode(PulseAudioSystem* system, const Info& info, bool output);
    void remove(bool output, std::uint32_t index);
    void setDefaults(std::string sink, std::string source);
    void connected();
    void lost();
    void retryLater();
    void reconnect();
    void announceDevices();
    std::uint32_t idFor(bool output, const std::string& name);
    const Node* node(std::uint32_t device) const;
    std::optional<std::uint32_t> idOfName(bool output, const std::string& name) const;
    Snapshot snapshot() const;
    void sendVolume(const Node& node);
    // Runs `call` with the server thread locked, when connected.
    template <class Call> void withServer(Call&& call);

    Scheduler& scheduler_;
    PulseConnection pulse_;
    PulseLeftovers leftovers_; // loop thread
    bool ready_ = false;
    bool serverKnown_ = false;
    std::chrono::milliseconds retryDelay_ = firstRetry;
    ScheduledHandle retry_;

    std::map<std::uint32_t, Node> sinks_;   // by server index, the server's order
    std::map<std::uint32_t, Node> sources_; // by server index
    std::map<std::pair<bool, std::string>, std::uint32_t> ids_;
    std::uint32_t nextId_ = 1;
    std::string defaultSink_, defaultSource_;

    Snapshot announced_;
};

} // namespace kuvo
