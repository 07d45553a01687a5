#pragma once

#include "App/MenuSnapshotView.h"
#include "Features/Media/NowPlayingInfo.h"
#include "Features/Notch/Agenda/CalendarEvent.h"
#include "Features/Notch/HeadphonesInfo.h"
#include "Features/Notch/NotchTab.h"
#include "Features/Notch/PeekInfo.h"

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QMenu;
class QWidget;

namespace kuvo {

class AgentMonitor;
class BaseFeature;
class Clock;
class KeepAwakeFeature;
class PerformanceServices;
class PowerSources;
class Scheduler;
class SoundFeature;
class Workspace;

// The picture run behind "--snapshots DIR": the open notch on six tabs and with the headphones card, five
// notices under a closed notch, the mascot's moods and the status menu, drawn off screen from fixed
// sample data; then the process quits. It starts no module and no agent monitor and stores nothing.
class NotchSnapshots {
public:
    struct Options {
        QString folder;
        // "--notch-width" (default 185; anything but a positive number keeps the default).
        double notchWidth = 185;
        // "--debug-notch": a red box over the notch in the pictures of the open notch.
        bool debugNotch = false;
    };
    struct Services {
        Services(Scheduler& s, Clock& c, PowerSources& p) : scheduler(s), clock(c), power(p) {}

        Scheduler& scheduler;
        Clock& clock;
        PowerSources& power;
        KeepAwakeFeature* keepAwake = nullptr;
        SoundFeature* sound = nullptr;
        // The tray tab's; none, no tray tab.
        Workspace* workspace = nullptr;
        // Whether the tray tab shows its zone for sending to nearby devices.
        bool sharing = false;
        // Makes the performance tab's sampler; none, no performance tab.
        const PerformanceServices* performance = nullptr;
        // The modules whose tabs the pictures show.
        std::vector<BaseFeature*> features;
        // Fills a menu as the status item does before it opens; none, no menu picture.
        std::function<void(QMenu&)> fillMenu;
        // Shown each picture's window and file name just before the picture is written.
        std::function<void(QWidget&, const QString&)> drawn;
    };

    static Options options(const QStringList& arguments, const QString& folder);
    static QSizeF notchSize(const Options& options) { return {options.notchWidth, 32}; }
    // max(notch width + 424, 580) × 196.
    static QSizeF expandedSize(QSizeF notch);
    static QSize notchWindow(QSizeF notch);
    static QSize noticeWindow(QSizeF notch);

    static constexpr std::array<NotchTab, 6> tabs{NotchTab::media, NotchTab::tray,  NotchTab::calendar,
                                                  NotchTab::sound, NotchTab::timer, NotchTab::performance};
    // The 14 files in the order they are written.
    static QStringList fileNames();

    static NowPlayingInfo sampleTrack();
    static QImage sampleArtwork();
    // Three timed events from the next full hour after `now`.
    static std::vector<CalendarEvent> sampleEvents(const QDateTime& now);
    static HeadphonesInfo sampleHeadphones();
    // The performance tab's five histories of 60 values, as waves that never go below 0.
    struct SampleHistories {
        std::vector<double> cpu, gpu, memory, networkIn, networkOut;
    };
    static SampleHistories sampleHistories();
    // The tray's entries go to this suite of their own, emptied at the start of every run.
    static constexpr const char* traySuite = "com.kelvorand.kuvo.control.snapshots";
    static std::vector<std::pair<QString, PeekInfo>> sampleNotices();

    // The menu's items as lines: "Mute the output" never checked, shortcuts in their Linux names.
    static std::vector<MenuSnapshotView::Line> menuLines(const QMenu& menu);

    // Schedules the run; `finished` ends the process.
    static void render(Options options, Services services, std::function<void()> finished);
};

} // namespace kuvo
