#pragma once

#include "Features/Clipboard/ClipItem.h"

#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace kuvo {

// One entry of the history panel: number badge, pin mark, preview, text and age, drawn into its
// rectangle. Rows are drawn, not built, so that a long history opens without a widget per entry.
struct ClipboardRow {
    static constexpr double height = 55;
    static constexpr double spacing = 3;

    const ClipItem& item;
    int index = 0;
    bool showIndex = true;
    bool isSelected = false;

    // Colours follow the look of `host`, the window it is drawn in.
    void paint(QPainter& painter, const QRectF& rect, const QWidget& host, ClipItem::Time now) const;

    // The side in device pixels of an image entry's preview in `host`.
    static int previewPixels(const QWidget& host);
    // How long ago `date` was, as the row says it.
    static QString timeAgo(ClipItem::Time date, ClipItem::Time now);
};

} // namespace kuvo
