/*
 * Keeps a volume and equalizer gains per application, turns the system's audio streams into rows
 * and keeps the mix engine in step with both. Listings and stream changes go through showRows()
 * and then syncEngine(), in that order, because the engine's groups are picked from the shown
 * rows. A changed setting is stored first and then reaches the engine, either as new values for
 * the running mix or as a stop and start. Engine jobs run in order through the routing. Counters
 * taken when a read or start is asked for let late answers be recognized and dropped.
 */
#include "Features/Sound/AppVolumeMixer.h"

#include "Features/Sound/SoundSettings.h"
#include "Platform/Applications.h"
#include "Platform/AudioRouting.h"
#include "Platform/AudioSystem.h"
#include "Support/Defaults.h"
#include "Support/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kuvo {

namespace {

// The ceiling for stored volumes, and for new ones while the boost setting is on.
constexpr float mixerMaxBoost = 4.0f;

bool mixerIsPidKey(const QString& key) {
    return key.startsWith(QLatin1String(SoundSettings::pidPrefix));
}

// A stored dictionary of numbers, or nothing when it has another shape.
std::optional<std::map<QString, float>> mixerStoredVolumes(const Defaults::Json& value) {
    // One entry that is not a number refuses the whole dictionary, while an infinite one is only
    // skipped. A stored 9 becomes 4 and a stored -1 becomes 0.
    if (!value.is_object()) return std::nullopt;
    std::map<QString, float> result;
    for (const auto& [key, volume] : value.items()) {
        if (!volume.is_number()) return std::nullopt;
        const double v = volume.get<double>();
        // Not-a-number cannot be stored in JSON, but an infinity read as a huge number can: clamp.
        if (!std::isfinite(v)) continue;
        result[QString::fromStdString(key)] = static_cast<float>(std::clamp(v, 0.0, double(mixerMaxBoost)));
    }
    return result;
}

std::optional<std::vector<double>> mixerNumbers(const Defaults::Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<double> result;
    for (const auto& number : value) {
        if (!number.is_number()) return std::nullopt;
        result.push_back(number.get<double>());
    }
    return result;
}

// What a row is made from: the owner, its program and the stream's names and state.
bool mixerSameStream(const AudioRouting::Stream& a, const AudioRouting::Stream& b) {
    // applyChanges() ignores a changed stream that compares equal here, so a stream member that
    // showRows() starts to use must be compared here too.
    return a.pid == b.pid && a.applicationId == b.applicationId && a.name == b.name &&
           a.running == b.running && a.ownerPid == b.ownerPid && a.executable == b.executable &&
           a.processName == b.processName;
}

// Gives text such as "[41, 57]". The order counts: the same ids listed the other way round make a
// different signature and so a new engine start.
QString mixerObjectList(const std::vector<std::uint32_t>& objects) {
    QStringList ids;
    for (const std::uint32_t id : objects)
        ids << QString::number(id);
    return QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

AppVolumeMixer::AppVolumeMixer(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      engine_(std::make_shared<MixEngine>(services_.audio, services_.routing)) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    load();
    connect(&watchers_, &WatchCount::countChanged, this, &AppVolumeMixer::watchersChanged);
}

// The job captures the engine alone and nothing of this object, which may be gone when it runs.
// Jobs queued earlier hold their own references, so the engine outlives them.
AppVolumeMixer::~AppVolumeMixer() {
    // The engine stops after the work handed over before, where that ran: every tapped stream goes back
    // to its device without a wait here.
    services_.routing.runInOrder(nullptr, [engine = std::move(engine_)]() mutable { engine.reset(); }, {});
}

// engineWork_ counts the jobs whose follow-up has not run yet, and changeEngine() relies on it.
// The job holds the engine by shared pointer, so it can still run after the mixer is destroyed.
void AppVolumeMixer::queueEngine(std::function<void(MixEngine&)> work, std::function<void()> then) {
    ++engineWork_;
    services_.routing.runInOrder(
        this, [engine = engine_, work = std::move(work)] { work(*engine); },
        [this, then = std::move(then)] {
            // Lowered before the follow-up, so that a change made inside it no longer counts this
            // finished job as pending.
            --engineWork_;
            if (then) then();
        });
}

// With no job pending the change is made at once. Otherwise it lines up behind them: a queued
// start carries the values of its own time and would overwrite a newer one applied directly.
void AppVolumeMixer::changeEngine(std::function<void(MixEngine&)> change) {
    if (engineWork_ == 0) return change(*engine_);
    queueEngine(std::move(change));
}

// A list counts as flat while no band is further than 0.01 from zero, and so does an empty list.
// Flat equalizers are treated as switched off throughout.
bool AppVolumeMixer::isActive(const std::vector<double>& gains) {
    return std::ranges::any_of(gains, [](double gain) { return std::abs(gain) > 0.01; });
}

// The result has bandCount entries whatever comes in: missing bands are 0, surplus ones are
// dropped, not-a-number becomes 0 and infinities end at the limits. Code that indexes by band
// depends on that length.
std::vector<double> AppVolumeMixer::normalized(const std::vector<double>& gains) {
    std::vector<double> result(bandCount, 0.0);
    for (std::size_t i = 0; i < result.size() && i < gains.size(); ++i)
        result[i] = std::isnan(gains[i]) ? 0.0 : std::clamp(gains[i], -maxGain, maxGain);
    return result;
}

void AppVolumeMixer::load() {
    Defaults& defaults = services_.defaults;
    const QString volumesKey = QString::fromUtf8(SoundSettings::appVolumes);
    const QString appEQKey = QString::fromUtf8(SoundSettings::appEQ);

    bool volumesHadPids = false;
    if (const auto stored = defaults.object(volumesKey))
        if (auto volumes = mixerStoredVolumes(*stored)) {
            // Settings keyed by process id are dropped before use, and the flag remembers that the
            // stored copy still holds them.
            volumesHadPids =
                std::erase_if(*volumes, [](const auto& e) { return mixerIsPidKey(e.first); }) > 0;
            volumes_ = std::move(*volumes);
        }
    if (const auto stored = defaults.object(QString::fromUtf8(SoundSettings::eq)))
        if (const auto gains = mixerNumbers(*stored)) eqGains_ = normalized(*gains);

    bool appEQHadPids = false;
    if (const auto stored = defaults.object(appEQKey); stored && stored->is_object())
        for (const auto& [key, value] : stored->items()) {
            const auto gains = mixerNumbers(value);
            // A malformed list costs only its own application's equalizer; the others still load.
            if (!gains) continue;
            const QString name = QString::fromStdString(key);
            if (mixerIsPidKey(name)) {
                appEQHadPids = true;
                continue;
            }
            // Flat lists are left out, as applyAppEQ() does, so an entry in appEQ_ stands for an
            // equalizer that is on.
            if (auto list = normalized(*gains); isActive(list)) appEQ_[name] = std::move(list);
        }
    // Written once, cleaned: a stored pid names whatever process holds that number next.
    if (volumesHadPids) saveVolumes();
    if (appEQHadPids) saveAppEQ();
}

// Volumes keyed by process id stay in memory while the process has streams but are filtered out of
// what is stored.
void AppVolumeMixer::saveVolumes() {
    Defaults::Json json = Defaults::Json::object();
    for (const auto& [key, volume] : volumes_)
        if (!mixerIsPidKey(key)) json[key.toStdString()] = double(volume);
    services_.defaults.set(QString::fromUtf8(SoundSettings::appVolumes), std::move(json));
}

void AppVolumeMixer::saveAppEQ() {
    Defaults::Json json = Defaults::Json::object();
    for (const auto& [key, gains] : appEQ_)
        if (!mixerIsPidKey(key)) json[key.toStdString()] = gains;
    services_.defaults.set(QString::fromUtf8(SoundSettings::appEQ), std::move(json));
    // The first equalizer switched on, or the last one switched off, can change whether a timer is
    // needed at all.
    rescheduleTimer();
}

void AppVolumeMixer::saveEQ() {
    services_.defaults.set(QString::fromUtf8(SoundSettings::eq), eqGains_);
}

void AppVolumeMixer::start() {
    // Set before the refresh, because syncEngine() and rescheduleTimer() treat a mixer that is not
    // running as off.
    running_ = true;
    // A second start() keeps the existing connection; another one would handle every stream change
    // twice.
    if (!listener_)
        listener_ =
            connect(&services_.routing, &AudioRouting::streamsChanged, this, &AppVolumeMixer::applyChanges);
    refreshApps();
    rescheduleTimer();
}

void AppVolumeMixer::stop() {
    running_ = false;
    disconnect(listener_);
    listener_ = {};
    timer_.reset();
    timerInterval_.reset();
    // Makes the follow-up of a start still on its way return without recording a signature or
    // showing an error.
    ++engineAsks_;
    startingSignature_.reset();
    // Queued rather than called directly, so it comes after a start handed over earlier and the
    // engine ends up stopped.
    queueEngine([](MixEngine& engine) { engine.stop(); });
    engineSignature_.clear();
    // An answer to a read still under way is now ignored. It therefore never clears reading_,
    // which is why the flags are reset here: left set, reading_ would make the reads after the
    // next start wait for an answer that is dropped.
    ++reads_;
    reading_ = readAgain_ = forceEngine_ = listed_ = false;
}

// A new watcher gets fresh rows at once instead of waiting for the next tick; one that leaves only
// changes the pace.
void AppVolumeMixer::watchersChanged(int count) {
    const bool more = count > watching_;
    watching_ = count;
    if (sampleMode_ || !running_) return;
    if (more) refreshApps();
    rescheduleTimer();
}

void AppVolumeMixer::rescheduleTimer() {
    if (sampleMode_) return;
    std::optional<std::chrono::milliseconds> wanted;
    // Stopped means off: no timer, whatever views still watch or settings wait to apply.
    if (!running_)
        wanted.reset();
    else if (watching_ > 0)
        wanted = watchedPeriod;
    else if (hasSomethingToApply())
        wanted = applyingPeriod;
    // A timer that already has the wanted period is left running. Replacing it would restart its
    // wait, and frequent calls could then keep it from ever firing.
    if (wanted == timerInterval_ && (timer_ || !wanted)) return;
    timer_.reset();
    timerInterval_ = wanted;
    if (wanted) timer_ = services_.scheduler.every(*wanted, [this] { refreshApps(); });
}

// A stored volume counts even when its program has no stream now, since the program may appear
// later and must then be tapped.
bool AppVolumeMixer::hasSomethingToApply() const {
    return !volumes_.empty() || isEQActive() ||
           std::ranges::any_of(appEQ_, [](const auto& entry) { return isActive(entry.second); });
}

void AppVolumeMixer::refreshApps() {
    if (sampleMode_) return;
    readRows(false);
}

// Forces a new engine start even when the tapped programs and the device id look the same as
// before.
void AppVolumeMixer::outputChanged() {
    if (sampleMode_) return;
    readRows(true);
}

void AppVolumeMixer::readRows(bool forceEngine) {
    // The server answers when it will: one read at a time, and what asked meanwhile runs once after it.
    forceEngine_ = forceEngine_ || forceEngine;
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    // The force is kept in a member until a read takes it. If the output changes during a plain
    // refresh, that refresh syncs unforced, and the follow-up read finds the flag set and forces
    // the start although it is asked for with false.
    const bool force = std::exchange(forceEngine_, false);
    services_.routing.readStreams(this,
                                  [this, force, ask = reads_](std::vector<AudioRouting::Stream> streams) {
                                      // An outdated answer must leave reading_ alone, because it
                                      // may by now belong to a newer read.
                                      if (ask != reads_ || sampleMode_)
                                          return; // stopped since it was asked for
                                      reading_ = false;
                                      streams_ = std::move(streams);
                                      listed_ = true;
                                      // Entries installed or removed since show from here on.
                                      entries_.clear();
                                      showRows(streams_);
                                      // Comes after the rows, since tappedApps() reads them.
                                      syncEngine(force);
                                      // Comes last: the next read may only begin once reading_ is
                                      // cleared and this answer is fully applied.
                                      if (std::exchange(readAgain_, false)) readRows(false);
                                  });
}

// A whole listing replaces the streams. Otherwise removals go first, then each changed stream
// replaces the one with its id or is added at the end.
void AppVolumeMixer::applyChanges(const AudioRouting::StreamChanges& changes) {
    if (sampleMode_ || !running_) return;
    if (changes.whole) {
        streams_ = changes.changed;
        listed_ = true;
        entries_.clear();
    } else {
        // Changes to a listing not yet read would show some programs only; the listing brings them all.
        if (!listed_) return;
        bool changed = std::erase_if(streams_, [&changes](const AudioRouting::Stream& stream) {
                           return std::ranges::find(changes.removed, stream.id) != changes.removed.end();
                       }) > 0;
        for (const AudioRouting::Stream& stream : changes.changed)
            if (const auto it = std::ranges::find(streams_, stream.id, &AudioRouting::Stream::id);
                it == streams_.end()) {
                streams_.push_back(stream);
                changed = true;
            } else if (!mixerSameStream(*it, stream)) {
                *it = stream;
                changed = true;
            }
        // A change no row shows (a volume set elsewhere, a move between devices) leaves rows and engine be.
        if (!changed) return;
    }
    showRows(streams_);
    syncEngine(false);
}

// Joins streams into one row per program. The key is the installed entry's id, else the stream's
// application id, else the owner's process id behind a prefix. Streams 41 and 57 of two processes
// with the same entry thus share one row, one volume and one equalizer.
void AppVolumeMixer::showRows(const std::vector<AudioRouting::Stream>& streams) {
    // The map sorts by key, so `order` remembers where each program first appeared among the
    // streams.
    struct Group {
        AudioApp row;
        std::size_t order;
    };
    std::map<QString, Group> groups;
    for (const AudioRouting::Stream& stream : streams) {
        // The mixer's own streams are skipped here and, when another process plays for it, by the
        // owner test below.
        if (stream.pid <= 0 || stream.pid == services_.ownPid) continue;
        const std::int32_t owner = stream.ownerPid > 0 ? stream.ownerPid : stream.pid;
        if (owner == services_.ownPid) continue;
        const auto& entry = entryFor(stream);
        const QString key = entry ? entry->id
                            : !stream.applicationId.isEmpty()
                                ? stream.applicationId
                                : QLatin1String(SoundSettings::pidPrefix) + QString::number(owner);
        auto it = groups.find(key);
        if (it == groups.end()) {
            QString name = entry ? entry->name : stream.processName;
            // An application id such as "org.example.Player" gives "Player" when neither an entry
            // nor the process supplies a name.
            if (name.isEmpty() && !stream.applicationId.isEmpty())
                name = stream.applicationId.section(QLatin1Char('.'), -1);
            if (name.isEmpty()) name = T("Process %@", QString::number(owner));
            AudioApp row{key, owner, name, entry ? entry->iconName : QString(), {}, false, 1};
            it = groups.emplace(key, Group{std::move(row), groups.size()}).first;
        }
        it->second.row.processObjects.push_back(stream.id);
        // One running stream is enough for the whole row to count as playing.
        it->second.row.isPlaying = it->second.row.isPlaying || stream.running;
    }
    std::vector<Group> ordered;
    for (auto& [key, group] : groups) {
        const auto volume = volumes_.find(key);
        // A silent program keeps its row only while it has a stored volume, so that the volume can
        // still be changed.
        if (volume == volumes_.end() && !group.row.isPlaying) continue;
        group.row.volume = volume == volumes_.end() ? 1.0f : volume->second;
        // Only the value is moved out; the key stays in the map, and the clean-up below still
        // finds the program there.
        ordered.push_back(std::move(group));
    }
    // Back to stream order first: the stable sort after it then leaves playing or silent rows with
    // equal names in that order.
    std::ranges::sort(ordered, {}, &Group::order);
    std::vector<AudioApp> rows;
    for (Group& group : ordered)
        rows.push_back(std::move(group.row));
    std::ranges::stable_sort(rows, [this](const AudioApp& a, const AudioApp& b) {
        if (a.isPlaying != b.isPlaying) return a.isPlaying;
        return collator_.compare(a.name, b.name) < 0;
    });
    // A process row's settings end with its process.
    std::erase_if(volumes_,
                  [&groups](const auto& e) { return mixerIsPidKey(e.first) && !groups.contains(e.first); });
    std::erase_if(appEQ_,
                  [&groups](const auto& e) { return mixerIsPidKey(e.first) && !groups.contains(e.first); });
    publishRows(std::move(rows));
}

// A lookup without a result is remembered as well, so a program with no entry is not searched for
// again on each stream change. Clearing entries_ with a new listing ends that.
const std::optional<ApplicationEntry>& AppVolumeMixer::entryFor(const AudioRouting::Stream& stream) {
    const std::pair key{stream.executable, stream.applicationId};
    auto it = entries_.find(key);
    if (it == entries_.end())
        it =
            entries_
                .emplace(key, services_.applications.entryForProgram(stream.executable, stream.applicationId))
                .first;
    return it->second;
}

// Unchanged rows send no signal, so the regular refresh does not make views update for nothing.
bool AppVolumeMixer::publishRows(std::vector<AudioApp> rows) {
    if (rows == apps_) return false;
    apps_ = std::move(rows);
    Q_EMIT appsChanged();
    return true;
}

void AppVolumeMixer::setApps(std::vector<AudioApp> apps) {
    apps_ = std::move(apps);
    Q_EMIT appsChanged();
}

// The order of this list is a contract: engine groups, gains and equalizer lists are matched by
// position, so all of them have to be built from it.
std::vector<AudioApp> AppVolumeMixer::tappedApps() const {
    std::vector<AudioApp> tapped;
    for (const AudioApp& row : apps_)
        if (volumes_.contains(row.key) || hasEQ(row)) tapped.push_back(row);
    return tapped;
}

// Gives entries such as "org.example.Player:[41, 57]", plus "eq" while the overall equalizer is
// on. Volumes are left out so that moving a slider needs no restart; row order is included, so
// gain 0 keeps belonging to group 0.
QStringList AppVolumeMixer::signature(const std::vector<AudioApp>& tapped) const {
    QStringList result;
    for (const AudioApp& row : tapped)
        result << row.key + QLatin1Char(':') + mixerObjectList(row.processObjects);
    if (isEQActive()) result << QStringLiteral("eq");
    return result;
}

// Compares what should be tapped with what is tapped or about to be. If programs, streams and
// device match, only the gains are updated; otherwise, or when forced, the engine is stopped and
// started with new groups.
void AppVolumeMixer::syncEngine(bool force) {
    // A stopped mixer taps nothing: settings changed meanwhile apply at the next start.
    if (!running_) return;
    // No default device counts as 0, which further down stops the engine instead of starting it.
    const std::uint32_t output = services_.audio.defaultDevice(false).value_or(0);
    const std::vector<AudioApp> tapped = tappedApps();
    const QStringList wanted = signature(tapped);
    // A start on its way counts as made: the same asked again meanwhile would only be made twice.
    const QStringList& current = startingSignature_ ? *startingSignature_ : engineSignature_;
    if (!force && wanted == current && output == engineOutput_) {
        std::vector<float> volumes;
        for (const AudioApp& row : tapped) {
            const auto volume = volumes_.find(row.key);
            volumes.push_back(volume == volumes_.end() ? 1.0f : volume->second);
        }
        changeEngine([volumes = std::move(volumes)](MixEngine& engine) {
            auto& gains = engine.gains();
            // Bounded by both lengths, because the engine can hold fewer gains than there are
            // rows, for instance after a start that failed.
            for (std::size_t i = 0; i < volumes.size() && i < gains.size(); ++i)
                gains[i].store(volumes[i]);
        });
        return;
    }
    // From here on the outcome of an earlier start is out of date. The signature stays empty until
    // the new start succeeds, so after a failure the next sync with something to apply tries
    // again.
    ++engineAsks_;
    startingSignature_.reset();
    engineSignature_.clear();
    engineOutput_ = output;
    if ((tapped.empty() && !isEQActive()) || output == 0) {
        queueEngine([](MixEngine& engine) { engine.stop(); });
        return;
    }

    std::vector<MixEngine::Group> groups;
    std::vector<std::uint32_t> excluded;
    for (const AudioApp& row : tapped) {
        const auto volume = volumes_.find(row.key);
        groups.push_back({row.processObjects, volume == volumes_.end() ? 1.0f : volume->second});
        excluded.insert(excluded.end(), row.processObjects.begin(), row.processObjects.end());
    }
    std::optional<std::vector<std::uint32_t>> exclusion;
    // With the overall equalizer on but no program tapped this is an empty list, which differs
    // from the absent one passed while the equalizer is off.
    if (isEQActive()) exclusion = std::move(excluded);
    startingSignature_ = wanted;
    // Shared by the job, which writes it, and the follow-up, which reads it afterwards; it holds
    // an error only if the start failed.
    auto outcome = std::make_shared<std::optional<MixEngine::EngineError>>();
    queueEngine(
        [outcome, eq = eqGains_, appEQ = appEQLists(), groups = std::move(groups),
         exclusion = std::move(exclusion), uid = services_.audio.uid(output)](MixEngine& engine) mutable {
            // The equalizers are set between stop and start, so the new mix begins with the gains
            // of this request. Their values were captured when it was made, and later changes
            // queue behind it.
            engine.stop();
            engine.setEQ(std::move(eq));
            engine.setAppEQ(std::move(appEQ));
            *outcome = engine.start(std::move(groups), exclusion, uid);
        },
        [this, outcome, wanted, ask = engineAsks_] {
            if (ask != engineAsks_) return; // stopped or started again since
            startingSignature_.reset();
            if (const auto& error = *outcome) {
                setLastError(error->message);
                services_.showError(T("Per-app volume: %@", error->message));
                return;
            }
            engineSignature_ = wanted;
            setLastError(std::nullopt);
        });
}

void AppVolumeMixer::setLastError(std::optional<QString> error) {
    // Repeating the same error, or clearing one that is not set, sends no signal.
    if (error == lastError_) return;
    lastError_ = std::move(error);
    Q_EMIT lastErrorChanged();
}

// One list for each tapped row, in the same order. A program tapped for its volume alone gets a
// flat list, which keeps the positions aligned.
std::vector<std::vector<double>> AppVolumeMixer::appEQLists() const {
    std::vector<std::vector<double>> lists;
    for (const AudioApp& row : tappedApps())
        lists.push_back(eq(row));
    return lists;
}

// Fits only while the tapped programs are unchanged, since the lists are matched to the running
// groups by position; applyAppEQ() restarts the engine when an equalizer goes on or off.
void AppVolumeMixer::pushAppEQ() {
    changeEngine([lists = appEQLists()](MixEngine& engine) { engine.setAppEQ(lists); });
}

float AppVolumeMixer::maximumVolume() const {
    return services_.defaults.value(SoundSettings::boost) ? mixerMaxBoost : 1.0f;
}

void AppVolumeMixer::setVolume(float volume, AudioApp row) {
    // Not-a-number becomes silence; std::clamp would have passed it on.
    const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, maximumVolume());
    // Within 0.005 of full volume the setting is removed, not stored: 1.003 leaves the program
    // untapped unless it has an equalizer, while 0.99 is kept.
    const bool unity = std::abs(v - 1.0f) < 0.005f;
    if (unity)
        volumes_.erase(row.key);
    else
        volumes_[row.key] = v;
    saveVolumes();
    rescheduleTimer();
    // The shown rows change right away instead of waiting for the next listing.
    for (AudioApp& shown : apps_)
        if (shown.key == row.key) {
            shown.volume = unity ? 1.0f : v;
            Q_EMIT appsChanged();
        }
    // Moving from 1.0 to 0.8 adds the program to the tapped ones and starts the engine anew; going
    // on to 0.7 only changes its gain.
    syncEngine(false);
}

// Boosted volumes are removed, not lowered: a stored 2.5 disappears and its row shows 1.0. Volumes
// up to 1.0 stay as they are.
void AppVolumeMixer::clampToNormal() {
    const auto removed = std::erase_if(volumes_, [](const auto& entry) { return entry.second > 1.0f; });
    if (removed == 0) return;
    for (AudioApp& row : apps_)
        if (row.volume > 1.0f) row.volume = 1.0f;
    Q_EMIT appsChanged();
    saveVolumes();
    syncEngine(false);
}

std::vector<double> AppVolumeMixer::eq(const AudioApp& row) const {
    const auto it = appEQ_.find(row.key);
    return it == appEQ_.end() ? std::vector<double>(bandCount, 0.0) : it->second;
}

bool AppVolumeMixer::hasEQ(const AudioApp& row) const {
    const auto it = appEQ_.find(row.key);
    return it != appEQ_.end() && isActive(it->second);
}

void AppVolumeMixer::applyAppEQ(const AudioApp& row, std::vector<double> gains) {
    // Read before the change, because the comparison below decides between a restart and a plain
    // update. Going from flat to active or back forces the restart; moving a band of an active
    // equalizer only sends new lists.
    const bool was = hasEQ(row);
    if (isActive(gains))
        appEQ_[row.key] = std::move(gains);
    else
        appEQ_.erase(row.key);
    Q_EMIT appEQChanged();
    saveAppEQ();
    if (was != hasEQ(row))
        syncEngine(true);
    else
        pushAppEQ();
}

void AppVolumeMixer::setEQ(int band, double gain, AudioApp row) {
    if (band < 0 || band >= bandCount) return;
    // Works on a copy that is flat when the program has no equalizer yet, so the first band moved
    // creates the entry and moving the last one back to 0 removes it.
    std::vector<double> gains = eq(row);
    gains[std::size_t(band)] = gain;
    applyAppEQ(row, normalized(gains));
}

void AppVolumeMixer::setEQ(const std::vector<double>& gains, AudioApp row) {
    applyAppEQ(row, normalized(gains));
}

void AppVolumeMixer::setEQ(int band, double gain) {
    if (band < 0 || band >= int(eqGains_.size())) return;
    const bool was = isEQActive();
    // Passing a single-element list applies the same limits and not-a-number rule as for whole
    // lists.
    eqGains_[std::size_t(band)] = normalized({gain})[0];
    Q_EMIT eqGainsChanged();
    saveEQ();
    rescheduleTimer();
    changeEngine([gains = eqGains_](MixEngine& engine) { engine.setEQ(gains); });
    // The engine already has the new gains. A restart is needed only when the equalizer as a whole
    // goes on or off, because that changes the signature and the exclusion given to start().
    if (was != isEQActive()) syncEngine(true);
}

void AppVolumeMixer::setEQ(const std::vector<double>& gains) {
    const bool was = isEQActive();
    // Shorter or longer lists are brought to bandCount entries here, so the single-band setter can
    // rely on the length.
    eqGains_ = normalized(gains);
    Q_EMIT eqGainsChanged();
    saveEQ();
    changeEngine([gains = eqGains_](MixEngine& engine) { engine.setEQ(gains); });
    if (was != isEQActive()) syncEngine(true);
}

} // namespace kuvo
