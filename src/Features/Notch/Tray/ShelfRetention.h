#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <optional>

namespace kuvo {

// How long tray files stay; the raw value is in days, 0 for "until the tray is emptied".
enum class ShelfRetention { untilEmptied = 0, oneDay = 1, threeDays = 3, oneWeek = 7 };

namespace ShelfRetentions {
inline constexpr std::array<ShelfRetention, 4> allCases{ShelfRetention::untilEmptied, ShelfRetention::oneDay,
                                                        ShelfRetention::threeDays, ShelfRetention::oneWeek};
// Exactly 0, 1, 3 or 7.
std::optional<ShelfRetention> fromRawValue(qint64 raw);
inline int rawValue(ShelfRetention retention) {
    return static_cast<int>(retention);
}
// None for "until emptied".
std::optional<std::chrono::seconds> length(ShelfRetention retention);
// Translated.
QString title(ShelfRetention retention);
} // namespace ShelfRetentions

} // namespace kuvo
