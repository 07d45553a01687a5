#pragma once

#include "KuvoKit/KuvoColor.h"

#include <QFont>

namespace kuvo::KuvoSettingsMetrics {

inline constexpr int rowHeight = 44;
inline constexpr double rowRadius = 16;
inline constexpr int rowBorderWidth = 1;
inline constexpr int rowSpacing = 12;
inline constexpr int rowHorizontalInset = 14;
inline constexpr int sectionTitleHorizontalInset = 10;
inline constexpr int contentHorizontalPadding = 16;
inline constexpr int pageMaxWidth = 640;

QFont sectionTitleFont();

const KuvoAdaptiveColor& textPrimary();
const KuvoAdaptiveColor& textSecondary();
const KuvoAdaptiveColor& textTertiary();
const KuvoAdaptiveColor& neutralButtonFill();
const KuvoAdaptiveColor& pickerPillFill();
const KuvoAdaptiveColor& rowColor();
const KuvoAdaptiveColor& rowBorder();

// Width of the page column in a page area `available` wide.
int columnWidth(int available);
// Dividers between `rows` rows of a section: one fewer than the rows, none for an empty block.
int dividerCount(int rows);
// Width of a divider in a rows block `blockWidth` wide.
int dividerWidth(int blockWidth);

} // namespace kuvo::KuvoSettingsMetrics
