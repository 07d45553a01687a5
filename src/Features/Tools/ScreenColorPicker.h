#pragma once

#include "Features/Tools/OverlaySession.h"
#include "Platform/Scheduler.h"

#include <QColor>
#include <QImage>
#include <optional>

namespace kuvo {

// The colour picker: the user clicks a point of the screen under the pointer and the colour of that pixel
// goes to the clipboard as "#3A7BD5", confirmed by a toast tinted with it.
class ScreenColorPicker : public QObject {
    Q_OBJECT
public:
    explicit ScreenColorPicker(ScreenToolServices services, QObject* parent = nullptr);

    void begin();
    // A click, at a pixel's centre in global bottom-left points.
    void finish(const QPointF& point);
    // The pixel in the middle of `image` (row height ÷ 2, column width ÷ 2); none for an empty image.
    static std::optional<QColor> centerColor(const QImage& image);
    static QString hex(const QColor& color);
    OverlaySession& session() { return session_; }

private:
    void pick(const QPointF& point);

    ScreenToolServices services_;
    OverlaySession session_;
    ScheduledHandle pending_;
};

} // namespace kuvo
