/*
 * Drives AppVolumeMixer against fake audio, routing, application, scheduler and settings services,
 * and checks the rows it shows, the settings it stores and the engine it runs. Streams reach the
 * mixer in two ways: play() adds them to the fake server's list, which the mixer sees at its next
 * listing, while announce() hands it changes directly. What the engine did is read from the
 * routing fake's call log, taps and mixers. With holdReads or holdWork set, listings and engine
 * work wait until answerReads() or runHeldWork(), so a test can place a stop, a start or a new
 * setting in between.
 */
#include "Fakes/TestPlatform.h"
#include "Features/Sound/AppVolumeMixer.h"
#include "Features/Sound/SoundSettings.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kuvo;
using namespace std::chrono_literals;
using Json = Defaults::Json;

namespace {

// A made-up id passed to the mixer as its own, so a stream of "ours" can be staged without knowing
// the test's real process id.
constexpr std::int32_t kOwnPid = 4242;

class AppVolumeMixerTest : public testing::Test {
protected:
    // Sets English, because row names and error texts are compared word for word. Two outputs
    // exist, with 7 as the default, so that a test can switch to 8; the one installed application
    // lets the executable "browser" be matched to a name, an icon and a key.
    AppVolumeMixerTest() {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.audio->add({{7, QStringLiteral("Speakers"), true, false}, QStringLiteral("speakers")});
        test.audio->add({{8, QStringLiteral("Headset"), true, false}, QStringLiteral("headset")});
        test.audio->setDefaults(7, 0);
        test.applications->entries = {{QStringLiteral("org.example.Browser"),
                                       QStringLiteral("Browser"),
                                       QStringLiteral("browser"),
                                       QStringLiteral("/x/browser.desktop"),
                                       {},
                                       QStringLiteral("browser")}};
    }
    // The language override is static and would otherwise stay in force for the tests that follow.
    ~AppVolumeMixerTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // Builds the mixer at the first call. Stored settings are loaded while it is built, so a test
    // that wants some must set them before anything that calls this, keys() and row() included.
    AppVolumeMixer& mixer() {
        if (!mixer_)
            mixer_ = std::make_unique<AppVolumeMixer>(AppVolumeMixer::Services{
                test.defaults, *test.audio, *test.routing, *test.applications, *test.scheduler, kOwnPid,
                [this](const QString& text) { errors << text; }});
        return *mixer_;
    }
    // A stream of `pid` whose owner is `owner` running `exe`.
    static AudioRouting::Stream stream(std::uint32_t id, std::int32_t pid, bool running,
                                       const QString& appId = {}, std::int32_t owner = 0,
                                       const QString& exe = {}, const QString& comm = {}) {
        // An owner of 0 means the stream's own process; a different owner marks a helper that
        // belongs to another program.
        return {id, pid, appId, QStringLiteral("stream"), running, owner ? owner : pid, exe, comm};
    }
    void play(std::uint32_t id, std::int32_t pid, bool running, const QString& appId = {},
              std::int32_t owner = 0, const QString& exe = {}, const QString& comm = {}) {
        // Only the server's list grows here and nobody is told, so a test has to cause a listing
        // before it looks for the row.
        test.routing->available.push_back(stream(id, pid, running, appId, owner, exe, comm));
    }
    QStringList keys() {
        QStringList result;
        for (const AudioApp& row : mixer().apps())
            result << row.key;
        return result;
    }
    // The reference points into the mixer's own list, so use it at once and don't keep it over a
    // call that may rebuild the rows. A missing key throws, which ends the test as a failure
    // instead of returning a row that isn't there.
    const AudioApp& row(const QString& key) {
        for (const AudioApp& each : mixer().apps())
            if (each.key == key) return each;
        throw std::runtime_error("no such row");
    }
    // Counts the starts since the test began, so expected numbers only go up; a start that is
    // handed over but still held is not counted yet.
    std::size_t engineStarts() const { return std::ranges::count(test.routing->calls, std::string("start")); }

    // Declaration order matters: members are destroyed in reverse, so the mixer goes first, while
    // the fakes it refers to and the list its error callback writes to still exist.
    TestPlatform test;
    QStringList errors;
    std::unique_ptr<AppVolumeMixer> mixer_;
};

} // namespace

