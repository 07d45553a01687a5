/*
 * Runs one Tesseract pass over a picture and returns its text lines with boxes as fractions of the
 * picture, measured from the bottom left. An engine is created for each call, so nothing carries
 * over between calls. An empty list means no text was found, while no value means the engine
 * failed.
 */
#include "Platform/Linux/TesseractTextRecognizer.h"

#include <memory>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace kuvo {
namespace {

// Screen pictures carry no resolution; this keeps the engine from guessing one, and from saying so.
constexpr int tesseractScreenDpi = 96;

} // namespace

std::optional<std::vector<RecognizedLine>> TesseractTextRecognizer::recognize(const QImage& image) const {
    if (image.isNull()) return std::vector<RecognizedLine>{};
    tesseract::TessBaseAPI engine;
    // Its messages go nowhere: a missing language is the failure returned here.
    engine.SetVariable("debug_file", "/dev/null");
    if (engine.Init(nullptr, languages, tesseract::OEM_DEFAULT) != 0) return std::nullopt;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Rows are padded to four bytes, so the stride is passed as it is: 10 pixels take 30 bytes but
    // 32 in memory.
    engine.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, static_cast<int>(rgb.bytesPerLine()));
    engine.SetSourceResolution(tesseractScreenDpi);
    if (engine.Recognize(nullptr) != 0) {
        engine.End();
        return std::nullopt;
    }
    std::vector<RecognizedLine> lines;
    const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    const double width = rgb.width(), height = rgb.height();
    if (it) {
        do {
            const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            int left = 0, top = 0, right = 0, bottom = 0;
            // In a do-while loop `continue` still evaluates Next, so a skipped line cannot stall
            // the loop.
            if (!text || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
            const QString line = QString::fromUtf8(text.get()).trimmed();
            if (line.isEmpty()) continue;
            // In a 200 by 100 picture, a box from (20, 10) to (120, 30) becomes x 0.1, y 0.7,
            // width 0.5, height 0.2.
            lines.push_back({line, QRectF(left / width, 1.0 - bottom / height, (right - left) / width,
                                          (bottom - top) / height)});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    engine.End();
    return lines;
}

} // namespace kuvo
