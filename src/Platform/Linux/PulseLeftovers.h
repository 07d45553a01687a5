#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

namespace kuvo {

// Our sinks left loaded by a copy of the program that ended without removing them (a crash): the
// applications moved onto them would stay silent. Each sink we load carries an owner tag naming the
// process that made it; a sink of ours whose owner no longer runs (or that carries no tag) is a
// leftover. Clearing moves every stream on a leftover to the default output and unloads its module.
// Runs on the connection's loop thread.
class PulseLeftovers {
public:
    // The prefix of the names of the sinks we create.
    static constexpr const char* sinkPrefix = "kuvo_control_";
    // The sink property holding the owner tag.
    static constexpr const char* ownerProperty = "kuvo.control.owner";

    // This process's tag: host, process id and the process's start time, so a reused id is no owner.
    static std::string ownerTag();
    // Whether a sink of ours with this tag (null when it has none) was left by a process that is gone.
    // A tag of another host is never a leftover: its owner cannot be checked from here.
    static bool isLeftover(const char* tag);

    // Whose sinks count as left over besides those of ended processes: our own process's too, for the
    // one that loads them, since a connection of its that failed while the server lived left them behind.
    enum class Own { kept, cleared };

    // Starts clearing on `context` (ready, on the loop thread or with its lock held); `then` runs on the
    // loop thread once done, also when the server stopped answering part-way. A new call abandons the
    // previous one, whose context must already be gone.
    void clear(pa_context* context, Own own, std::function<void()> then);

private:
    struct Sink {
        std::uint32_t index;
        std::uint32_t module;
    };
    enum class Phase { listing, moving, unloading };

    static void onServer(pa_context*, const pa_server_info* info, void* self);
    static void onSink(pa_context*, const pa_sink_info* info, int eol, void* self);
    static void onInput(pa_context*, const pa_sink_input_info* info, int eol, void* self);
    static void onDone(pa_context*, int success, void* self);
    void expect(pa_operation* operation);
    // One answer in; the next phase once the current one has all of its answers.
    void settle();
    void next();
    void finish();

    pa_context* context_ = nullptr;
    Own own_ = Own::kept;
    std::string ownTag_;
    std::function<void()> then_;
    Phase phase_ = Phase::listing;
    int pending_ = 0;
    std::string defaultSink_;
    std::string otherSink_; // the first sink not ours, for when the default is one of ours
    std::vector<Sink> leftovers_;
    int moved_ = 0;
};

} // namespace kuvo
