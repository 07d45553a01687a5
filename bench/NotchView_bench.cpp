// Drawing the open notch off screen, one frame at a time, as an animation frame or a hover redraws it: the
// panel on each tab this build fills, with the sample content the picture run shows (a playing track, the
// tray's three files, three events, a mixer with three programs, performance histories, the agents tab
// with a waiting permission card), the headphones card, a tab still waiting for its view, and the empty
// state.
//   BM_OpenPanelFrame/<case>   median and 99th percentile per frame ("median_ms", "p99_ms"), and of the
//                              process's CPU time per frame ("cpu_median_ms", "cpu_p99_ms")
// Goal against a 60 Hz frame (16.7 ms): median at most 4 ms, 99th percentile at most 8 ms.
//
// KUVO_BENCH_PICTURES=DIR saves each case's first measured frame as DIR/notch-<case>.png.
//
// The platform's services are the tests' fakes, and the process runs in a temporary home: nothing of the
// user's (settings, the agent tool's file, the agents' folders) is read or written.

#include "App/NotchSnapshots.h"
#include "App/Snapshots.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/KeepAwake/BatteryState.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Media/MediaBridge.h"
#include "Features/Media/MediaTab.h"
#include "Features/Media/TrackProgress.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/Agenda/CalendarTab.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/Agents/AgentsTab.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Features/Notch/HeadphonesCard.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchOpenPanel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchView.h"
#include "Features/Notch/Tray/AirDropPresenter.h"
#include "Features/Notch/Tray/ShelfStore.h"
#include "Features/Notch/Tray/TrayRouting.h"
#include "Features/Performance/PerformanceTab.h"
#include "Features/Performance/SystemFiles.h"
#include "Features/Performance/SystemProbes.h"
#include "Features/Performance/SystemStats.h"
#include "Features/Performance/TemperatureSensors.h"
#include "Features/Performance/TopProcesses.h"
#include "Features/Sound/SoundFeature.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <time.h>
#include <vector>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

enum class Case { media, tray, calendar, sound, performance, agents, headphones, placeholder, emptyState };

struct NamedCase {
    const char* name;
    Case which;
};

constexpr NamedCase kCases[] = {
    {"media", Case::media},
    {"tray", Case::tray},
    {"calendar", Case::calendar},
    {"sound", Case::sound},
    {"performance", Case::performance},
    {"agents", Case::agents},
    {"headphones", Case::headphones},
    // The timer tab has no view in this benchmark: its symbol and title stand in.
    {"placeholder", Case::placeholder},
    {"emptyState", Case::emptyState},
};

std::optional<NotchTab> caseTab(Case which) {
    switch (which) {
    case Case::media:
    case Case::headphones:
        return NotchTab::media;
    case Case::tray:
        return NotchTab::tray;
    case Case::calendar:
        return NotchTab::calendar;
    case Case::sound:
        return NotchTab::sound;
    case Case::performance:
        return NotchTab::performance;
    case Case::agents:
        return NotchTab::agents;
    case Case::placeholder:
        return NotchTab::timer;
    case Case::emptyState:
        return std::nullopt;
    }
    return std::nullopt;
}

// Sixty samples of a wave with a slower ripple on it, never below zero.
SystemStats::History benchWave(double period, double amplitude, double base) {
    SystemStats::History values;
    for (std::size_t i = 0; i < SystemStats::historyLength; ++i)
        values.push_back(std::max(0.0, base +
                                           amplitude * std::sin(2 * std::numbers::pi * double(i) / period) +
                                           0.35 * amplitude * std::sin(double(i) / 3.1)));
    return values;
}

// Runs the event loop until `done` holds, at most `bound`.
void benchWaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// Everything one open notch draws from, as the running program has it, filled with the picture run's
// samples. Views read the fake clock, so every spring and entrance settles once the clock moves on.
struct OpenNotch {
    TestPlatform test;
    FakeClock& clock = *test.clock;
    QTemporaryDir files;
    QString sampleFolder;

