#pragma once

#include "Platform/AudioRouting.h"
#include "Platform/Linux/PulseAudioStreams.h"
#include "Platform/Linux/PulseConnection.h"
#include "Platform/Linux/PulseLeftovers.h"
#include "Platform/Linux/SampleRing.h"

#include <QPointer>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <pulse/pulseaudio.h>

namespace kuvo {

class SerialWorkQueue;

// Taps and the mixer on libpulse. Tapped applications' streams are moved to a null sink of ours (so the
// real output no longer hears them) and each is recorded on that sink's monitor; the global tap moves
// every other application's stream, present and future, to a second null sink of ours and records its
// monitor. The mixer is one playback stream of ours on the real output, pinned there. Record callbacks
// hand samples to the playback callback through one ring per stream; both run on the server thread. Our
// own streams and sinks are never tapped. Destroying a tap moves its streams back where they were. Our
// sinks carry our owner tag; each connection first clears the ones a crashed copy left behind, and any
// of this process's own, which a failed earlier connection left: one routing per process. Every call
// waits on the server for a bounded time only and may come from any thread: all state is kept under the
// server lock. A call that finds the connection lost connects anew, and what lived on the old
// connection is gone with it.
//
// The applications' streams are followed by `PulseAudioStreams` on this connection.
class PulseAudioRouting final : public AudioRouting {
    Q_OBJECT
public:
    static constexpr const char* mixerSinkName = "kuvo_control_mixer";
    static constexpr const char* globalSinkName = "kuvo_control_global";
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;
    // The longest the end waits on the server, for all it does.
    static constexpr std::chrono::milliseconds quitBound{400};

    // `server` as libpulse takes it ("unix:/path"); empty for the usual one.
    explicit PulseAudioRouting(std::string server = {});
    ~PulseAudioRouting() override;
    PulseAudioRouting(const PulseAudioRouting&) = delete;
    PulseAudioRouting& operator=(const PulseAudioRouting&) = delete;

    bool isAvailable() const override;
    std::vector<Stream> streams() override;
    // From the streams known on a live connection; otherwise on the worker, which connects (again) and
    // waits for the listing.
    void readStreams(QObject* receiver, std::function<void(std::vector<Stream>)> done) override;
    // On the listings' worker, in turn with them: a call lets go of the server lock while it waits, so
    // two at once could see each other's half-made state (or a connection one of them dropped).
    void runInOrder(QObject* receiver, std::function<void()> work, std::function<void()> done) override;
    Result<std::uint32_t> createTap(const std::vector<std::uint32_t>& streams, const QString& name) override;
    Result<std::uint32_t> createGlobalTap(const std::vector<std::uint32_t>& excluding,
                                          const QString& name) override;
    Result<Format> tapFormat(std::uint32_t tap) override;
    void destroyTap(std::uint32_t tap) override;
    Result<std::uint32_t> createMixer(const QString& outputUid,
                                      const std::vector<std::uint32_t>& taps) override;
    int startMixer(std::uint32_t mixer, Cycle cycle) override;
    void stopMixer(std::uint32_t mixer) override;
    void destroyMixer(std::uint32_t mixer) override;

    // Server index of the mixer's playback stream while it plays, for checking that it is never tapped.
    std::optional<std::uint32_t> playbackStream(std::uint32_t mixer);

private:
    struct Capture {
        pa_stream* stream = nullptr;
        SampleRing ring{sampleRate * channels}; // a second
    };
    struct Moved {
        std::uint32_t input;
        std::uint32_t originSink;
    };
    struct Tap {
        bool global = false;
        std::vector<std::uint32_t> excluding;
        std::vector<std::unique_ptr<Capture>> captures;
        std::vector<Moved> moved;
    };
    struct Mixer {
        std::string output;
        std::vector<Tap*> taps;
        std::vector<std::vector<float>> tapBuffers;
        std::vector<AudioBuffer> input;
        pa_stream* stream = nullptr;
        Cycle cycle;
    };
    // One of our null sinks, loaded while a tap needs it. The server may name it other than asked.
    struct OwnSink {
        const char* requestedName;
        const char* description;
        std::uint32_t module = PA_INVALID_INDEX;
        std::uint32_t index = PA_INVALID_INDEX;
        std::string name{};
        std::string monitor() const { return name + ".monitor"; }
    };
    using InputInfo = PulseAudioStreams::Input;

    static void onState(pa_context* context, void* self);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                        void* self);
    static void onNewInput(pa_context* context, const pa_sink_input_info* info, int eol, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* capture);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* mixer);

    // All below with the server lock held.
    bool ready();
    // Whether the streams are listed on a live connection; waits a bounded time for the listing.
    bool listed();
    void forgetConnection();
    int error() const;
    std::vector<InputInfo> inputs();
    std::optional<std::uint32_t> sinkIndex(const std::string& name);
    int ensureSink(OwnSink& sink);
    void unloadSink(OwnSink& sink);
    int move(std::uint32_t input, const std::string& sink);
    int record(Tap& tap, const char* source, std::optional<std::uint32_t> input);
    void release(Tap& tap);
    void halt(Mixer& mixer);
    bool isOurs(const InputInfo& input) const;
    Tap* globalTap();

    PulseConnection pulse_;
    std::atomic<bool> closing_ = false;
    QObject workOwner_;
    std::unique_ptr<SerialWorkQueue> worker_; // the program's calls that wait on the server, one at a time
    PulseLeftovers leftovers_;                // loop thread
    bool settled_ = false;                    // leftovers cleared on this connection
    OwnSink mixerSink_{mixerSinkName, "Kuvo Control Mixer"};
    OwnSink globalSink_{globalSinkName, "Kuvo Control Equalizer"};
    std::map<std::uint32_t, std::unique_ptr<Tap>> taps_;
    std::map<std::uint32_t, std::unique_ptr<Mixer>> mixers_;
    std::uint32_t nextId_ = 1;
    PulseAudioStreams streams_;
};

} // namespace kuvo
