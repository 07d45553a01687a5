/*
 * Lookup functions that turn a mood into its name, motion traits, eye shape and colours; nothing
 * here keeps state. Some answers build on others: fromRaw inverts rawValue, blinks follows from
 * eyes, and light falls back to bodyTint. A change to eyes or bodyTint therefore also changes
 * blinking or the antenna light. forAlert goes the other way and picks a mood from a notice's
 * colour.
 */
#include "KuvoKit/PilwickMood.h"

#include "KuvoKit/KuvoTheme.h"

namespace kuvo::PilwickMoods {

// The switch has no default, so compilers that check enum switches can point out a mood without a
// name. The last return only serves a value outside the enum.
QString rawValue(PilwickMood mood) {
    switch (mood) {
    case PilwickMood::idle:
        return QStringLiteral("idle");
    case PilwickMood::thinking:
        return QStringLiteral("thinking");
    case PilwickMood::working:
        return QStringLiteral("working");
    case PilwickMood::waiting:
        return QStringLiteral("waiting");
    case PilwickMood::done:
        return QStringLiteral("done");
    case PilwickMood::happy:
        return QStringLiteral("happy");
    case PilwickMood::surprised:
        return QStringLiteral("surprised");
    case PilwickMood::music:
        return QStringLiteral("music");
    case PilwickMood::looking:
        return QStringLiteral("looking");
    case PilwickMood::sleeping:
        return QStringLiteral("sleeping");
    case PilwickMood::waving:
        return QStringLiteral("waving");
    }
    return QStringLiteral("idle");
}

// Searches `allCases`, so a mood left out of that array can be named but not read back. "Idle" or
// an unknown name gives none.
std::optional<PilwickMood> fromRaw(const QString& raw) {
    for (const PilwickMood mood : allCases)
        if (rawValue(mood) == raw) return mood;
    return std::nullopt;
}

// PilwickMotion::phaseLoop gives a leg to these same five moods; keep the two lists in step.
bool loops(PilwickMood mood) {
    switch (mood) {
    case PilwickMood::thinking:
    case PilwickMood::working:
    case PilwickMood::waiting:
    case PilwickMood::music:
    case PilwickMood::waving:
        return true;
    default:
        return false;
    }
}

bool hops(PilwickMood mood) {
    return mood == PilwickMood::done || mood == PilwickMood::happy || mood == PilwickMood::surprised ||
           mood == PilwickMood::waving;
}

// Derived from the eye shape, so a new mood that falls to the capsule default in `eyes` blinks
// without further work.
bool blinks(PilwickMood mood) {
    const PilwickEyes shape = eyes(mood);
    return shape == PilwickEyes::capsule || shape == PilwickEyes::wide;
}

// While waving, PilwickFigure gives the left hand zero opacity, so just the other one is seen.
bool showsHands(PilwickMood mood) {
    return mood == PilwickMood::working || mood == PilwickMood::done || mood == PilwickMood::music ||
           mood == PilwickMood::waving;
}

PilwickEyes eyes(PilwickMood mood) {
    switch (mood) {
    case PilwickMood::done:
    case PilwickMood::happy:
    case PilwickMood::music:
        return PilwickEyes::arcs;
    case PilwickMood::waiting:
    case PilwickMood::surprised:
        return PilwickEyes::wide;
    case PilwickMood::sleeping:
        return PilwickEyes::closed;
    default:
        return PilwickEyes::capsule;
    }
}

QColor bodyTint(PilwickMood mood) {
    switch (mood) {
    case PilwickMood::thinking:
    case PilwickMood::working:
    case PilwickMood::looking:
        return KuvoTheme::accent();
    case PilwickMood::waiting:
    case PilwickMood::surprised:
        return systemOrange();
    case PilwickMood::done:
    case PilwickMood::happy:
    case PilwickMood::waving:
        return KuvoTheme::statusGranted();
    default:
        return QColor(Qt::transparent);
    }
}

// The moods without a body tint (idle, sleeping, music) have their own case here; through the
// default their light would be fully transparent.
QColor light(PilwickMood mood) {
    switch (mood) {
    case PilwickMood::idle:
        return QColor::fromRgbF(1, 1, 1, 0.55f);
    case PilwickMood::sleeping:
        return QColor::fromRgbF(1, 1, 1, 0.30f);
    case PilwickMood::music:
        return musicPink();
    default:
        return bodyTint(mood);
    }
}

double swayDegrees(PilwickMood mood) {
    if (mood == PilwickMood::working) return 3;
    if (mood == PilwickMood::music) return 7;
    return 0;
}

QColor systemOrange() {
    return QColor(255, 159, 10);
}

QColor systemGreen() {
    return QColor(48, 209, 88);
}

QColor systemRed() {
    return QColor(255, 69, 58);
}

// Colours must match exactly: a green of (48, 209, 89) is one step off and gives idle.
PilwickMood forAlert(const std::optional<QColor>& tint) {
    if (!tint) return PilwickMood::idle;
    if (*tint == systemGreen()) return PilwickMood::happy;
    if (*tint == systemRed() || *tint == systemOrange()) return PilwickMood::surprised;
    return PilwickMood::idle;
}

QColor musicPink() {
    return QColor(255, 111, 181);
}

} // namespace kuvo::PilwickMoods
