#pragma once

#include <QString>
#include <array>

namespace kuvo {

// The ten fixed octave bands of the equalizer.
struct EqualizerBands {
    static constexpr int count = 10;
    static constexpr std::array<double, count> frequencies{32,   64,   125,  250,  500,
                                                           1000, 2000, 4000, 8000, 16000};
    // "32" … "500", then "1k" … "16k". Callers pass 0…9.
    static QString label(int band);
};

} // namespace kuvo
