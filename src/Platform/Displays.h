#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace kuvo {

// One screen in global bottom-left coordinates. No screen here has a camera housing.
struct DisplayInfo {
    QString name;
    QRectF frame;
    QRectF visibleFrame; // without panels and docks
    double scale = 1.0;
    bool primary = false;
};

// The screens, the primary first, and a signal when they change.
class Displays : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::vector<DisplayInfo> screens() const = 0;
    // Height of the primary screen, 0 when there is none: the reference of the coordinate flip.
    double primaryHeight() const {
        const auto all = screens();
        return all.empty() ? 0.0 : all.front().frame.height();
    }
    // Where the pointer is, in the same coordinates; none when it cannot be told.
    virtual std::optional<QPointF> pointerLocation() const { return std::nullopt; }
    // The first screen holding `point` (its right edge out, where the next screen begins; its top edge in, as
    // the pointer at the top row of pixels is), else the primary, else the first; none without screens.
    std::optional<DisplayInfo> screenFor(std::optional<QPointF> point) const {
        const auto all = screens();
        if (all.empty()) return std::nullopt;
        if (point) {
            const auto under = std::ranges::find_if(all, [&](const DisplayInfo& screen) {
                const QRectF& f = screen.frame;
                return point->x() >= f.left() && point->x() < f.right() && point->y() >= f.top() &&
                       point->y() <= f.bottom();
            });
            if (under != all.end()) return *under;
        }
        const auto primary = std::ranges::find_if(all, &DisplayInfo::primary);
        return primary != all.end() ? *primary : all.front();
    }
    // The screen the user works on, where notices and panels open: the one holding the pointer.
    std::optional<DisplayInfo> mainScreen() const { return screenFor(pointerLocation()); }
    // Whether a compositing manager runs: without one, what a window leaves clear shows black, so a
    // rounded window must be shaped instead.
    virtual bool compositing() const = 0;
Q_SIGNALS:
    void screensChanged();
};

} // namespace kuvo
