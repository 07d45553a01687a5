#pragma once

#include "Platform/TextRecognizer.h"

namespace kuvo {

// Tesseract with "spa+eng" from the system's language data.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    static constexpr const char* languages = "spa+eng";

    std::optional<std::vector<RecognizedLine>> recognize(const QImage& image) const override;
};

} // namespace kuvo
