#pragma once

#include <QString>
#include <array>

namespace kuvo {

class Defaults;

// Where the performance figures live: a notch tab, a small CPU graph in the tray, or nowhere (then
// nothing is measured). Stored by raw value under "performance.placement".
enum class PerformancePlacement { notch, menuBar, hidden };

namespace PerformancePlacements {
inline constexpr const char* key = "performance.placement";
inline constexpr std::array<PerformancePlacement, 3> allCases{
    PerformancePlacement::notch, PerformancePlacement::menuBar, PerformancePlacement::hidden};

QString rawValue(PerformancePlacement placement);
// An unknown or missing text reads as the notch.
PerformancePlacement fromRaw(const QString& raw);
PerformancePlacement stored(const Defaults& defaults);
void store(Defaults& defaults, PerformancePlacement placement);
// The picker's option and the hint under it, translated.
QString title(PerformancePlacement placement);
QString hint(PerformancePlacement placement);
} // namespace PerformancePlacements

} // namespace kuvo
