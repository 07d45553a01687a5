#pragma once

#include "Features/Tools/ScreenToolServices.h"
#include "Platform/Displays.h"
#include "Platform/KeyEvents.h"
#include "Platform/PointerEvents.h"
#include "Platform/SerialWorkQueue.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class ScrollTracker;
class ScrollingBorder;
class ScrollingHud;
class ZoneStream;

// One scrolling screenshot in progress: the area's frames stream into a tracker on its own queue while the
// user scrolls, a border marks the area and a status panel beside it counts the pixels; it ends once, by
// Done (or the shortcut again), by reaching 20000 pixels or the memory bound, by the stream stopping, by
// Escape, or by a start that failed. Main thread.
class ScrollingSession : public QObject {
    Q_OBJECT
public:
    // Copies the finished image: (image, symbol, note).
    using Copy = std::function<void(const QImage&, const QString&, const std::optional<QString>&)>;

    // The capture ends by itself at this height.
    static constexpr int maxPixels = 20000;
    // Of scroll bar, in points, that signatures leave out at the area's right.
    static constexpr double scrollbarPoints = 24;

    // `rect` in global bottom-left points, on `screen`. `runner` runs the tracker's jobs (tests run them at
    // once); by default they run on a worker thread.
    ScrollingSession(ScreenToolServices services, const QRectF& rect, const DisplayInfo& screen, Copy copy,
                     SerialWorkQueue::Runner runner = {}, QObject* parent = nullptr);
    ~ScrollingSession() override;

    // Called once when the session has ended, whichever way.
    std::function<void()> onFinish;

    void start();
    void finishNow();
    void cancel();

    bool isDone() const { return done_; }
    int pixels() const { return pixels_; }
    bool lost() const { return lost_; }
    ScrollingBorder* border() const { return border_.get(); }
    ScrollingHud* hud() const { return hud_.get(); }

private:
    void showChrome();
    void hideChrome();
    void progressed(int pixels, bool lost, bool full);
    // Ends the session the way `finishNow` does, or without an image.
    void end(bool compose);
    void finished();

    ScreenToolServices services_;
    QRectF rect_;
    // What the frames are read from: the area, less any strip the status panel covers.
    QRectF frames_;
    DisplayInfo screen_;
    Copy copy_;
    std::shared_ptr<ScrollTracker> tracker_;
    bool done_ = false;
    int pixels_ = 0;
    bool lost_ = false;
    std::unique_ptr<ScrollingBorder> border_;
    std::unique_ptr<ScrollingHud> hud_;
    std::optional<PointerEvents::MonitorId> wheelMonitor_;
    std::optional<KeyEvents::KeyMonitorId> keyMonitor_;
    // The queue outlives the stream that feeds it.
    SerialWorkQueue queue_;
    std::unique_ptr<ZoneStream> zone_;
};

} // namespace kuvo
