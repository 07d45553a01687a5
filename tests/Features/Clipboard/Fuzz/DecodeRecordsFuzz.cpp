// libFuzzer target: decoding a list of history records and turning them into entries. What decodes must
// encode and decode again to the same records, and no image name with "/" reaches the loader.

#include "Features/Clipboard/StoredItem.h"
#include "Support/Text.h"

#include <cstddef>
#include <cstdint>

using namespace kuvo;

// ClipItem's description text is not reached here; this keeps the text catalogue out of the target.
QString kuvo::T(const LocalizedText&, const std::optional<QString>&) {
    return {};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto records = StoredItem::decode(json);
    if (!records) return 0;
    const auto loader = [](const QString& name) -> std::optional<ClipImage> {
        if (name.contains(QLatin1Char('/'))) __builtin_trap();
        return ClipImage(QImage(1, 1, QImage::Format_ARGB32));
    };
    for (const StoredItem& record : *records) {
        const auto item = record.item(true, loader);
        if (item && !item->pinned) __builtin_trap();
    }
    const auto again = StoredItem::decode(StoredItem::encode(*records));
    if (!again || again->size() != records->size()) __builtin_trap();
    for (std::size_t index = 0; index < records->size(); ++index) {
        const StoredItem& a = (*records)[index];
        const StoredItem& b = (*again)[index];
        if (QUuid::fromString(a.id) != QUuid::fromString(b.id) || a.kind != b.kind || a.text != b.text ||
            a.files != b.files || a.image != b.image || a.pinned != b.pinned || a.truncated != b.truncated)
            __builtin_trap();
        if (!(a.date == b.date || (a.date != a.date && b.date != b.date))) __builtin_trap();
    }
    return 0;
}
