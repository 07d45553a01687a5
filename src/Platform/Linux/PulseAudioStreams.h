#pragma once

#include "Platform/AudioRouting.h"
#include "Platform/Linux/ProcessOwner.h"
#include "Platform/Linux/PulseConnection.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

namespace kuvo {

// The applications' streams on one sound server connection: listed once per connection, then followed by
// the server's events on the server thread, where only a stream that changed is asked for and its owner
// is read under /proc once per process. The main thread gets the changes of a burst in one batch, and
// listings from what is known, after the batches announced before them.
class PulseAudioStreams {
public:
    // A sink-input as the server describes it.
    struct Input {
        std::uint32_t index = PA_INVALID_INDEX;
        std::uint32_t sink = PA_INVALID_INDEX;
        bool own = false;
        bool corked = false;
        std::int32_t pid = 0;
        std::string applicationId, name;

        static Input of(const pa_sink_input_info& info);
    };
    // With the server lock held: whether the input is one of ours, never shown.
    using IsOurs = std::function<bool(const Input&)>;
    // On the main thread: a batch of changes.
    using Changed = std::function<void(const AudioRouting::StreamChanges&)>;

    // Made on the main thread, which the batches then go to.
    PulseAudioStreams(PulseConnection& pulse, IsOurs isOurs, Changed changed);
    PulseAudioStreams(const PulseAudioStreams&) = delete;
    PulseAudioStreams& operator=(const PulseAudioStreams&) = delete;

    // With the server lock held. The listing is asked after the subscription, so a change it misses
    // comes as an event after it; it signals the loop once answered.
    void askListing();
    // A sink-input event of the current connection.
    void follow(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index);
    // The connection failed: what is known is no longer the server's.
    void connectionLost();
    // The connection is being replaced: a listing asked on it will not come either.
    void forget();

    // Any thread: whether what is known is the live connection's listing, and that listing.
    bool isListed() const;
    std::vector<AudioRouting::Stream> known() const;
    // Hands `done` the listing (empty unless listed) on the main thread while `receiver` lives, after
    // the changes announced before it.
    void handOver(QObject* receiver, std::function<void(std::vector<AudioRouting::Stream>)> done);

private:
    static void onListed(pa_context* context, const pa_sink_input_info* info, int eol, void* self);
    static void onChanged(pa_context* context, const pa_sink_input_info* info, int eol, void* self);
    // With the server lock held: the stream as the program sees it, none when it is ours.
    std::optional<AudioRouting::Stream> describe(const pa_sink_input_info& info);
    // With `lock_` held: a delivery is on its way.
    void announce();
    // Main thread: hands the changes gathered since the last batch, and the listings asked for, over.
    void deliver();
    std::vector<AudioRouting::Stream> knownLocked() const;

    PulseConnection& pulse_;
    IsOurs isOurs_;
    Changed changed_;
    QObject mainThread_; // deliveries are queued to it, and dropped with it

    // Server thread, with the server lock.
    // Owners by pid, kept while a stream of the pid is known: a process keeps its name while it lives.
    std::map<std::int32_t, ProcessOwner> owners_;
    std::vector<AudioRouting::Stream> listing_; // a connection's listing as it comes in
    bool listingAsked_ = false;

    struct Reader {
        QPointer<QObject> receiver;
        std::function<void(std::vector<AudioRouting::Stream>)> done;
    };
    // Shared by the server thread, which follows the streams, and the main thread, which takes them.
    mutable std::mutex lock_;
    std::map<std::uint32_t, AudioRouting::Stream> known_;
    bool knownListed_ = false;        // `known_` is the live connection's
    std::set<std::uint32_t> touched_; // changed or gone since the last batch
    bool wholeChanged_ = false;       // listed anew since the last batch
    std::vector<Reader> readers_;
    bool announcing_ = false;
};

} // namespace kuvo
