// Drawing the open notch off screen, one frame at a time, as an animation frame or a hover redraws it:
// the panel with the media tab (nothing playing), a tab still waiting for its module, the empty state,
// and a permission card as the tab's content.
//   BM_OpenPanelFrame/<case>   median and 99th percentile per frame ("median_ms", "p99_ms")
// Goal against a 60 Hz frame (16.7 ms): median at most 4 ms, 99th percentile at most 8 ms.

#include "Features/Media/MediaBridge.h"
#include "Features/Media/MediaTab.h"
#include "Features/Media/TrackProgress.h"
#include "Features/Notch/Agents/PermissionCard.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchOpenPanel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchView.h"
#include "Platform/Clock.h"
#include "Platform/FloatingPanels.h"
#include "Platform/Scheduler.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace kuvo;

namespace {

struct BenchClock : Clock {
    std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point monotonicNow() const override {
        return std::chrono::steady_clock::now();
    }
};

// Nothing is scheduled while frames are drawn.
struct BenchScheduler : Scheduler {
    ScheduledHandle after(std::chrono::milliseconds, std::function<void()>) override { return {}; }
    ScheduledHandle every(std::chrono::milliseconds, std::function<void()>) override { return {}; }
};

struct BenchPanels : FloatingPanels {
    void setLevel(std::uintptr_t, int) override {}
    void release(std::uintptr_t) override {}
    void setShape(std::uintptr_t, const QRegion&, bool) override {}
    void flush() override {}
};

enum class Case { media, placeholder, emptyState, card };

void BM_OpenPanelFrame(benchmark::State& state) {
    const auto which = static_cast<Case>(state.range(0));
    BenchClock clock;
    BenchScheduler scheduler;
    BenchPanels floating;
    MediaBridge media(nullptr, scheduler, clock);
    PermissionLayoutCache cache(QStringLiteral("/home/ana"));
    AgentPermission request;
    request.id = QStringLiteral("r1");
    request.tool = QStringLiteral("Bash");
    request.cwd = QStringLiteral("/home/ana/shop");
    request.detail = QStringLiteral("{}\nls -la");
    request.verified = true;
    NotchModel model(false, QSizeF(249.6, 30), QSizeF(673.6, 196));
    NotchPanel panel(model, clock, floating, 1080, true);
    panel.setFrame(QRectF(587.2, 848, 745.6, 232));
    NotchViewSources sources;
    sources.tabs.push_back({QStringLiteral("media"), [&](QWidget* parent) -> QWidget* {
                                return new MediaTab(media, clock, scheduler, parent);
                            }});
    // The card stands in for a tab's content, as the agents tab shows it.
    sources.tabs.push_back({QStringLiteral("timer"), [&](QWidget* parent) -> QWidget* {
                                auto* card = new PermissionCard(clock, cache, parent);
                                card->setRequest(request, 1);
                                return card;
                            }});
    panel.view().host(std::move(sources));
    const NotchTab tabs[] = {NotchTab::media, NotchTab::calendar, NotchTab::agents, NotchTab::timer};
    panel.view().animate(std::nullopt, [&] {
        model.setBlackVisible(true);
        model.setExpanded(true);
        model.setShowContent(true);
        model.setTab(tabs[static_cast<int>(which)]);
    });
    QImage frame(panel.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> millis;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame.fill(Qt::transparent);
        panel.view().render(&frame);
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["p99_ms"] = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
}

} // namespace

BENCHMARK(BM_OpenPanelFrame)->DenseRange(0, 3)->Iterations(600)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
