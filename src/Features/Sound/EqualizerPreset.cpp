/*
 * Holds the equalizer presets in one fixed list and finds the one that a set of gains stands for,
 * comparing band by band with a small tolerance.
 */
#include "Features/Sound/EqualizerPreset.h"

#include "Support/Text.h"

#include <cmath>

namespace kuvo {

const std::vector<EqualizerPreset>& EqualizerPreset::all() {
    // Built on the first call and kept from then on, so references into it stay valid; the names
    // keep the language of that moment. "flat" must stay first, because `flat()` returns the front
    // entry.
    static const std::vector<EqualizerPreset> presets{
        {"flat", T("Flat"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"bass", T("More bass"), {6, 5, 4, 2, 0, 0, 0, 0, 0, 0}},
        {"lessBass", T("Less bass"), {-6, -5, -3, -1, 0, 0, 0, 0, 0, 0}},
        {"voice", T("Voice and podcasts"), {-4, -3, -1, 1, 3, 4, 3, 1, 0, -1}},
        {"treble", T("More treble"), {0, 0, 0, 0, 0, 1, 2, 4, 5, 5}},
        {"rock", T("Rock"), {5, 4, 2, -1, -2, 0, 2, 4, 5, 5}},
        {"electronic", T("Electronic"), {6, 5, 1, 0, -2, 1, 2, 4, 5, 6}},
        {"laptop", T("Laptop speakers"), {7, 6, 3, 0, -1, 0, 2, 3, 4, 2}},
        {"night", T("Night mode"), {-3, -2, 0, 2, 3, 3, 2, 0, -2, -3}},
    };
    return presets;
}

const EqualizerPreset& EqualizerPreset::flat() {
    return all().front();
}

std::optional<EqualizerPreset> EqualizerPreset::matching(const std::vector<double>& gains) {
    for (const auto& preset : all()) {
        if (preset.gains.size() != gains.size()) continue;
        bool same = true;
        // Stops at the first band that is off. A not-a-number gain fails the comparison, so it
        // matches no preset.
        for (std::size_t k = 0; k < gains.size() && same; ++k)
            same = std::abs(preset.gains[k] - gains[k]) < 0.01;
        if (same) return preset;
    }
    return std::nullopt;
}

} // namespace kuvo
