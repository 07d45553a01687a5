#pragma once

#include "Platform/AudioBuffer.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kuvo {

// Where the mix engine takes the applications' sound from and where it plays the mix. A tap captures a
// group of application streams (silencing their normal output while it exists) or, as the global tap,
// every other application's stream; a mixer plays the taps through a cycle onto an output device.
// Calls return once the server has done them, so the main thread hands them to `runInOrder` rather than
// waiting on a slow server itself; a status of 0 is success, anything else is the server's error code.
// Our own streams and devices are never tapped.
class AudioRouting : public QObject {
    Q_OBJECT
public:
    template <class T> struct Result {
        T value{};
        int status = 0;
        bool ok() const { return status == 0; }
    };

    struct Format {
        double sampleRate = 0;
        int channels = 0;
        bool isFloat32 = false;
        bool interleaved = true;
    };

    // An application's stream that a tap may capture.
    struct Stream {
        std::uint32_t id = 0;
        std::int32_t pid = 0;
        QString applicationId; // empty when the application gave none
        QString name;
        bool running = false; // playing, not paused
        // The program behind the stream: its pid raised to the topmost ancestor running the same
        // executable, so a program's helper processes share one owner. 0 and empty when unknown.
        std::int32_t ownerPid = 0;
        QString executable = {};  // the owner's executable, a full path
        QString processName = {}; // the owner's short process name
    };

    // One cycle on the real-time thread: one input buffer per tap in the mixer's tap order (the list may
    // lead with buffers of no tap), and the output buffers to fill. It must not lock, allocate or block.
    using Cycle = std::function<void(std::span<const AudioBuffer> input, std::span<AudioBuffer> output)>;

    using QObject::QObject;

    // Whether the server can be reached now.
    virtual bool isAvailable() const = 0;
    // What changed among the applications' streams since the last batch: the streams that came or
    // changed (paused, resumed, moved, their volume set), as they are now, in the server's order, and
    // the ids of those gone. `whole`: `changed` is the full list, as after a new connection, and every
    // stream not in it is gone.
    struct StreamChanges {
        std::vector<Stream> changed = {};
        std::vector<std::uint32_t> removed = {};
        bool whole = false;
    };

    // The applications' streams that can be tapped, in the server's order.
    virtual std::vector<Stream> streams() = 0;
    // The same list, handed to `done` on the main thread while `receiver` lives; a backend whose server
    // may be slow reads it elsewhere, so the caller never waits, and hands it over after the changes
    // announced before it. Here: at once.
    virtual void readStreams(QObject* receiver, std::function<void(std::vector<Stream>)> done) {
        if (receiver) done(streams());
    }

    // Runs `work` after all work handed here before it, then `done` on the main thread while `receiver`
    // lives. A backend whose server may be slow runs the work on a worker of its own, so the caller never
    // waits; the work must then own or share all it touches, and may still run after `receiver` is gone.
    // Here: both at once.
    virtual void runInOrder(QObject* receiver, std::function<void()> work, std::function<void()> done) {
        work();
        if (receiver && done) done();
    }

    // A tap of `streams` (any of ours are left alone). `name` is a developer label.
    virtual Result<std::uint32_t> createTap(const std::vector<std::uint32_t>& streams,
                                            const QString& name) = 0;
    // A tap of every application's stream but `excluding`, present and future.
    virtual Result<std::uint32_t> createGlobalTap(const std::vector<std::uint32_t>& excluding,
                                                  const QString& name) = 0;
    virtual Result<Format> tapFormat(std::uint32_t tap) = 0;
    // Gives the tapped streams back to where they played before.
    virtual void destroyTap(std::uint32_t tap) = 0;

    // A mixer of `taps` (in that order) onto the output device named `outputUid`.
    virtual Result<std::uint32_t> createMixer(const QString& outputUid,
                                              const std::vector<std::uint32_t>& taps) = 0;
    // Starts calling `cycle` on the real-time thread.
    virtual int startMixer(std::uint32_t mixer, Cycle cycle) = 0;
    // Once it returns, the cycle is never called again.
    virtual void stopMixer(std::uint32_t mixer) = 0;
    virtual void destroyMixer(std::uint32_t mixer) = 0;

Q_SIGNALS:
    // Applications' streams came, went or changed; on the main thread, a burst of changes in one batch
    // at most once per turn of the event loop.
    void streamsChanged(const kuvo::AudioRouting::StreamChanges& changes);
};

} // namespace kuvo
