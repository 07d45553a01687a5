#pragma once

#include "KuvoKit/KuvoMotion.h"

#include <chrono>
#include <optional>
#include <variant>

namespace kuvo {

enum class KuvoEasing { easeInOut, easeOut };

// A timed curve: a duration and its easing.
struct KuvoTimedCurve {
    std::chrono::milliseconds duration;
    KuvoEasing easing = KuvoEasing::easeInOut;
};

using KuvoCurve = std::variant<KuvoSpring, KuvoTimedCurve>;

// A number moving towards its target along a spring or an eased curve, read at any time. A new target
// takes over from wherever the value is at that moment, as a running animation does.
class KuvoTween {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit KuvoTween(double value = 0) : from_(value), to_(value) {}

    static double eased(KuvoEasing easing, double t);

    double value(TimePoint now) const;
    double target() const { return to_; }
    // Starting at `start` (later than now for a delayed animation); no curve jumps at once.
    void retarget(double to, TimePoint now, const std::optional<KuvoCurve>& curve, TimePoint start);
    void retarget(double to, TimePoint now, const std::optional<KuvoCurve>& curve) {
        retarget(to, now, curve, now);
    }
    // When the value has settled on its target.
    TimePoint settles() const;

private:
    double from_;
    double to_;
    TimePoint start_{};
    std::optional<KuvoCurve> curve_;
};

} // namespace kuvo
