#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kuvo {

// A spring animation: response in seconds and damping fraction (1 never overshoots).
struct KuvoSpring {
    double response = 0;
    double damping = 1;
    double blendDuration = 0;
    friend bool operator==(const KuvoSpring&, const KuvoSpring&) = default;
};

namespace KuvoMotion {
inline constexpr KuvoSpring notchOpen{0.45, 0.7};
inline constexpr KuvoSpring notchClose{0.45, 1.0};
inline constexpr KuvoSpring peekIn{0.36, 0.66};
inline constexpr KuvoSpring peekOut{0.3, 1.0};
inline constexpr KuvoSpring morph{0.28, 0.82};
inline constexpr KuvoSpring step{0.42, 0.8};
inline constexpr double stretch = 0.05;

// The desktop's "reduce animations" setting, asked on every read; off where the desktop does not say.
bool reduceMotion();
// The composition root tells the kit how to read the desktop's setting.
void setReduceMotionSource(std::function<bool()> source);
std::optional<KuvoSpring> respectingReduceMotion(std::optional<KuvoSpring> animation);
std::optional<KuvoSpring> resolve(std::optional<KuvoSpring> animation, bool reduceMotion);
} // namespace KuvoMotion

// The motion character of a product of the family.
enum class KuvoRhythm { elastic, decisive, serene, crisp };

namespace KuvoRhythms {
QString rawValue(KuvoRhythm rhythm);
std::optional<KuvoRhythm> fromRaw(const QString& raw);
KuvoSpring spring(KuvoRhythm rhythm);
KuvoSpring enter(KuvoRhythm rhythm);
// Leaving never overshoots, whatever the rhythm.
KuvoSpring exit(KuvoRhythm rhythm);
// The rhythm of the family entry with this bundle identifier; crisp for an unknown one.
KuvoRhythm forBundle(const QString& bundleID);
KuvoRhythm current();
} // namespace KuvoRhythms

} // namespace kuvo
