#pragma once

#include "Features/Sound/Equalizer.h"
#include "Features/Sound/Limiter.h"
#include "Features/Sound/MixBlock.h"
#include "Platform/AudioRouting.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class AudioSystem;

// The real-time half of per-application volume and equalization: taps the chosen applications (and, for
// the master equalizer, everything else), and plays the mix through each group's gain and equalizer, the
// master equalizer and the limiter onto the output device. Used on one thread at a time: the owner's, or
// the work the owner hands to the routing's `runInOrder`, since starting and stopping wait on the sound
// server. The cycle runs on the routing's real-time thread and shares only the gain table and the
// equalizers' mailboxes with it.
class MixEngine {
public:
    struct Group {
        std::vector<std::uint32_t> streams;
        float gain = 1;
    };
    struct EngineError {
        QString message;
        bool operator==(const EngineError&) const = default;
    };

    MixEngine(AudioSystem& audio, AudioRouting& routing);
    ~MixEngine();
    MixEngine(const MixEngine&) = delete;
    MixEngine& operator=(const MixEngine&) = delete;

    // Stops, then taps every group (and everything but `globalTapExcluding` as the last group at gain 1,
    // when given) and plays the mix on `outputDevice`. Nothing to tap is not an error; more groups than
    // the gain table holds is. A failed start ends stopped, every tapped stream back on its device.
    std::optional<EngineError> start(std::vector<Group> groups,
                                     const std::optional<std::vector<std::uint32_t>>& globalTapExcluding,
                                     std::uint32_t outputDevice);
    // The same with the output device's UID read beforehand on the audio system's thread (none when it
    // could not be read), for a start made elsewhere.
    std::optional<EngineError> start(std::vector<Group> groups,
                                     const std::optional<std::vector<std::uint32_t>>& globalTapExcluding,
                                     const std::optional<QString>& outputUid);
    // Safe when nothing runs.
    void stop();
    bool isRunning() const { return mixer_ != 0; }

    // One gain list per group in group order; kept for the next start.
    void setAppEQ(std::vector<std::vector<double>> gains);
    const std::vector<std::vector<double>>& currentAppEQ() const { return currentAppEQ_; }
    // The master gains: kept for the next start and handed to the running equalizer.
    void setEQ(std::vector<double> gains);
    const std::vector<double>& currentEQ() const { return currentEQ_; }

    // The owner rewrites single linear gains here while the engine runs.
    MixBlock::GainTable& gains() { return *gains_; }
    Equalizer& equalizer() { return *equalizer_; }
    const std::vector<std::uint32_t>& taps() const { return taps_; }

private:
    std::optional<EngineError> fail(QString message);

    AudioSystem& audio_;
    AudioRouting& routing_;
    std::vector<std::uint32_t> taps_;
    std::uint32_t mixer_ = 0;
    bool cycleRegistered_ = false;
    std::unique_ptr<MixBlock::GainTable> gains_ = std::make_unique<MixBlock::GainTable>();
    std::unique_ptr<Limiter> limiter_ = std::make_unique<Limiter>();
    std::unique_ptr<Equalizer> equalizer_ = std::make_unique<Equalizer>();
    std::vector<std::unique_ptr<Equalizer>> appEqualizers_;
    std::vector<float> scratch_ = std::vector<float>(MixBlock::scratchSize);
    std::vector<std::vector<double>> currentAppEQ_;
    std::vector<double> currentEQ_;
};

} // namespace kuvo
