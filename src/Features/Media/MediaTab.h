#pragma once

#include "Features/Media/MusicPlayer.h"
#include "Features/Media/NowPlayingInfo.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

class Clock;
class MediaBridge;
class PlayerDirectory;
class Scheduler;
class TrackProgress;

// The notch's media tab: what the bridge reports (artwork, title, artist, progress and the playback
// buttons), or the step before it: choosing a player, the player opening, the player closed, nothing
// playing. It reads the bridge's published state and calls its commands; it never asks a player itself.
class MediaTab : public QWidget {
    Q_OBJECT
public:
    enum class Mode { picker, launching, player, closed, nothingPlaying };

    MediaTab(MediaBridge& media, Clock& clock, Scheduler& scheduler, QWidget* parent = nullptr);

    Mode mode() const;
    std::optional<MusicPlayer> preferredPlayer() const { return preferred_; }
    TrackProgress* progress() const { return progress_; }
    // Where the user clicks for an action, by its name ("play", "next", "previous", "switch", "launch",
    // or a player's raw value in the picker); empty when it is not shown.
    QRectF target(const QString& name) const;
    // The artwork's state between paused (0) and playing (1).
    double playingAmount() const { return playing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Target {
        QString name;
        QRectF rect;
        std::function<void()> action;
        QString tip;
    };

    void refresh();
    void layoutTargets();
    void paintPicker(QPainter& painter);
    void paintLaunching(QPainter& painter);
    void paintClosed(QPainter& painter);
    void paintNothing(QPainter& painter);
    void paintPlayer(QPainter& painter, const NowPlayingInfo& info);
    void paintArtwork(QPainter& painter, const QRectF& box, const NowPlayingInfo& info);
    void paintButton(QPainter& painter, const Target& target, const QString& symbol, double iconSize);
    QRectF infoColumn() const;
    void choose(MusicPlayer player);

    MediaBridge& media_;
    PlayerDirectory* directory_;
    Clock& clock_;
    Scheduler& scheduler_;
    std::optional<MusicPlayer> preferred_;
    QPointer<TrackProgress> progress_;
    std::vector<Target> targets_;
    std::optional<QPointF> hover_;
    double playing_ = 0;
    std::optional<bool> shownPlaying_;
    QVariantAnimation playingAnimation_;
    QVariantAnimation spinner_;
    QImage glow_; // the artwork, blurred
};

} // namespace kuvo
