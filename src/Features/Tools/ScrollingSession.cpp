#include "Features/Tools/ScrollingSession.h"

#include "Features/Tools/ScrollTracker.h"
#include "Features/Tools/ScrollingBorder.h"
#include "Features/Tools/ScrollingHud.h"
#include "Features/Tools/ZoneStream.h"
#include "Platform/Clock.h"
#include "Platform/Geometry.h"
#include "Platform/ScreenCapture.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <utility>

namespace kuvo {

// Progress lines are debug, off unless asked for: one a frame that moved.
Q_LOGGING_CATEGORY(lcScrolling, "com.kelvorand.kuvo.control.tools.scrolling", QtInfoMsg)

namespace {

constexpr std::uint32_t sessionEscapeKey = 53;
constexpr double sessionToastSeconds = 1.6;

struct SessionResult {
    std::optional<QImage> image;
    bool unmoved = false;
};

} // namespace

ScrollingSession::ScrollingSession(ScreenToolServices services, const QRectF& rect, const DisplayInfo& screen,
                                   Copy copy, SerialWorkQueue::Runner runner, QObject* parent)
    : QObject(parent), services_(services), rect_(rect), frames_(rect), screen_(screen),
      copy_(std::move(copy)), tracker_(std::make_shared<ScrollTracker>(
                                  static_cast<int>(screen.scale * scrollbarPoints), services.clock)),
      queue_(*this, std::move(runner)) {}

ScrollingSession::~ScrollingSession() {
    zone_.reset();
    hideChrome();
}

void ScrollingSession::start() {
    showChrome();
    // Each frame is handled on the tracker's queue; what it reported reaches the panel on this thread.
    auto report = std::make_shared<std::optional<ScrollTracker::Progress>>();
    tracker_->onProgress = [report](const ScrollTracker::Progress& progress) { *report = progress; };
    zone_ = std::make_unique<ZoneStream>(
        services_.capture, [tracker = tracker_, report, this](const QImage& frame) -> std::function<void()> {
            tracker->ingest(frame);
            const auto progress = std::exchange(*report, std::nullopt);
            if (!progress) return {};
            return [this, p = *progress] { progressed(p.coveredHeight, p.lost, p.full); };
        });
    // The reading thread is stopped before this session goes, so it never posts to a session that is gone.
    zone_->onSystemStop = [this] {
        QMetaObject::invokeMethod(
            this, [this] { end(true); }, Qt::QueuedConnection);
    };
    zone_->start(frames_, queue_, *this, [this](bool ok) {
        if (ok || done_) return;
        hideChrome();
        done_ = true;
        services_.toast.post(T("Couldn't capture the screen"),
                             QStringLiteral("exclamationmark.triangle.fill"), sessionToastSeconds);
        finished();
    });
}

void ScrollingSession::finishNow() {
    end(true);
}

void ScrollingSession::cancel() {
    end(false);
}

void ScrollingSession::end(bool compose) {
    if (done_) return;
    done_ = true;
    if (zone_) zone_->stop();
    // On the tracker's queue: after every frame already handed to it.
    if (compose) {
        queue_.run(
            [tracker = tracker_] {
                SessionResult result{tracker->compose(), tracker->moves().empty()};
                tracker->discard();
                return result;
            },
            [this](SessionResult result) {
                hideChrome();
                if (result.image)
                    copy_(*result.image, QStringLiteral("scroll"),
                          result.unmoved ? std::optional(T("you didn't scroll: visible part only"))
                                         : std::nullopt);
                else
                    services_.toast.post(T("Couldn't put the screenshot together"),
                                         QStringLiteral("exclamationmark.triangle.fill"),
                                         sessionToastSeconds);
                finished();
            });
        return;
    }
    queue_.run([tracker = tracker_] { tracker->discard(); },
               [this] {
                   hideChrome();
                   services_.toast.post(T("Capture cancelled"), QStringLiteral("xmark.circle"),
                                        sessionToastSeconds);
                   finished();
               });
}

void ScrollingSession::finished() {
    if (onFinish) onFinish();
}

void ScrollingSession::progressed(int pixels, bool lost, bool full) {
    if (done_) return;
    qCDebug(lcScrolling).nospace() << "covered " << pixels << " px" << (lost ? ", lost" : "");
    pixels_ = pixels;
    lost_ = lost;
    if (hud_) hud_->setStatus(pixels, lost);
    // A longer picture is past what anyone pastes; the memory bound ends it the same way.
    if (pixels >= maxPixels || full) end(true);
}

void ScrollingSession::showChrome() {
    const double primaryHeight = services_.displays.primaryHeight();
    border_ = std::make_unique<ScrollingBorder>(rect_, primaryHeight);
    border_->show();
    border_->raise();
    hud_ = std::make_unique<ScrollingHud>([this] { finishNow(); });
    hud_->adjustSize();
    // Our windows are in the picture: a panel that could only go over the area leaves the strip under it
    // out of the frames.
    const QRectF place = ScrollingHud::placement(rect_, hud_->panelSize(), screen_.visibleFrame);
    frames_ = ScrollingHud::uncovered(rect_, place);
    hud_->setGeometry(flipRect(place, primaryHeight).toAlignedRect());
    hud_->show();
    hud_->raise();
    services_.toast.setHeldBack(true);

    wheelMonitor_ = services_.pointer.addGlobalMonitor(
        pointerEventBit(PointerEventType::scrollWheel), [this](const PointerEvent&) {
            queue_.run(
                [tracker = tracker_, at = services_.clock.monotonicNow()] { tracker->setLastScrollAt(at); });
        });
    keyMonitor_ = services_.keys.addKeyMonitor([this](const KeyPress& key) {
        if (key.keyCode == sessionEscapeKey)
            QMetaObject::invokeMethod(
                this, [this] { cancel(); }, Qt::QueuedConnection);
    });
}

void ScrollingSession::hideChrome() {
    if (wheelMonitor_) services_.pointer.removeMonitor(*wheelMonitor_);
    if (keyMonitor_) services_.keys.removeKeyMonitor(*keyMonitor_);
    wheelMonitor_.reset();
    keyMonitor_.reset();
    // The panel may be handling the very click that ended the session.
    if (hud_) {
        hud_->hide();
        hud_.release()->deleteLater();
    }
    if (border_) {
        border_->hide();
        border_.release()->deleteLater();
    }
    services_.toast.setHeldBack(false);
}

} // namespace kuvo