TEST_F(AppVolumeMixerTest, RowsGroupAProgramsHelpersLeaveUsOutAndSortPlayingFirstByName) {
    // A stored volume is what keeps this row in the list although its stream is silent;
    // org.kuvo.silent below has none and gets no row.
    test.defaults.set(QString::fromUtf8(SoundSettings::appVolumes), Json{{"org.kuvo.quiet", 0.5}});
    // Processes 501 and 502 both belong to 500, so their streams share one row, found through the
    // executable in the list of installed applications.
    play(10, 501, true, {}, 500, QStringLiteral("/usr/lib/browser/browser"));
    play(11, 502, false, {}, 500, QStringLiteral("/usr/lib/browser/browser"));
    play(12, kOwnPid, true);                                       // ours
    play(13, 600, true, {}, kOwnPid, QStringLiteral("/opt/kuvo")); // a child of ours
    play(14, 700, true, QStringLiteral("org.kuvo.alpha"));         // named by the id's last part
    play(15, 710, false, QStringLiteral("org.kuvo.quiet"), 0, {}, QStringLiteral("quietd"));
    play(16, 720, false, QStringLiteral("org.kuvo.silent")); // silent, nothing stored
    play(17, 730, true, {}, 0, QStringLiteral("/usr/bin/Beta"), QStringLiteral("Beta"));
    play(18, 77, true); // nothing known at all
    mixer().refreshApps();

    // The names behind these keys are alpha, Beta, Browser and Process 77, sorted without regard
    // to case, and then the silent quietd. A key is the application id if there is one, else that
    // of the matching installed application, else "pid:" and the process id.
    EXPECT_EQ(keys(),
              (QStringList{"org.kuvo.alpha", "pid:730", "org.example.Browser", "pid:77", "org.kuvo.quiet"}));
    const AudioApp& browser = row(QStringLiteral("org.example.Browser"));
    EXPECT_EQ(browser.name, QStringLiteral("Browser"));
    // The row carries the owner's id, not that of either helper.
    EXPECT_EQ(browser.pid, 500);
    EXPECT_EQ(browser.iconName, QStringLiteral("browser"));
    EXPECT_EQ(browser.processObjects, (std::vector<std::uint32_t>{10, 11}));
    // One playing stream is enough: 10 plays while 11 is silent.
    EXPECT_TRUE(browser.isPlaying);
    EXPECT_EQ(row(QStringLiteral("org.kuvo.alpha")).name, QStringLiteral("alpha"));
    EXPECT_EQ(row(QStringLiteral("pid:730")).name, QStringLiteral("Beta"));
    EXPECT_EQ(row(QStringLiteral("pid:77")).name, QStringLiteral("Process 77"));
    // The process's own name, where known, goes before the last part of the id, which would give
    // "quiet".
    EXPECT_EQ(row(QStringLiteral("org.kuvo.quiet")).name, QStringLiteral("quietd"));
    EXPECT_EQ(row(QStringLiteral("org.kuvo.quiet")).volume, 0.5f);
    EXPECT_FALSE(row(QStringLiteral("org.kuvo.quiet")).isPlaying);
}

