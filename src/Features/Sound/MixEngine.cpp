/*
 * Builds and tears down the capture chain: a tap per group, a mixer joining the taps to the output
 * device, and the callback that runs the mix. A start creates them in that order, and any failure
 * goes through fail, which removes what already exists. The gain lists are remembered, so they can
 * be set before a start as well as during a run. The callback works through raw pointers into this
 * object's members, so the mixer has to stop before those are replaced or destroyed.
 */
#include "Features/Sound/MixEngine.h"

#include "Features/Sound/DenormalFlush.h"
#include "Platform/AudioSystem.h"
#include "Support/Text.h"

#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcMixEngine, "com.kelvorand.kuvo.control.sound.engine")

MixEngine::MixEngine(AudioSystem& audio, AudioRouting& routing) : audio_(audio), routing_(routing) {
    // Zero is below silentGain, so a slot that nothing has filled adds no sound.
    for (auto& gain : *gains_)
        gain.store(0, std::memory_order_relaxed);
}

MixEngine::~MixEngine() {
    // The members the callback points at are destroyed after this body, so the mixer has to stop
    // here.
    stop();
}

// Every failed start ends idle: a tap left behind would keep its application's streams on our sink,
// silent until the next start.
std::optional<MixEngine::EngineError> MixEngine::fail(QString message) {
    stop();
    qCInfo(lcMixEngine) << "el motor no arrancó:" << message;
    return EngineError{std::move(message)};
}

std::optional<MixEngine::EngineError>
MixEngine::start(std::vector<Group> groups,
                 const std::optional<std::vector<std::uint32_t>>& globalTapExcluding,
                 std::uint32_t outputDevice) {
    return start(std::move(groups), globalTapExcluding, audio_.uid(outputDevice));
}

std::optional<MixEngine::EngineError>
MixEngine::start(std::vector<Group> groups,
                 const std::optional<std::vector<std::uint32_t>>& globalTapExcluding,
                 const std::optional<QString>& outputUid) {
    stop();
    // The global tap takes an ordinary slot and counts toward the limit: 64 groups plus this one
    // make 65 and fail.
    if (globalTapExcluding)
        groups.push_back({*globalTapExcluding, 1.0f});
    else if (groups.empty())
        return std::nullopt;
    // Creating nothing here without a word would look like success to the owner, which would then never
    // try again; as an error it is shown and retried like any other.
    if (groups.size() > static_cast<std::size_t>(MixBlock::maxGroups))
        return fail(T("too many apps to mix at once (%@ of at most %@)", static_cast<int>(groups.size()),
                      MixBlock::maxGroups));

    const bool hasGlobal = globalTapExcluding.has_value();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const bool isGlobal = hasGlobal && i + 1 == groups.size();
        const auto tap =
            isGlobal ? routing_.createGlobalTap(groups[i].streams, QStringLiteral("Kuvo Control ecualizador"))
                     : routing_.createTap(groups[i].streams, QStringLiteral("Kuvo Control volumen por app ") +
                                                                 QString::number(i));
        if (!tap.ok() || tap.value == 0) return fail(T("couldn't capture the app's audio (%@)", tap.status));
        // Recorded at once, so that if a later tap fails, stop destroys this one too.
        taps_.push_back(tap.value);
        (*gains_)[i].store(groups[i].gain, std::memory_order_relaxed);
    }

    // The list can't be empty here, and the first tap's format is used for every group.
    const auto format = routing_.tapFormat(taps_.front());
    if (!format.ok()) return fail(T("couldn't read the audio format (%@)", format.status));
    if (!format.value.isFloat32) return fail(T("unsupported audio format"));
    const double sampleRate = format.value.sampleRate;
    const int channels = std::max(format.value.channels, 1);
    const bool interleaved = format.value.interleaved;

    if (!outputUid) return fail(T("couldn't read the device (%@)", 0));

    const auto mixer = routing_.createMixer(*outputUid, taps_);
    if (!mixer.ok() || mixer.value == 0) return fail(T("couldn't create the mixer (%@)", mixer.status));
    mixer_ = mixer.value;

    // Rebuilt only while the mixer is stopped, since the callback reads this vector. Equalizer j
    // belongs to group j and gain slot j; a group without a kept list gets no gains set.
    appEqualizers_.clear();
    for (std::size_t j = 0; j < groups.size(); ++j) {
        appEqualizers_.push_back(std::make_unique<Equalizer>());
        if (j < currentAppEQ_.size()) appEqualizers_.back()->setGains(currentAppEQ_[j], sampleRate);
    }
    // Otherwise a gain lowered in the last run would make this one start quiet.
    limiter_->gain = 1;
    equalizer_->reset();
    equalizer_->setGains(currentEQ_, sampleRate);

    MixBlock block;
    block.gains = gains_.get();
    block.limiter = limiter_.get();
    block.master = equalizer_.get();
    block.appEqualizers = &appEqualizers_;
    block.scratch = scratch_.data();
    block.groups = static_cast<int>(groups.size());
    // A stereo tap that isn't interleaved delivers 2 buffers, an interleaved one a single buffer.
    block.buffersPerTap = interleaved ? 1 : channels;
    block.channels = channels;
    block.interleaved = interleaved;
    const int status = routing_.startMixer(
        mixer_, [block](std::span<const AudioBuffer> input, std::span<AudioBuffer> output) {
            const DenormalFlush flush;
            block(input, output);
        });
    // Set before the status check, so that after a failed start stop still calls stopMixer before
    // destroying the mixer.
    cycleRegistered_ = true;
    if (status != 0) return fail(T("couldn't start the mixer (%@)", status));
    qCDebug(lcMixEngine) << "motor en marcha con" << groups.size() << "grupos a" << sampleRate << "Hz";
    return std::nullopt;
}

void MixEngine::stop() {
    // The mixer goes before the taps it was created from. A second call finds no mixer and no taps
    // and does nothing.
    if (mixer_ != 0) {
        if (cycleRegistered_) routing_.stopMixer(mixer_);
        routing_.destroyMixer(mixer_);
        cycleRegistered_ = false;
        mixer_ = 0;
    }
    for (const auto tap : taps_)
        routing_.destroyTap(tap);
    taps_.clear();
}

void MixEngine::setAppEQ(std::vector<std::vector<double>> gains) {
    currentAppEQ_ = std::move(gains);
    // Extra entries on either side are passed over: 3 lists with 2 equalizers update 2, and the
    // third list waits for the next start, which also supplies the sample rate.
    for (std::size_t i = 0; i < currentAppEQ_.size() && i < appEqualizers_.size(); ++i)
        appEqualizers_[i]->setGains(currentAppEQ_[i]);
}

void MixEngine::setEQ(std::vector<double> gains) {
    currentEQ_ = std::move(gains);
    equalizer_->setGains(currentEQ_);
}

} // namespace kuvo
