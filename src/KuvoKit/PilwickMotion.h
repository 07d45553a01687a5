#pragma once

#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoTween.h"
#include "KuvoKit/PilwickFigure.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <chrono>
#include <optional>

namespace kuvo {

struct KuvoKitServices;

// One leg of a mood's repeating motion; the loop runs the legs back and forth for ever.
struct PilwickPhaseLoop {
    std::chrono::milliseconds leg;
    KuvoEasing easing;
    friend bool operator==(const PilwickPhaseLoop&, const PilwickPhaseLoop&) = default;
};

// The motion of one figure on screen: its mood's loop, the single hop of the lively moods, and blinks at
// random intervals. Everything runs on the main thread through the injected scheduler and clock.
class PilwickMotion : public QObject {
    Q_OBJECT
public:
    using Milliseconds = std::chrono::milliseconds;

    static constexpr KuvoSpring hopUp{0.22, 0.6};
    static constexpr KuvoSpring hopDown{0.38, 0.45};
    static constexpr Milliseconds hopHold{160};
    static constexpr Milliseconds blinkLeg{70};
    static constexpr Milliseconds blinkHold{110};
    static constexpr Milliseconds blinkWaitMin{2500};
    static constexpr Milliseconds blinkWaitMax{5500};
    static constexpr Milliseconds frameInterval{16};

    // None for a mood that stands still (and has no halo to breathe).
    static std::optional<PilwickPhaseLoop> phaseLoop(PilwickMood mood, bool glow);
    // The wait before a blink for a uniform draw in [0, 1]; both ends of the range are reachable.
    static Milliseconds blinkWait(double uniform);

    PilwickMotion(PilwickMood mood, bool glow, bool reduceMotion, const KuvoKitServices& services,
                  QObject* parent = nullptr);
    ~PilwickMotion() override;

    // Once, when the figure comes on screen: its loop and hop, and the blink loop.
    void start();
    // When the figure leaves or is replaced; opens the eyes first.
    void stop();

    bool running() const { return running_; }
    bool phase() const { return phase_; }
    bool hop() const { return hop_; }
    bool blink() const { return blink_; }
    // How far each animation has gone now.
    PilwickPose pose() const;

Q_SIGNALS:
    // Something moved: draw again.
    void changed();

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    TimePoint now() const;
    void retarget(KuvoTween& tween, double to, const KuvoCurve& curve);
    void scheduleBlink();
    void setBlink(bool closed);
    void keepTicking(TimePoint until);
    void tick();

    PilwickMood mood_;
    bool glow_;
    bool reduceMotion_;
    const KuvoKitServices& services_;
    bool running_ = false;
    bool phase_ = false;
    bool hop_ = false;
    bool blink_ = false;
    std::optional<PilwickPhaseLoop> loop_;
    TimePoint loopStart_{};
    KuvoTween hopTween_;
    KuvoTween blinkTween_;
    TimePoint animatingUntil_{};
    ScheduledHandle hopFall_;
    ScheduledHandle blinkStep_;
    ScheduledHandle ticker_;
};

} // namespace kuvo