TEST_F(AppVolumeMixerTest, StoredSettingsOfAnyShapeLoadClampedAndProcessKeysAreCleanedOnce) {
    // Each case holds the three stored values as a damaged or older settings file might have them,
    // and what must be left after loading.
    struct Case {
        const char* name;
        Json volumes, eq, appEQ;
        std::map<QString, float> wantVolumes;
        std::vector<double> wantEQ;
        std::vector<QString> wantAppEQKeys;
    };
    const std::vector<double> zeros(10, 0.0);
    const Json twelve = Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // One entry of the wrong type discards its whole setting: with "x" stored for b, the valid 0.5
    // of a goes too. Numbers out of range are kept but clamped, volumes to 0…4 and bands to
    // -12…12, so 1e300 becomes 4 and -3 becomes 0. Band lists are brought to exactly ten, and an
    // application whose bands are as good as flat, like 0.005, is not kept.
    const std::vector<Case> cases{
        {"wrong shapes", Json::array({1}), Json{{"a", 1}}, Json::array({}), {}, zeros, {}},
        {"a string among numbers",
         Json{{"a", 0.5}, {"b", "x"}},
         Json::array({1, "2"}),
         Json{{"a", "x"}},
         {},
         zeros,
         {}},
        {"twelve bands cut to ten, three padded",
         Json{{"a", 0.5}},
         twelve,
         Json{{"a", Json::array({3, 1, 1})}, {"flat", Json::array({0.005})}},
         {{"a", 0.5f}},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {"a"}},
        {"huge values clamped",
         Json{{"a", 1e300}, {"b", -3}},
         Json::array({1e9, -1e9}),
         Json{{"a", Json::array({40})}},
         {{"a", 4.0f}, {"b", 0.0f}},
         {12, -12, 0, 0, 0, 0, 0, 0, 0, 0},
         {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each case, declared before the mixer that uses them so that they
        // outlive it.
        Defaults defaults;
        defaults.set(QString::fromUtf8(SoundSettings::appVolumes), c.volumes);
        defaults.set(QString::fromUtf8(SoundSettings::eq), c.eq);
        defaults.set(QString::fromUtf8(SoundSettings::appEQ), c.appEQ);
        AppVolumeMixer loaded(
            {defaults, *test.audio, *test.routing, *test.applications, *test.scheduler, kOwnPid});
        EXPECT_EQ(loaded.volumes(), c.wantVolumes);
        EXPECT_EQ(loaded.eqGains(), c.wantEQ);
        std::vector<QString> appKeys;
        for (const auto& [key, gains] : loaded.appEQ())
            appKeys.push_back(key);
        EXPECT_EQ(appKeys, c.wantAppEQKeys);
    }

    // Stored "pid:" entries are dropped and the cleaned values written back, once.
    test.defaults.set(QString::fromUtf8(SoundSettings::appVolumes), Json{{"pid:12", 0.2}, {"org.a", 0.5}});
    test.defaults.set(QString::fromUtf8(SoundSettings::appEQ),
                      Json{{"pid:12", Json::array({3})}, {"org.a", Json::array({3})}});
    int writes = 0;
    // Connected after the test's own two writes and before the mixer exists, so only what loading
    // writes is counted: once for the volumes and once for the equalizers.
    QObject::connect(&test.defaults, &Defaults::changed, [&writes] { ++writes; });
    mixer();
    EXPECT_EQ(*test.defaults.object(QString::fromUtf8(SoundSettings::appVolumes)), (Json{{"org.a", 0.5}}));
    EXPECT_EQ(test.defaults.object(QString::fromUtf8(SoundSettings::appEQ))->size(), 1u);
    EXPECT_EQ(writes, 2);
}

// A process id is handed out again by the system, so settings under a "pid:" key must neither
// reach the stored settings nor survive the process.
TEST_F(AppVolumeMixerTest, AProcessRowsSettingsLiveInMemoryForThatProcessOnly) {
    play(20, 900, true);
    mixer().start();
    mixer().setVolume(0.3f, row(QStringLiteral("pid:900")));
    mixer().setEQ(5, 6.0, row(QStringLiteral("pid:900")));
    EXPECT_EQ(row(QStringLiteral("pid:900")).volume, 0.3f);
    EXPECT_TRUE(mixer().hasEQ(row(QStringLiteral("pid:900"))));
    // Both settings have been written but hold nothing: the row's key is filtered out on the way
    // to storage, while the row itself shows 0.3.
    EXPECT_EQ(*test.defaults.object(QString::fromUtf8(SoundSettings::appVolumes)), Json::object());
    EXPECT_EQ(*test.defaults.object(QString::fromUtf8(SoundSettings::appEQ)), Json::object());
    EXPECT_EQ(engineStarts(), 2u) << "tapped by its volume, then again with its equalizer";

    // The process ends; a stranger that gets the same pid starts at full volume with no equalizer.
    test.routing->available.clear();
    // This listing without the stream is how the mixer learns that the process ended, and it drops
    // the settings then. Without it, the next stream of process 900 would look like the same
    // program going on.
    mixer().refreshApps();
    play(21, 900, true);
    mixer().refreshApps();
    EXPECT_EQ(row(QStringLiteral("pid:900")).volume, 1.0f);
    EXPECT_FALSE(mixer().hasEQ(row(QStringLiteral("pid:900"))));
}

TEST_F(AppVolumeMixerTest, VolumesAreClampedStoredOnlyAwayFromOneAndBoostDecidesTheCeiling) {
    play(30, 300, true, QStringLiteral("org.a"));
    mixer().refreshApps();
    // Dereferences the stored object, so call it only once a volume has been set and there is
    // something to read.
    const auto stored = [this] {
        return *test.defaults.object(QString::fromUtf8(SoundSettings::appVolumes));
    };
    struct Case {
        float set;
        bool boost;
        Json stored;
        float shown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases run on one row in this order, so 1.003 also shows that the 0.7 stored before it is
    // removed. Without boost the ceiling is 1, and 2.5 becomes 1 and is not stored; with boost it
    // is 4, and 9 becomes 4. Not-a-number ends as 0, so it never reaches the gain. The expected
    // 0.7f is a float on purpose: as a double, 0.7 is a slightly different number and the
    // comparison is exact.
    for (const Case& c : std::vector<Case>{{0.7f, false, Json{{"org.a", 0.7f}}, 0.7f},
                                           {1.003f, false, Json::object(), 1.0f},
                                           {2.5f, false, Json::object(), 1.0f},
                                           {2.5f, true, Json{{"org.a", 2.5}}, 2.5f},
                                           {9.0f, true, Json{{"org.a", 4.0}}, 4.0f},
                                           {-1.0f, false, Json{{"org.a", 0.0}}, 0.0f},
                                           {nan, false, Json{{"org.a", 0.0}}, 0.0f}}) {
        SCOPED_TRACE(c.set);
        // Has to come before setVolume(), which takes its ceiling from this setting.
        test.defaults.setValue(SoundSettings::boost, c.boost);
        mixer().setVolume(c.set, row(QStringLiteral("org.a")));
        EXPECT_EQ(stored(), c.stored);
        EXPECT_FLOAT_EQ(row(QStringLiteral("org.a")).volume, c.shown);
    }

    // Boost off: only volumes above 1 go.
    play(31, 310, true, QStringLiteral("org.b"));
    mixer().refreshApps();
    test.defaults.setValue(SoundSettings::boost, true);
    mixer().setVolume(3.0f, row(QStringLiteral("org.a")));
    mixer().setVolume(0.7f, row(QStringLiteral("org.b")));
    // Brings 3.0 down to 1, which removes its entry, and leaves 0.7 as it was. The boost setting
    // is still on, so the call does its work regardless of it.
    mixer().clampToNormal();
    EXPECT_EQ(stored(), (Json{{"org.b", 0.7f}}));
    EXPECT_EQ(row(QStringLiteral("org.a")).volume, 1.0f);
}

// Three periods are possible: 2 s while a view watches, 5 s with no view but a setting applied to
// a row, and no timer when neither holds. Watching wins when both are true.
TEST_F(AppVolumeMixerTest, TheRefreshPeriodFollowsWatchTokensAndWhatIsApplied) {
    mixer().start();
    EXPECT_EQ(mixer().timerInterval(), std::nullopt);
    auto panel = mixer().watchers().take();
    EXPECT_EQ(mixer().timerInterval(), 2000ms);
    auto tab = mixer().watchers().take();
    const std::size_t timers = test.scheduler->pendingCount();
    panel.release();
    EXPECT_EQ(mixer().timerInterval(), 2000ms);
    EXPECT_EQ(test.scheduler->pendingCount(), timers) << "an unchanged period keeps its timer";
    // A second release of the same token must not lower the count, or the tab's watch would be
    // lost with it and the timer would stop under an open view.
    panel.release(); // given back already: nothing more
    EXPECT_EQ(mixer().watchers().count(), 1);

    play(40, 400, true, QStringLiteral("org.a"));
    // Exactly one period, so the new stream is listed by the timer and not by a call from the
    // test.
    test.scheduler->advance(2000ms);
    ASSERT_EQ(keys(), QStringList{"org.a"}) << "watched rows refresh on the timer";
    mixer().setVolume(0.5f, row(QStringLiteral("org.a")));
    tab.release();
    EXPECT_EQ(mixer().timerInterval(), 5000ms);
    // Full volume counts as nothing applied, so with no view left the last reason for a timer is
    // gone.
    mixer().setVolume(1.0f, row(QStringLiteral("org.a")));
    EXPECT_EQ(mixer().timerInterval(), std::nullopt);

    // The server's word on its streams refreshes at once; stopping ends listener and timer.
    test.routing->announce({{stream(41, 410, true, QStringLiteral("org.b"))}});
    EXPECT_EQ(keys(), (QStringList{"org.a", "org.b"}));
    mixer().stop();
    test.routing->announce({{stream(42, 420, true, QStringLiteral("org.c"))}});
    // Still org.a and org.b: the announcement after the stop has not added org.c.
    EXPECT_EQ(keys().size(), 2);
}

// Views let go of their watch after the module stopped (the settings page rebuilds later): that must not
// bring the timer, nor the taps, back.
TEST_F(AppVolumeMixerTest, StoppedStaysOffWhateverViewsAndSettersDoAfterwards) {
    // A stored volume gives the mixer something to tap at its start, so the stop has a running
    // engine to end.
    test.defaults.set(QString::fromUtf8(SoundSettings::appVolumes), Json{{"org.a", 0.5}});
    play(40, 400, true, QStringLiteral("org.a"));
    mixer().start();
    auto page = mixer().watchers().take();
    ASSERT_EQ(engineStarts(), 1u);
    mixer().stop();
    EXPECT_TRUE(test.routing->taps.empty());

    page.release();
    EXPECT_EQ(mixer().timerInterval(), std::nullopt);
    // This token takes effect later: no timer now, but it is still held at the next start and
    // accounts for the 2 s period checked at the end.
    auto panel = mixer().watchers().take();
    EXPECT_EQ(mixer().timerInterval(), std::nullopt);
    // Long enough for five periods of 2 s or two of 5 s, so a timer that had survived the stop
    // would have run.
    test.scheduler->advance(10000ms);
    // The setters and the output change still do their part for the settings while stopped, but
    // none of them may start the engine.
    mixer().setVolume(0.3f, row(QStringLiteral("org.a")));
    mixer().setEQ(5, 6.0);
    mixer().outputChanged();
    EXPECT_EQ(engineStarts(), 1u);
    EXPECT_TRUE(test.routing->taps.empty());

    mixer().start();
    EXPECT_EQ(engineStarts(), 2u) << "what was set meanwhile applies at the next start";
    EXPECT_EQ(mixer().timerInterval(), 2000ms);
}

TEST_F(AppVolumeMixerTest, TheEngineRestartsOnlyWhenWhatItTapsOrWhereItPlaysChanges) {
    play(50, 500, true, QStringLiteral("org.a"));
    play(51, 510, true, QStringLiteral("org.b"));
    mixer().start();
    EXPECT_EQ(engineStarts(), 0u) << "nothing to apply";

    mixer().setVolume(0.5f, row(QStringLiteral("org.a")));
    EXPECT_EQ(engineStarts(), 1u);
    // The signature names each tapped row with its stream ids. It is compared to decide whether a
    // start is needed.
    EXPECT_EQ(mixer().engineSignature(), QStringList{"org.a:[50]"});
    mixer().setVolume(0.25f, row(QStringLiteral("org.a")));
    EXPECT_EQ(engineStarts(), 1u) << "a slider only rewrites the gain";
    // Gains are kept by slot, and the only tapped row has slot 0. The value is atomic, so a new
    // gain can be written while the engine runs.
    EXPECT_EQ(mixer().engine().gains()[0].load(), 0.25f);
    mixer().setEQ(5, 6.0, row(QStringLiteral("org.a")));
    EXPECT_EQ(engineStarts(), 2u) << "its equalizer turning on may change what is tapped";
    mixer().setEQ(4, 3.0, row(QStringLiteral("org.a")));
    EXPECT_EQ(engineStarts(), 2u) << "a further band is pushed, not restarted";
    EXPECT_EQ(mixer().engine().currentAppEQ().at(0)[4], 3.0);

    // Another process, 501, but the same application id, so the stream joins org.a and the set of
    // tapped streams grows from 50 to 50 and 52.
    play(52, 501, true, QStringLiteral("org.a")); // a new stream of the row
    mixer().refreshApps();
    EXPECT_EQ(engineStarts(), 3u);
    EXPECT_EQ(mixer().engineSignature(), QStringList{"org.a:[50, 52]"});

    // The master equalizer also has to reach programs without a setting of their own, which needs
    // a tap on everything and therefore a start.
    mixer().setEQ(0, 3.0); // the master equalizer on: everything else through the global tap
    EXPECT_EQ(engineStarts(), 4u);
    EXPECT_EQ(mixer().engineSignature(), (QStringList{"org.a:[50, 52]", "eq"}));
    EXPECT_EQ(test.routing->calls.back(), "start");
    EXPECT_TRUE(std::ranges::any_of(test.routing->taps, [](const auto& t) { return t.second.global; }));

    // The fake does not pass this on, so the test reports it itself. The same streams are tapped
    // as before; only the output they play to differs, and that alone must cause a start.
    test.audio->setDefaults(8, 0); // a new default output
    mixer().outputChanged();
    EXPECT_EQ(engineStarts(), 5u);
    EXPECT_EQ(test.routing->mixerOutputs.begin()->second, QStringLiteral("headset"));

    // All three reasons for the engine have to go: the master equalizer, the row's equalizer and
    // its volume. Bands of 0.005 count as flat, so the row's entry disappears from the settings
    // too.
    mixer().setEQ(std::vector<double>(10, 0.0));
    mixer().setEQ(std::vector<double>(10, 0.005), row(QStringLiteral("org.a")));
    mixer().setVolume(1.0f, row(QStringLiteral("org.a")));
    EXPECT_TRUE(test.routing->mixers.empty()) << "nothing left to apply stops the engine";
    EXPECT_TRUE(mixer().engineSignature().isEmpty());
    EXPECT_EQ(*test.defaults.object(QString::fromUtf8(SoundSettings::appEQ)), Json::object());
}

// Between listings the server's batches of changes are applied as they say, without a listing: streams
// that come, change and go, and a whole new list after a new connection.
TEST_F(AppVolumeMixerTest, TheServersChangesUpdateTheRowsWithoutAListing) {
    test.defaults.set(QString::fromUtf8(SoundSettings::appVolumes), Json{{"org.a", 0.5}});
    // Set before start(), so the first listing stays open and the next announcement arrives ahead
    // of it.
    test.routing->holdReads = true;
    mixer().start();
    test.routing->announce({{stream(49, 490, true, QStringLiteral("org.early"))}});
    EXPECT_TRUE(mixer().apps().empty()) << "changes before the first listing show only part of it";
    play(50, 500, true, QStringLiteral("org.a"));
    // The answer holds only org.a, yet org.early shows as well: the change that came before the
    // listing was kept and is merged into it.
    test.routing->answerReads();
    ASSERT_EQ(keys(), (QStringList{"org.a", "org.early"}));
    EXPECT_EQ(mixer().engineSignature(), QStringList{"org.a:[50]"});

    // The first list holds streams that are new or changed, the second the ids of streams that are
    // gone, and the flag after them marks a complete list.
    test.routing->announce(
        {{stream(51, 510, true, QStringLiteral("org.b")), stream(52, 501, true, QStringLiteral("org.a"))}});
    EXPECT_EQ(keys(), (QStringList{"org.a", "org.b", "org.early"}));
    EXPECT_EQ(mixer().engineSignature(), QStringList{"org.a:[50, 52]"}) << "a tapped row's new stream";
    // Both rows go for different reasons: org.b has stopped playing and has no volume of its own
    // to keep it listed, and stream 49 has ended.
    test.routing->announce({{stream(51, 510, false, QStringLiteral("org.b"))}, {49}});
    EXPECT_EQ(keys(), QStringList{"org.a"}) << "paused without a volume, and gone";
    const auto pidRow = stream(60, 600, true);
    test.routing->announce({{pidRow}});
    mixer().setVolume(0.3f, row(QStringLiteral("pid:600")));
    test.routing->announce({{}, {60}});
    EXPECT_FALSE(mixer().volumes().contains(QStringLiteral("pid:600"))) << "its settings end with it";
    // Listings are still being held, so one asked for by any of these changes would be waiting
    // here.
    EXPECT_EQ(test.routing->heldReads(), 0u) << "no change asked for a listing";

    test.routing->announce({{stream(70, 700, true, QStringLiteral("org.c"))}, {}, true});
    EXPECT_EQ(keys(), QStringList{"org.c"}) << "a whole list replaces what was known";
    // The stored 0.5 for org.a is still there, but no stream is left to apply it to.
    EXPECT_TRUE(test.routing->mixers.empty()) << "the tapped row went with the old list";
}

// A volume set elsewhere comes as a stream that changed but looks as before: the rows and the engine stay
// as they are, while the work on the engine is still on its way too.
TEST_F(AppVolumeMixerTest, AChangeNoRowShowsLeavesRowsAndEngineBe) {
    test.defaults.set(QString::fromUtf8(SoundSettings::appVolumes), Json{{"org.a", 0.5}});
    play(50, 500, true, QStringLiteral("org.a"));
    play(51, 510, true, QStringLiteral("org.b"));
    // The engine's start stays queued, so the changes below arrive before its outcome is known,
    // when a second start could easily be asked for by mistake.
    test.routing->holdWork = true;
    mixer().start();
    ASSERT_EQ(test.routing->heldWork(), 1u) << "the engine's start";
    int shown = 0;
    // Connected after the start, so the rows' first appearance is not counted.
    QObject::connect(&mixer(), &AppVolumeMixer::appsChanged, [&shown] { ++shown; });

    test.routing->announce({{stream(50, 500, true, QStringLiteral("org.a"))}});
    EXPECT_EQ(test.routing->heldWork(), 1u) << "nothing more for the engine";
    test.routing->announce({{stream(51, 510, false, QStringLiteral("org.b"))}});
    // One signal for two announcements: the unchanged stream caused none, the paused one caused
    // this.
    EXPECT_EQ(shown, 1) << "a pause still shows";
    EXPECT_EQ(keys(), QStringList{"org.a"});
    test.routing->runHeldWork();
    EXPECT_EQ(mixer().engineSignature(), QStringList{"org.a:[50]"});
}

// The stream list comes when the server answers: nothing waits for it, reads asked for meanwhile run once
// after it, and an answer that finds the mixer stopped changes nothing.
TEST_F(AppVolumeMixerTest, StreamListsArriveWhenTheServerAnswersAndNeverAfterAStop) {
    test.defaults.set(QString::fromUtf8(SoundSettings::appVolumes), Json{{"org.a", 0.5}});
    play(50, 500, true, QStringLiteral("org.a"));
    test.routing->holdReads = true;
    mixer().start();
    EXPECT_TRUE(mixer().apps().empty());
    // A volume is stored, but until the list arrives no stream is known that could be tapped.
    EXPECT_EQ(engineStarts(), 0u);
    mixer().refreshApps();
    mixer().outputChanged();
    EXPECT_EQ(test.routing->heldReads(), 1u) << "one read at a time";
    test.routing->answerReads();
    EXPECT_EQ(keys(), QStringList{"org.a"});
    EXPECT_EQ(engineStarts(), 1u);
    // Two requests came in while the first listing was open, and a single further listing serves
    // both; the wish for a rebuilt engine must not get lost when they are joined.
    ASSERT_EQ(test.routing->heldReads(), 1u) << "the reads asked for meanwhile, as one";
    test.routing->answerReads();
    // The streams are the same as before, so a comparison of signatures alone would have skipped
    // this start.
    EXPECT_EQ(engineStarts(), 2u) << "the output change asked for a rebuilt engine";

    // The listing is asked for first and stopped after, so its answer meets a mixer that is no
    // longer running and must not bring the engine back.
    mixer().refreshApps();
    mixer().stop();
    test.routing->answerReads();
    EXPECT_EQ(engineStarts(), 2u);
    EXPECT_TRUE(test.routing->mixers.empty());
}

TEST_F(AppVolumeMixerTest, EngineErrorsAreShownAndKeptUntilAStartSucceeds) {
    // Any status but 0 makes the engine's start fail. The start() below shows no error yet, as
    // nothing has to be applied until the volume is set.
    test.routing->mixerStatus = 3;
    play(60, 600, true, QStringLiteral("org.a"));
    mixer().start();
    mixer().setVolume(0.5f, row(QStringLiteral("org.a")));
    ASSERT_TRUE(mixer().lastError());
    // One entry, so the failure was reported once, with the English text the fixture's language
    // setting provides.
    EXPECT_EQ(errors, QStringList{"Per-app volume: " + *mixer().lastError()});

    test.routing->mixerStatus = 0;
    mixer().refreshApps(); // the signature was never recorded: it tries again
    EXPECT_EQ(mixer().lastError(), std::nullopt);

    // More rows than the engine takes: its error, and nothing breaks.
    test.defaults.setValue(SoundSettings::boost, false);
    // Seventy further applications, each with its own id and so its own row; with org.a that makes
    // the 71 checked at the end.
    for (std::uint32_t i = 0; i < 70; ++i)
        play(1000 + i, int(1000 + i), true, QStringLiteral("org.many%1").arg(i));
    mixer().refreshApps();
    // Loops over a copy, because each setVolume() changes the mixer's own rows and could pull them
    // away from under the loop.
    for (const AudioApp& each : std::vector<AudioApp>(mixer().apps()))
        mixer().setVolume(0.5f, each);
    EXPECT_TRUE(mixer().lastError());
    EXPECT_EQ(mixer().apps().size(), 71u);
}

TEST_F(AppVolumeMixerTest, SampleModeKeepsRowsSetFromOutside) {
    // In this mode the rows belong to the caller: the start, a real stream and a watching view all
    // leave them alone, and no timer runs that could replace them.
    mixer().setSampleMode(true);
    mixer().setApps(
        {{QStringLiteral("/Applications/Spotify.app"), 0, QStringLiteral("Spotify"), {}, {}, true, 0.4f}});
    play(70, 700, true, QStringLiteral("org.a"));
    mixer().start();
    auto token = mixer().watchers().take();
    EXPECT_EQ(keys(), QStringList{"/Applications/Spotify.app"});
    EXPECT_EQ(mixer().timerInterval(), std::nullopt);
}

// Starting the engine waits on the sound server, so it is handed over and its outcome comes back later:
// nothing waits for it, what changes meanwhile goes after it and is not lost to it, and the same start
// asked again meanwhile is not made twice.
TEST_F(AppVolumeMixerTest, AnEngineStartIsHandedOverAndWhatChangesMeanwhileLandsAfterIt) {
    play(80, 800, true, QStringLiteral("org.a"));
    mixer().start();
    test.routing->holdWork = true;
    mixer().setVolume(0.5f, row(QStringLiteral("org.a")));
    // The start is only queued. The signature stays empty too, because it is recorded when the
    // start's outcome comes back and not when it is asked for.
    EXPECT_EQ(engineStarts(), 0u);
    EXPECT_TRUE(mixer().engineSignature().isEmpty());

    mixer().setEQ(0, 3.0, row(QStringLiteral("org.a")));    // turned on: the engine starts again
    mixer().setEQ(0, 4.0, row(QStringLiteral("org.a")));    // pushed, as that start is taken for made
    mixer().setVolume(0.25f, row(QStringLiteral("org.a"))); // the slider still moving
    mixer().refreshApps();
    test.routing->runHeldWork();
    // Setting 0.5 queues the first start and the equalizer's 3.0 the second. The 4.0 and the 0.25
    // are pushed after them, and the refresh finds the same streams already on their way.
    EXPECT_EQ(engineStarts(), 2u) << "the start, then the one its equalizer asked for; never a third";
    EXPECT_EQ(mixer().engineSignature(), QStringList{"org.a:[80]"});
    EXPECT_EQ(mixer().engine().gains()[0].load(), 0.25f) << "the last volume, not the start's";
    EXPECT_EQ(mixer().engine().currentAppEQ().at(0)[0], 4.0);
    EXPECT_EQ(mixer().lastError(), std::nullopt);

    // With nothing on its way, a slider's gain is written at once.
    mixer().setVolume(0.75f, row(QStringLiteral("org.a")));
    // Work is still being held, so an empty queue shows that the gain went straight to the engine
    // and not through the hand-over.
    EXPECT_EQ(test.routing->heldWork(), 0u);
    EXPECT_EQ(mixer().engine().gains()[0].load(), 0.75f);
}

// An outcome that a later stop or start overtook is dropped: no error shown for a start nobody wants any
// more, and the stop, handed over after it, leaves nothing tapped.
TEST_F(AppVolumeMixerTest, AStartOvertakenByAStopShowsNothingAndLeavesNothingTapped) {
    test.routing->mixerStatus = 3;
    play(81, 810, true, QStringLiteral("org.a"));
    mixer().start();
    test.routing->holdWork = true;
    // Queues a start that is bound to fail; the stop after it is queued behind, so both still run,
    // in that order, when the work is released.
    mixer().setVolume(0.5f, row(QStringLiteral("org.a")));
    mixer().stop();
    test.routing->runHeldWork();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(mixer().lastError(), std::nullopt);
    EXPECT_TRUE(test.routing->taps.empty());

    // Asked again and overtaken by a start, only the last start's outcome counts.
    test.routing->mixerStatus = 0;
    // Work is still held and the 0.5 is still set, so this queues a start for org.a, and the
    // master equalizer right after it queues another that replaces it.
    mixer().start();
    mixer().setEQ(0, 3.0);
    EXPECT_TRUE(mixer().engineSignature().isEmpty());
    test.routing->runHeldWork();
    EXPECT_TRUE(errors.isEmpty());
    // The signature is the second start's, with "eq" in it; the first start's outcome must not
    // overwrite it or be taken for the final one.
    EXPECT_EQ(mixer().engineSignature(), (QStringList{"org.a:[81]", "eq"}));
}

// Destroyed (the program quits) with its engine running and a start still on its way, the mixer waits for
// neither; the engine stops after that start, where it ran, and every stream goes back.
TEST_F(AppVolumeMixerTest, DestroyedItStopsTheEngineAfterTheWorkOnItsWay) {
    play(82, 820, true, QStringLiteral("org.a"));
    play(83, 830, true, QStringLiteral("org.b"));
    mixer().start();
    mixer().setVolume(0.5f, row(QStringLiteral("org.a")));
    // Only org.a is tapped so far; the next volume adds org.b, and that start is held.
    ASSERT_EQ(test.routing->taps.size(), 1u);
    test.routing->holdWork = true;
    mixer().setVolume(0.5f, row(QStringLiteral("org.b")));
    mixer_.reset();
    // The held start and the stop that the destructor put behind it.
    EXPECT_EQ(test.routing->heldWork(), 2u);
    // The mixer no longer exists when this work runs, so whatever the work uses has to be kept
    // alive by the work itself and not by the mixer.
    test.routing->runHeldWork();
    EXPECT_EQ(engineStarts(), 2u);
    EXPECT_TRUE(test.routing->taps.empty());
    EXPECT_TRUE(test.routing->mixers.empty());
    EXPECT_FALSE(test.routing->cycle);
}