    KeepAwakeFeature keepAwake{test.context};
    BatteryMonitor battery{*test.platform.powerSources};
    MediaBridge media{nullptr, *test.platform.scheduler, clock};
    CalendarBridge calendar;
    Defaults shelfDefaults;
    ShelfStore shelf{shelfDefaults, [](const QString&) { return true; }, shelfDefaults, clock.now()};
    AirDropPresenter airDrop{false};
    TrayContext tray{shelf, airDrop, *test.platform.workspace, clock, {}, {}};
    SoundFeature sound{test.context};
    SystemFiles system;
    SystemProbes probes{system, nullptr, QDir::homePath().toStdString()};
    TemperatureSensors temperatures{system};
    TopProcesses processes{system};
    SystemStats stats{{probes, temperatures, processes, clock, *test.platform.scheduler}};
    AgentMonitor agents{*test.platform.scheduler, clock, test.defaults, *test.platform.windows};

    NotchModel model{false, QSizeF(249.6, 30), QSizeF(673.6, 196)};
    NotchPanel panel{model, clock, *test.platform.floatingPanels, 1080, true};

    OpenNotch() {
        battery.setSampleMode(true);
        battery.setState(BatteryState{true, 84, false, false});

        media.setSampleMode();
        media.setNowPlaying(NotchSnapshots::sampleTrack());
        media.setArtwork(NotchSnapshots::sampleArtwork());

        calendar.enterSampleMode();
        calendar.setLink(AgendaLink::ready);
        calendar.clock = [this] { return QDateTime::fromSecsSinceEpoch(secondsNow()); };
        calendar.setEvents(NotchSnapshots::sampleEvents(calendar.clock()));

        shelf.add(Snapshots::sampleFiles(files.path(), &sampleFolder), clock.now());

        test.audio->add({{1, QStringLiteral("Built-in Audio Analog Stereo"), true, false},
                         QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo")});
        test.audio->add({{2, QStringLiteral("USB Headset"), true, true}, QStringLiteral("usb-headset")});
        test.audio->add({{3, QStringLiteral("Built-in Microphone"), false, true},
                         QStringLiteral("alsa_input.pci-0000_00_1f.3.analog-stereo")});
        test.audio->setDefaults(1u, 3u);
        sound.prepareSample();
        sound.mixer().setApps(SoundFeature::sampleApps());

        stats.setSampleMode(true);
        stats.setSampleHistories(benchWave(17, 12, 14), benchWave(11, 18, 22), benchWave(23, 0.5, 11.2),
                                 benchWave(9, 160, 180), benchWave(13, 30, 40));

        // Connected as the program beside this benchmark would be, in the temporary home, so the agents tab
        // has its button; then two sessions, the second one waiting for an answer to "ls -la".
        agents.executablePath =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../VezaZezudod"))
                .toStdString();
        agents.connect();
        benchWaitUntil([this] { return agents.isConnected() && !agents.isEditing(); }, 5s);
        agents.verify = [](const AgentPermission&, std::function<void(AgentAnswerChannel::Probe)> done) {
            done(AgentAnswerChannel::Probe::verified);
        };
        agents.isProcessAlive = [](int32_t) { return true; };
        agents.apply(agentEvent("PreToolUse", "s1", "site"), std::nullopt);
        agents.apply(agentEvent("PermissionRequest", "s2", "shop"), std::nullopt);

        panel.setFrame(QRectF(587.2, 848, 745.6, 232));
        NotchViewSources sources;
        sources.keepAwake = &keepAwake;
        sources.battery = &battery;
        sources.agents = &agents;
        sources.sound = &sound;
        sources.showSettings = [] {};
        sources.tabs.push_back({NotchTabs::rawValue(NotchTab::media), [this](QWidget* parent) -> QWidget* {
                                    return new MediaTab(media, clock, *test.platform.scheduler, parent);
                                }});
        sources.tabs.push_back({NotchTabs::rawValue(NotchTab::calendar), [this](QWidget* parent) -> QWidget* {
                                    return new CalendarTab(calendar, calendar.clock, parent);
                                }});
        sources.tabs.push_back(TrayRouting::tab(model, tray));
        for (NotchTabContent& tab : sound.notchTabs())
            sources.tabs.push_back(std::move(tab));
        sources.tabs.push_back(
            {NotchTabs::rawValue(NotchTab::performance),
             [this](QWidget* parent) -> QWidget* { return new PerformanceTab(stats, parent); }});
        sources.tabs.push_back({NotchTabs::rawValue(NotchTab::agents), [this](QWidget* parent) -> QWidget* {
                                    return new AgentsTab(
                                        agents, clock, [] {}, [] { return true; }, parent);
                                }});
        panel.view().host(std::move(sources));
        // Shown as the program shows it, but on no screen.
        panel.setAttribute(Qt::WA_DontShowOnScreen);
        panel.orderFront();
    }
    ~OpenNotch() {
        if (!sampleFolder.isEmpty()) QDir(sampleFolder).removeRecursively();
    }

    qint64 secondsNow() const {
        return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
    }

    // In a project folder under the home.
    AgentEvent agentEvent(const char* kind, const char* session, const char* project) const {
        AgentEvent event;
        event.id = AgentPaths::newUUID();
        event.kind = kind;
        event.session = session;
        event.cwd = QDir::home().filePath(QLatin1String(project)).toStdString();
        event.pid = 500;
        event.ancestors = {400};
        event.time = double(secondsNow());
        if (event.kind == "PermissionRequest" || event.kind == "PreToolUse") {
            event.tool = "Bash";
            event.detail = "{}\nls -la";
        }
        return event;
    }

    void open(Case which) {
        panel.view().animate(std::nullopt, [&] {
            model.setBlackVisible(true);
            model.setExpanded(true);
            model.setShowContent(true);
            if (const auto tab = caseTab(which)) {
                model.setTab(*tab);
            } else {
                model.setEnabledTabs({});
            }
            if (which == Case::headphones) model.setDeviceCard(NotchSnapshots::sampleHeadphones());
        });
        // The springs end on the fake clock; the card counts its own time, and Qt's animations and laid
        // out views want the event loop, as on screen before a hover redraws the panel.
        clock.advance(5s);
        if (HeadphonesCard* card = panel.view().openPanel()->headphonesCard()) card->settle();
        QEventLoop loop;
        QTimer::singleShot(600ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// The process's CPU time, the raster engine's helper threads included.
double benchProcessMillis() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void benchPercentiles(benchmark::State& state, std::vector<double>& millis, const char* prefix) {
    std::sort(millis.begin(), millis.end());
    state.counters[std::string(prefix) + "median_ms"] = millis[millis.size() / 2];
    state.counters[std::string(prefix) + "p99_ms"] =
        millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
}

void BM_OpenPanelFrame(benchmark::State& state, Case which, const char* name) {
    OpenNotch notch;
    notch.open(which);
    NotchView& view = notch.panel.view();
    QImage frame(notch.panel.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> wall;
    std::vector<double> cpu;
    wall.reserve(std::size_t(state.max_iterations));
    cpu.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = benchProcessMillis();
        frame.fill(Qt::transparent);
        view.render(&frame);
        cpu.push_back(benchProcessMillis() - cpuStart);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (wall.size() == 1)
            if (const QString folder = qEnvironmentVariable("KUVO_BENCH_PICTURES"); !folder.isEmpty()) {
                QDir().mkpath(folder);
                frame.save(QDir(folder).filePath(QStringLiteral("notch-%1.png").arg(QLatin1String(name))));
            }
    }
    // On a busy machine the wall time also holds the waits for the raster engine's helper threads; the CPU
    // time beside it is the work itself.
    benchPercentiles(state, wall, "");
    benchPercentiles(state, cpu, "cpu_");
}

// HOME and the XDG folders point into `home` for the whole run.
void benchUseHome(const QTemporaryDir& home) {
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir home;
    if (!home.isValid()) return 1;
    benchUseHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const NamedCase& c : kCases)
        benchmark::RegisterBenchmark((std::string("BM_OpenPanelFrame/") + c.name).c_str(), BM_OpenPanelFrame,
                                     c.which, c.name)
            ->Iterations(600)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
