// The agents tab's composition from the monitor's sessions and pending requests.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeWindows.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/Agents/AgentTestHome.h"
#include "Features/Notch/Agents/AgentsTab.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Features/Notch/Agents/PermissionCard.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using State = AgentSession::State;

struct AgentsTabFixture : ::testing::Test {
    AgentTestHome home;
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    Defaults defaults;
    FakeWindows windows;
    AgentMonitor monitor{scheduler, clock, defaults, windows};
    int collapses = 0;
    std::vector<QString> order; // what happened, in order
    bool mascot = false;
    std::unique_ptr<AgentsTab> tab;

    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        monitor.verify = [](const AgentPermission&, std::function<void(AgentAnswerChannel::Probe)> done) {
            done(AgentAnswerChannel::Probe::verified);
        };
        monitor.deliver = [](const AgentAnswer&, const AgentPermission&, std::function<void(bool)> done) {
            done(true);
        };
        monitor.isProcessAlive = [](int32_t) { return true; };
        // The hook's shell (400) runs in a terminal (300).
        monitor.parentOf = [](int32_t pid) { return pid == 400 ? 300 : 0; };
        monitor.activateApp = [this](int32_t) {
            order.push_back(QStringLiteral("reveal"));
            return true;
        };
        tab = std::make_unique<AgentsTab>(
            monitor, clock,
            [this] {
                ++collapses;
                order.push_back(QStringLiteral("collapse"));
            },
            [this] { return mascot; });
        tab->resize(637, 146);
        tab->show();
    }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    AgentEvent event(const std::string& kind, const std::string& session) {
        AgentEvent e;
        e.id = AgentPaths::newUUID();
        e.kind = kind;
        e.session = session;
        e.cwd = "/work/" + session;
        e.pid = 500;
        e.ancestors = {400};
        e.time = std::chrono::duration<double>(clock.now().time_since_epoch()).count();
        return e;
    }
    void sessions(int count) {
        for (int i = 0; i < count; ++i)
            monitor.apply(event("SessionStart", "s" + std::to_string(i)), std::nullopt);
    }
    void request(const std::string& session) {
        AgentEvent e = event("PermissionRequest", session);
        e.tool = "Bash";
        e.detail = "{}\nls -la";
        monitor.apply(e, std::nullopt);
    }
    void picture(const QString& name) {
        QImage image(tab->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        tab->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name);
    }
};

TEST_F(AgentsTabFixture, ComposesTheCardTheRowsAndTheEmptyState) {
    EXPECT_TRUE(tab->showsEmptyState());
    picture(QStringLiteral("agents-empty.png"));

    sessions(6);
    EXPECT_FALSE(tab->showsEmptyState());
    EXPECT_EQ(tab->rows().size(), 4u) << "six sessions: four rows";

    request("s0");
    request("s1");
    ASSERT_TRUE(tab->card()->isVisible());
    EXPECT_EQ(tab->rows().size(), 1u) << "under a card: one row";
    picture(QStringLiteral("agents-card.png"));

    // Expanding hides the rows; answering brings the next card in collapsed and the rows back.
    tab->card()->onExpand(true);
    EXPECT_TRUE(tab->rows().empty());
    const QString first = tab->card()->request().id;
    monitor.answer(monitor.pending().front(), AgentDecision::deny);
    ASSERT_TRUE(tab->card()->isVisible());
    EXPECT_NE(tab->card()->request().id, first);
    EXPECT_FALSE(tab->card()->isExpanded());
    EXPECT_EQ(tab->rows().size(), 1u);
}

TEST_F(AgentsTabFixture, ARefusedRequestOfAnotherCopySaysWhyAboveTheRows) {
    sessions(1);
    monitor.verify = [](const AgentPermission&, std::function<void(AgentAnswerChannel::ProbeResult)> done) {
        done({AgentAnswerChannel::Probe::untrusted, "/opt/kuvo-old/bin/VezaZezudod"});
    };
    request("s0");
    // The card that came in with the request goes again once the check refuses it.
    EXPECT_TRUE(tab->card()->isHidden() || tab->card()->isLeaving());
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->card()->isHidden(); }, 5000));
    ASSERT_TRUE(tab->showsBanner());
    EXPECT_EQ(tab->bannerText(), QStringLiteral("A request came from another copy of Kuvo Control "
                                                "(/opt/kuvo-old/bin/VezaZezudod); connect from this copy to "
                                                "answer it here."));
    ASSERT_EQ(tab->rows().size(), 1u);
    EXPECT_GE(tab->rows()[0].rect.top(), tab->bannerHeight());
    picture(QStringLiteral("agents-other-copy.png"));
}

TEST_F(AgentsTabFixture, HooksThatCannotReachTheProgramAreSaidAboveTheRows) {
    ASSERT_FALSE(AgentPaths::ensureDirectories());
    ASSERT_EQ(QDir().mkpath(QString::fromStdString(AgentPaths::heartbeat())), true);
    monitor.executablePath = "/opt/kuvo-test/VezaZezudod";
    monitor.fallbackSockets = home.path() + "/fallback"; // the shared one belongs to other tests' hooks
    monitor.connect();
    QSignalSpy changed(&monitor, &AgentMonitor::connectionChanged);
    while (monitor.isEditing())
        ASSERT_TRUE(changed.wait(5000));
    ASSERT_TRUE(monitor.isRunning());
    sessions(1);
    ASSERT_TRUE(tab->showsBanner());
    EXPECT_EQ(tab->bannerText(), QStringLiteral("Claude Code's requests can't reach Kuvo Control: "
                                                "~/.local/share/Kuvo/Control/Agents/app-alive can't be "
                                                "written."));
    ASSERT_EQ(tab->rows().size(), 1u);
    EXPECT_GE(tab->rows()[0].rect.top(), tab->bannerHeight());
    picture(QStringLiteral("agents-heartbeat-fails.png"));
}

TEST_F(AgentsTabFixture, StateTextsAndDots) {
    struct Case {
        State state;
        const char* text;
        bool pulses;
    };
    for (const Case c : {Case{State::idle, "waiting for a message", false},
                         Case{State::thinking, "thinking…", true}, Case{State::working, "working…", true},
                         Case{State::waiting, "waiting for you", false}, Case{State::done, "done", false}}) {
        EXPECT_EQ(AgentsTab::stateText(c.state), QString::fromUtf8(c.text));
        EXPECT_EQ(AgentsTab::pulses(c.state), c.pulses) << c.text;
    }
    EXPECT_EQ(AgentsTab::stateColor(State::waiting), QColor(255, 159, 10));
}

TEST_F(AgentsTabFixture, AClickOnARowClosesThePanelBeforeGoingToTheSession) {
    sessions(1);
    ASSERT_EQ(tab->rows().size(), 1u);
    const QPointF at = tab->rows().front().rect.center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, tab->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(tab.get(), &release);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("collapse"), QStringLiteral("reveal")}));
}

} // namespace
} // namespace kuvo
