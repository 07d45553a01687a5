#pragma once

#include "Features/Tools/OverlaySession.h"
#include "Platform/Scheduler.h"
#include "Platform/TextRecognizer.h"

#include <QThreadPool>
#include <optional>

namespace kuvo {

// Copies the text shown in a screen area: the user drags a rectangle, the area is read on a worker, and
// its lines go to the clipboard in reading order, one per line.
class ScreenTextCapture : public QObject {
    Q_OBJECT
public:
    ScreenTextCapture(ScreenToolServices services, const TextRecognizer& recognizer,
                      QObject* parent = nullptr);
    ~ScreenTextCapture() override;

    void begin();
    // A finished selection, in global bottom-left points.
    void finish(const QRectF& rect);
    // The lines' texts in reading order, joined by line feeds.
    static QString joined(const std::vector<RecognizedLine>& lines);
    // Waits for the readings under way (for tests and for quitting).
    void waitForReadings() { worker_.waitForDone(); }
    OverlaySession& session() { return session_; }

private:
    void report(const std::optional<QString>& text);

    ScreenToolServices services_;
    const TextRecognizer& recognizer_;
    OverlaySession session_;
    ScheduledHandle pending_;
    QObject receiver_;   // delivers readings on the main thread while this lives
    QThreadPool worker_; // last: waits for a running reading before the rest goes
};

} // namespace kuvo
