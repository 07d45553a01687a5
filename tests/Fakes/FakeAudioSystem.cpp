/*
 * Holds audio devices in memory and answers queries from them. Changes to the device list or the
 * defaults emit devicesChanged, changes to volume, balance or mute emit levelsChanged with the
 * device's id. Requests that are refused or don't apply change nothing and emit nothing.
 */
#include "Fakes/FakeAudioSystem.h"

#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {
float clampUnit(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
} // namespace

void FakeAudioSystem::add(Device device) {
    devices_.push_back(std::move(device));
    Q_EMIT devicesChanged();
}

// The defaults are left alone, so one may still name the removed device until setDefaults changes
// it.
void FakeAudioSystem::removeDevice(std::uint32_t id) {
    std::erase_if(devices_, [id](const Device& d) { return d.device.id == id; });
    Q_EMIT devicesChanged();
}

void FakeAudioSystem::setDefaults(std::optional<std::uint32_t> output, std::optional<std::uint32_t> input) {
    defaultOutput_ = output;
    defaultInput_ = input;
    Q_EMIT devicesChanged();
}

// The edit writes the fields directly, past the clamping and the refusals of the setters. The
// signal goes out even for an unknown id.
void FakeAudioSystem::changeFromOutside(std::uint32_t id, const std::function<void(Device&)>& edit) {
    if (auto* d = find(id)) edit(*d);
    Q_EMIT levelsChanged(id);
}

// Points into devices_, so the result holds only until a device is added or removed.
FakeAudioSystem::Device* FakeAudioSystem::find(std::uint32_t id) {
    const auto it = std::ranges::find_if(devices_, [id](const Device& d) { return d.device.id == id; });
    return it == devices_.end() ? nullptr : &*it;
}

const FakeAudioSystem::Device* FakeAudioSystem::find(std::uint32_t id) const {
    return const_cast<FakeAudioSystem*>(this)->find(id);
}

std::vector<AudioDevice> FakeAudioSystem::devices() const {
    std::vector<AudioDevice> result;
    for (const auto& d : devices_)
        result.push_back(d.device);
    return result;
}

std::optional<std::uint32_t> FakeAudioSystem::defaultDevice(bool input) const {
    return input ? defaultInput_ : defaultOutput_;
}

// Each request is recorded, refused or not. It succeeds only for a known device that has the
// direction asked for and isn't in refusedDefaults.
void FakeAudioSystem::setDefaultDevice(std::uint32_t device, bool input, Done done) {
    defaultRequests.emplace_back(device, input);
    const auto* d = find(device);
    const bool ok = d && (input ? d->device.hasInput : d->device.hasOutput) &&
                    std::ranges::find(refusedDefaults, device) == refusedDefaults.end();
    if (ok) {
        (input ? defaultInput_ : defaultOutput_) = device;
        // Listeners hear of the change before the caller's callback runs.
        Q_EMIT devicesChanged();
    }
    if (done) done(ok);
}

bool FakeAudioSystem::isBuiltIn(std::uint32_t device) const {
    const auto* d = find(device);
    return d && d->builtIn;
}

std::optional<AudioTransport> FakeAudioSystem::transport(std::uint32_t device) const {
    const auto* d = find(device);
    if (!d) return std::nullopt;
    return d->transport;
}

std::optional<float> FakeAudioSystem::volume(std::uint32_t device, bool input) const {
    const auto* d = find(device);
    if (!d || !(input ? d->device.hasInput : d->device.hasOutput)) return std::nullopt;
    return input ? d->inputVolume : d->outputVolume;
}

// With volumeAppliesLater the request is dropped without a signal; a test can bring the new level
// itself through changeFromOutside.
void FakeAudioSystem::setVolume(float value, std::uint32_t device, bool input) {
    auto* d = find(device);
    if (!d || !(input ? d->device.hasInput : d->device.hasOutput) || volumeAppliesLater) return;
    (input ? d->inputVolume : d->outputVolume) = clampUnit(value);
    Q_EMIT levelsChanged(device);
}

std::optional<float> FakeAudioSystem::balance(std::uint32_t device) const {
    const auto* d = find(device);
    return d && d->device.hasOutput ? d->balance : std::nullopt;
}

// A device without a balance value doesn't gain one here: the call answers false.
bool FakeAudioSystem::setBalance(float value, std::uint32_t device) {
    auto* d = find(device);
    if (!d || !d->device.hasOutput || !d->balance) return false;
    d->balance = clampUnit(value);
    Q_EMIT levelsChanged(device);
    return true;
}

// Without a mute switch the stored flag is ignored.
bool FakeAudioSystem::isMuted(std::uint32_t device) const {
    const auto* d = find(device);
    return d && d->muteSwitch && d->muted;
}

// Setting the state it already has still succeeds and signals.
void FakeAudioSystem::setMuted(std::uint32_t device, bool muted, Done done) {
    auto* d = find(device);
    const bool ok = d && d->muteSwitch && std::ranges::find(refusedMutes, device) == refusedMutes.end();
    if (ok) {
        d->muted = muted;
        Q_EMIT levelsChanged(device);
    }
    if (done) done(ok);
}

bool FakeAudioSystem::hasMuteSwitch(std::uint32_t device) const {
    const auto* d = find(device);
    return d && d->muteSwitch;
}

// Speaks for the output side only: an input-only device answers false, though setVolume still sets
// its input level.
bool FakeAudioSystem::hasSettableVolume(std::uint32_t device) const {
    const auto* d = find(device);
    return d && d->device.hasOutput;
}

std::optional<QString> FakeAudioSystem::uid(std::uint32_t device) const {
    const auto* d = find(device);
    if (!d) return std::nullopt;
    return d->uid;
}

} // namespace kuvo
