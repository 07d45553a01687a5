#pragma once

#include "Platform/TextRecognizer.h"

#include <atomic>

namespace kuvo {

// Gives the lines the test sets, or fails while `lines` is empty of a value; counts its readings (from
// any thread).
class FakeTextRecognizer : public TextRecognizer {
public:
    std::optional<std::vector<RecognizedLine>> lines = std::vector<RecognizedLine>{};
    mutable std::atomic<int> readings = 0;

    std::optional<std::vector<RecognizedLine>> recognize(const QImage&) const override {
        ++readings;
        return lines;
    }
};

} // namespace kuvo
