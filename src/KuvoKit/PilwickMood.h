#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace kuvo {

// What the mascot shows. The order is the order of `allCases`.
enum class PilwickMood {
    idle,
    thinking,
    working,
    waiting,
    done,
    happy,
    surprised,
    music,
    looking,
    sleeping,
    waving
};

// How the eyes are drawn.
enum class PilwickEyes { capsule, wide, arcs, closed };

namespace PilwickMoods {
inline constexpr std::array<PilwickMood, 11> allCases{
    PilwickMood::idle,    PilwickMood::thinking, PilwickMood::working,   PilwickMood::waiting,
    PilwickMood::done,    PilwickMood::happy,    PilwickMood::surprised, PilwickMood::music,
    PilwickMood::looking, PilwickMood::sleeping, PilwickMood::waving};

QString rawValue(PilwickMood mood);
// Exact, case-sensitive names only.
std::optional<PilwickMood> fromRaw(const QString& raw);

// The moods with a repeating motion.
bool loops(PilwickMood mood);
// The moods that hop once when they begin.
bool hops(PilwickMood mood);
// Arcs and closed lines have nothing to blink.
bool blinks(PilwickMood mood);
bool showsHands(PilwickMood mood);
PilwickEyes eyes(PilwickMood mood);
// Transparent when the mood has no tint.
QColor bodyTint(PilwickMood mood);
QColor light(PilwickMood mood);
// Degrees either side of upright; 0 for moods that do not sway.
double swayDegrees(PilwickMood mood);

// The fixed colours of the figure.
QColor systemOrange();
// The colours notices are tinted with.
QColor systemGreen();
QColor systemRed();
// A notice's mood from its tint: green happy, red or orange surprised, anything else idle.
PilwickMood forAlert(const std::optional<QColor>& tint);
QColor musicPink();
} // namespace PilwickMoods

} // namespace kuvo
