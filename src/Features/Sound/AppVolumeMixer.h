#pragma once

#include "Features/Sound/AudioApp.h"
#include "Features/Sound/MixEngine.h"
#include "KuvoKit/WatchCount.h"
#include "Platform/Applications.h"
#include "Platform/AudioRouting.h"
#include "Platform/Scheduler.h"

#include <QCollator>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class AudioRouting;
class AudioSystem;
class Defaults;

// The per-application volume and equalizer model behind every mixer view: lists the programs playing
// through the sound server (a full listing at start and on refreshes, the server's changes in between),
// keeps their volumes and the equalizers in the user's settings, and starts,
// restarts or only re-gains the mix engine as that changes. Main thread only; the engine's starts and
// stops, which wait on the sound server, are handed to the routing's `runInOrder` and their outcome
// comes back here.
//
// Rows keyed "pid:" stand for one process: their volumes and equalizers live in memory while it runs and
// are never stored, so a later process with a reused pid never inherits them.
class AppVolumeMixer : public QObject {
    Q_OBJECT
public:
    static constexpr int bandCount = 10;
    static constexpr double maxGain = 12;
    static constexpr std::chrono::milliseconds watchedPeriod{2000};
    static constexpr std::chrono::milliseconds applyingPeriod{5000};

    struct Services {
        Defaults& defaults;
        AudioSystem& audio;
        AudioRouting& routing;
        Applications& applications;
        Scheduler& scheduler;
        std::int32_t ownPid;
        // Shows an engine error to the user (already worded).
        std::function<void(const QString&)> showError = [](const QString&) {};
    };

    explicit AppVolumeMixer(Services services, QObject* parent = nullptr);
    ~AppVolumeMixer() override;

    void start();
    void stop();
    void refreshApps();
    // The default output changed: the rows are read again and the engine rebuilt on the new output.
    void outputChanged();
    void syncEngine(bool force);

    // Views that show live rows hold a token while on screen.
    WatchCount& watchers() { return watchers_; }

    const std::vector<AudioApp>& apps() const { return apps_; }
    // For sample pictures: rows set from outside stay while in sample mode.
    void setApps(std::vector<AudioApp> apps);
    const std::optional<QString>& lastError() const { return lastError_; }
    const std::vector<double>& eqGains() const { return eqGains_; }
    const std::map<QString, std::vector<double>>& appEQ() const { return appEQ_; }
    const std::map<QString, float>& volumes() const { return volumes_; }

    // The setters take the row by value: it may be one of `apps()`, which they replace.
    void setVolume(float volume, AudioApp row);
    // Boost switched off: volumes above 1 go.
    void clampToNormal();
    std::vector<double> eq(const AudioApp& row) const;
    bool hasEQ(const AudioApp& row) const;
    void setEQ(int band, double gain, AudioApp row);
    void setEQ(const std::vector<double>& gains, AudioApp row);
    void setEQ(int band, double gain);
    void setEQ(const std::vector<double>& gains);
    bool isEQActive() const { return isActive(eqGains_); }
    float maximumVolume() const;

    bool sampleMode() const { return sampleMode_; }
    void setSampleMode(bool on) { sampleMode_ = on; }

    // What runs, for tests and the page.
    std::optional<std::chrono::milliseconds> timerInterval() const { return timerInterval_; }
    const QStringList& engineSignature() const { return engineSignature_; }
    std::uint32_t engineOutput() const { return engineOutput_; }
    // For tests whose routing runs work at once: elsewhere the engine may be busy on another thread.
    MixEngine& engine() { return *engine_; }

    static bool isActive(const std::vector<double>& gains);
    // Ten values: padded with 0 or cut, each clamped to ±12 dB (not-a-number is 0).
    static std::vector<double> normalized(const std::vector<double>& gains);

Q_SIGNALS:
    void appsChanged();
    void lastErrorChanged();
    void eqGainsChanged();
    void appEQChanged();

private:
    void load();
    void saveVolumes();
    void saveAppEQ();
    void saveEQ();
    void rescheduleTimer();
    void watchersChanged(int count);
    void readRows(bool forceEngine);
    void applyChanges(const AudioRouting::StreamChanges& changes);
    void showRows(const std::vector<AudioRouting::Stream>& streams);
    bool publishRows(std::vector<AudioApp> rows);
    // The program's desktop entry, looked up once per program between full listings.
    const std::optional<ApplicationEntry>& entryFor(const AudioRouting::Stream& stream);
    void forgetEndedProcesses();
    std::vector<AudioApp> tappedApps() const;
    QStringList signature(const std::vector<AudioApp>& tapped) const;
    bool hasSomethingToApply() const;
    // One gain list per tapped row, in row order.
    std::vector<std::vector<double>> appEQLists() const;
    void pushAppEQ();
    void setLastError(std::optional<QString> error);
    void applyAppEQ(const AudioApp& row, std::vector<double> gains);
    // Work on the engine in the order asked, where the routing runs it; `then` here afterwards.
    void queueEngine(std::function<void(MixEngine&)> work, std::function<void()> then = {});
    // A change that waits on nothing: made at once, unless work handed over may be using the engine,
    // then after that work.
    void changeEngine(std::function<void(MixEngine&)> change);

    Services services_;
    std::shared_ptr<MixEngine> engine_; // shared with the work handed over
    WatchCount watchers_;
    int watching_ = 0;
    std::vector<AudioApp> apps_;
    // Desktop entries by (executable, application id): a lookup copies the whole list of entries.
    std::map<std::pair<QString, QString>, std::optional<ApplicationEntry>> entries_;
    QCollator collator_;                        // made once, not on every change
    std::vector<AudioRouting::Stream> streams_; // the last listing with the changes since applied
    bool listed_ = false;                       // `streams_` is from this run
    std::optional<QString> lastError_;
    std::map<QString, float> volumes_;
    std::vector<double> eqGains_ = std::vector<double>(bandCount, 0.0);
    std::map<QString, std::vector<double>> appEQ_;
    ScheduledHandle timer_;
    std::optional<std::chrono::milliseconds> timerInterval_;
    QStringList engineSignature_;
    std::optional<QStringList> startingSignature_; // of the start on its way
    quint64 engineAsks_ = 0;                       // a start's outcome counts only while it is the last asked
    int engineWork_ = 0;                           // handed over, not yet back
    quint64 reads_ = 0;
    bool reading_ = false;
    bool readAgain_ = false;
    bool forceEngine_ = false;
    std::uint32_t engineOutput_ = 0;
    QMetaObject::Connection listener_;
    bool sampleMode_ = false;
    bool running_ = false;
};

} // namespace kuvo
