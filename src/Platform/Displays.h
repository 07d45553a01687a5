#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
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
    // Whether a compositing manager runs: without one, what a window leaves clear shows black, so a
    // rounded window must be shaped instead.
    virtual bool compositing() const = 0;
Q_SIGNALS:
    void screensChanged();
};

} // namespace kuvo
