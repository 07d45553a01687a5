/*
 * Turns a band index into its label, 8000 Hz giving "8k"; `at` throws on an index out of range.
 */
#include "Features/Sound/EqualizerBands.h"

namespace kuvo {

QString EqualizerBands::label(int band) {
    const auto frequency = static_cast<int>(frequencies.at(static_cast<std::size_t>(band)));
    if (frequency >= 1000) return QString::number(frequency / 1000) + QLatin1Char('k');
    return QString::number(frequency);
}

} // namespace kuvo
