#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace kuvo {

// A named set of ten band gains in dB, band 0 first.
struct EqualizerPreset {
    QString id;
    QString name; // localized
    std::vector<double> gains;

    bool operator==(const EqualizerPreset&) const = default;

    static const std::vector<EqualizerPreset>& all();
    static const EqualizerPreset& flat();
    // The first preset whose every band is within 0.01 dB of `gains` (same count), or none.
    static std::optional<EqualizerPreset> matching(const std::vector<double>& gains);
};

} // namespace kuvo
