/*
 * Maps each notch tab to its stored name and its display texts through one constant table indexed
 * by the enumeration. Title and hint go through translation on every call, while the raw value and
 * the symbol come back as written. Looking up a name walks the tabs and compares with the same
 * table, so both directions agree.
 */
#include "Features/Notch/NotchTab.h"

#include "Support/Text.h"

#include <algorithm>

namespace kuvo::NotchTabs {

namespace {
// Title and hint hold the English text handed to T; raw is compared exactly with what the settings
// stored.
struct TabText {
    const char* raw;
    const char* title;
    const char* hint;
    const char* symbol;
};

// Indexed by the enumeration.
constexpr std::array<TabText, 7> texts{{
    {"media", "Music", "Artwork, progress and controls for any player that supports MPRIS.", "music.note"},
    {"tray", "Tray", "Files at hand, ready to drag into any app.", "tray.full.fill"},
    {"calendar", "Calendar", "Today's events from Kuvo Agenda, with a Join button for meetings.", "calendar"},
    {"sound", "Sound and per-app volume", "Audio output and a different volume for every app.",
     "speaker.wave.2.fill"},
    {"timer", "Timer", "Countdown and Pomodoro; the time left shows in the tray icon's tooltip.", "timer"},
    {"performance", "Performance", "CPU, memory and network for the last minute.",
     "gauge.with.dots.needle.33percent"},
    {"agents", "AI agents",
     "Your Claude Code sessions live, and the permissions they ask for, to approve from the notch.",
     "sparkles"},
}};

const TabText& textOf(NotchTab tab) {
    // A tab added to the enumeration needs its row at the same position in texts and a place in
    // allCases, which fromRawValue walks.
    return texts[static_cast<size_t>(tab)];
}
} // namespace

QString rawValue(NotchTab tab) {
    return QString::fromLatin1(textOf(tab).raw);
}

std::optional<NotchTab> fromRawValue(const QString& raw) {
    for (const NotchTab tab : allCases)
        if (raw == QLatin1String(textOf(tab).raw)) return tab;
    return std::nullopt;
}

bool isLeftTab(NotchTab tab) {
    return std::ranges::find(leftTabs, tab) != leftTabs.end();
}

NotchTabOrder defaultOrder() {
    return {leftTabs.begin(), leftTabs.end()};
}

QString title(NotchTab tab) {
    return T(textOf(tab).title);
}
QString settingsHint(NotchTab tab) {
    return T(textOf(tab).hint);
}
QString symbol(NotchTab tab) {
    return QString::fromLatin1(textOf(tab).symbol);
}

} // namespace kuvo::NotchTabs
