/*
 * Keeps taps, mixers and the running cycle in memory, and logs each call before deciding whether
 * it fails, so failed calls show in the log too. Taps and mixers draw their ids from one counter.
 */
#include "Fakes/FakeAudioRouting.h"

#include <algorithm>
#include <string>

namespace kuvo {

// Applied in the order whole, removed, changed: a stream both removed and changed ends up in the
// list. Known ids are replaced in place, new ones go to the end.
void FakeAudioRouting::announce(StreamChanges changes) {
    if (changes.whole) available.clear();
    std::erase_if(available, [&changes](const Stream& stream) {
        return std::ranges::find(changes.removed, stream.id) != changes.removed.end();
    });
    for (const Stream& stream : changes.changed)
        if (const auto it = std::ranges::find(available, stream.id, &Stream::id); it != available.end())
            *it = stream;
        else
            available.push_back(stream);
    // Sent last, so a listener that asks for the streams gets the new list.
    Q_EMIT streamsChanged(changes);
}

AudioRouting::Result<std::uint32_t> FakeAudioRouting::add(TapRecord record) {
    // Counts attempts, global and failed ones included, and is not the id: the first tap is logged
    // as "tap 0" but gets id 1, and is later logged as "destroyTap 1".
    const std::size_t index = created_++;
    calls.push_back(record.global ? "global" : "tap " + std::to_string(index));
    // With tapIdZero the status is 0 as well, so only the id of 0 tells the caller that no tap was
    // made.
    if (failingTap == index) return {0, tapIdZero ? 0 : tapStatus};
    const std::uint32_t id = nextId_++;
    taps.emplace(id, std::move(record));
    return {id, 0};
}

AudioRouting::Result<std::uint32_t> FakeAudioRouting::createTap(const std::vector<std::uint32_t>& streams,
                                                                const QString& name) {
    return add({streams, false, name});
}

AudioRouting::Result<std::uint32_t>
FakeAudioRouting::createGlobalTap(const std::vector<std::uint32_t>& excluding, const QString& name) {
    return add({excluding, true, name});
}

AudioRouting::Result<AudioRouting::Format> FakeAudioRouting::tapFormat(std::uint32_t tap) {
    calls.push_back("format " + std::to_string(tap));
    return {format, formatStatus};
}

void FakeAudioRouting::destroyTap(std::uint32_t tap) {
    calls.push_back("destroyTap " + std::to_string(tap));
    taps.erase(tap);
}

AudioRouting::Result<std::uint32_t> FakeAudioRouting::createMixer(const QString& outputUid,
                                                                  const std::vector<std::uint32_t>& tapIds) {
    calls.push_back("mixer");
    if (mixerStatus != 0) return {0, mixerStatus};
    const std::uint32_t id = nextId_++;
    mixers.emplace(id, tapIds);
    mixerOutputs.emplace(id, outputUid);
    return {id, 0};
}

// One cycle is held whichever mixer is named; a failed start leaves the earlier one in place.
int FakeAudioRouting::startMixer(std::uint32_t, Cycle c) {
    calls.push_back("start");
    if (startStatus != 0) return startStatus;
    cycle = std::move(c);
    return 0;
}

void FakeAudioRouting::stopMixer(std::uint32_t) {
    calls.push_back("stop");
    cycle = nullptr;
}

void FakeAudioRouting::destroyMixer(std::uint32_t mixer) {
    calls.push_back("destroyMixer");
    mixers.erase(mixer);
    mixerOutputs.erase(mixer);
}

} // namespace kuvo
