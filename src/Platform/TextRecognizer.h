#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace kuvo {

// One line of text found in a picture; its box is normalised to the picture (0…1, origin bottom-left).
struct RecognizedLine {
    QString text;
    QRectF box;
};

// Reads the text in a picture, Spanish first, then English. Blocks its caller for the whole reading;
// callable from any thread, each call with an engine of its own that is gone when it returns.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // The lines in the engine's order; none when it cannot run (no engine, no language data).
    virtual std::optional<std::vector<RecognizedLine>> recognize(const QImage& image) const = 0;
};

} // namespace kuvo
