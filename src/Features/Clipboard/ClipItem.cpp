/*
 * Turns a clipboard item into its display text, compares contents, and converts times between the
 * clock and seconds counted from the reference date. Content is text, an image or a list of files,
 * and the functions try these in turn.
 */
#include "Features/Clipboard/ClipItem.h"

#include "Support/ReferenceDate.h"
#include "Support/Text.h"

#include <QFileInfo>
#include <algorithm>

namespace kuvo {
namespace {
constexpr auto referenceEpoch = static_cast<double>(ReferenceDate::unixOffset);
}

QString ClipItem::text() const {
    if (const QString* text = textContent()) return *text;
    if (const ClipImage* image = imageContent()) {
        // Pixels become logical size, with fractions cut off: 1601 × 1200 at ratio 2 reads 800 ×
        // 600.
        const double ratio = image->devicePixelRatio();
        const auto width = static_cast<qint64>(image->width() / ratio);
        const auto height = static_cast<qint64>(image->height() / ratio);
        return T("Image · %@ × %@", QString::number(width), QString::number(height));
    }
    QStringList names;
    // Neither text nor image is left at this point, so the file list is dereferenced without a
    // check.
    for (const QUrl& url : *filesContent())
        names.append(QFileInfo(url.path()).fileName());
    return names.join(QStringLiteral(", "));
}

bool ClipItem::sameContent(const Content& a, const Content& b) {
    if (const auto* left = std::get_if<QString>(&a)) {
        const auto* right = std::get_if<QString>(&b);
        // Composed and decomposed spellings count as the same text: "é" as one character equals
        // "e" plus a combining accent.
        return right && left->normalized(QString::NormalizationForm_C) ==
                            right->normalized(QString::NormalizationForm_C);
    }
    if (const auto* left = std::get_if<QList<QUrl>>(&a)) {
        const auto* right = std::get_if<QList<QUrl>>(&b);
        return right && *left == *right;
    }
    // An image on the left ends here and never matches, not even itself.
    return false;
}

QString ClipItem::idText() const {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

double referenceSeconds(ClipItem::Time time) {
    const auto since = std::chrono::duration<double>(time.time_since_epoch()).count();
    return since - referenceEpoch;
}

ClipItem::Time fromReferenceSeconds(double seconds) {
    // A stored date far outside the clock's range (about ±292 years) is held at its edge.
    constexpr double limit = 9.0e9;
    // Clamping comes before the cast, since a value too large for the clock's integer ticks would
    // overflow there. The limit applies to Unix seconds, after the offset is added.
    const auto unix = std::chrono::duration<double>(std::clamp(seconds + referenceEpoch, -limit, limit));
    return ClipItem::Time(std::chrono::duration_cast<ClipItem::Time::duration>(unix));
}

} // namespace kuvo
