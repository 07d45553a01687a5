/*
 * Exercises the timer tab as a user would, by clicking its buttons and reading the texts and
 * pixels it shows. The fixture connects one timer to one lazily built view: clicks change the
 * timer, simulated time moves it on, and the view switches between a chooser and a countdown.
 * Widgets are replaced on such a switch, so they are looked up again through the fixture's helpers
 * and not kept across a step. Pictures of the states are also saved below the build folder.
 */
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Features/Notch/HoverCircleButton.h"
#include "Features/Notch/HoverState.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Features/Notch/Timer/TimerControls.h"
#include "Features/Notch/Timer/TimerTab.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct TimerTabFixture : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Builds the view on first use. Each call also delivers pending deferred deletions, so a later
    // findChildren does not return buttons of the state just left; tests should therefore go
    // through this and not through the view pointer.
    TimerTab& tab() {
        if (!view) {
            view = std::make_unique<TimerTab>(timer, hover);
            view->resize(560, 150);
            view->show();
        }
        // Old views go later, as they would between two frames.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return *view;
    }
    QStringList pills() {
        QStringList result;
        // The loop's range calls tab() before its body runs, so view is set by the time it is used
        // below. Visibility is asked relative to the view, which leaves out hidden children
        // whatever the window's own state.
        for (const TimerPillButton* pill : tab().findChildren<TimerPillButton*>())
            if (pill->isVisibleTo(view.get())) result << pill->text();
        return result;
    }
    QStringList labels() {
        QStringList result;
        for (const QLabel* label : tab().findChildren<QLabel*>())
            if (label->isVisibleTo(view.get())) result << label->text();
        return result;
    }
    QList<HoverCircleButton*> circles() { return tab().findChildren<HoverCircleButton*>(); }
    void press(QWidget* button) {
        // The click lands in the middle of the button, given in the button's own coordinates.
        QTest::mouseClick(button, Qt::LeftButton, {}, QRect(QPoint(0, 0), button->size()).center());
    }
    QImage picture(const QString& name) {
        // Twice the pixels with a device pixel ratio of 2, so a point (x, y) in the view is found
        // at (2x, 2y) in the image.
        QImage image(tab().size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::black);
        QPainter painter(&image);
        // Only the children are drawn, without the window background, so the black filled in above
        // stays behind them.
        tab().render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        painter.end();
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
        QDir().mkpath(folder);
        image.save(folder + QStringLiteral("/timer-") + name + QStringLiteral(".png"));
        return image;
    }

    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    // The null pointers leave out sounds, notifications and toasts; the timer has to run and end
    // phases without them.
    NotchTimer timer{defaults, clock, scheduler, nullptr, nullptr, nullptr};
    HoverState hover;
    // Declared last so that the view goes before the timer and the hover state it was built on.
    std::unique_ptr<TimerTab> view;
};

TEST_F(TimerTabFixture, TheChooserOffersThePresetsAndAPomodoro) {
    EXPECT_FALSE(tab().showsCountdown());
    EXPECT_EQ(pills(), (QStringList{"5 min", "10 min", "25 min", "45 min", "60 min",
                                    "Pomodoro · 25 min work, 5 min break"}));
    EXPECT_EQ(labels(),
              (QStringList{"Pick a time", "Times are set in Settings › Dynamic notch › Timer and Pomodoro"}));
    picture(QStringLiteral("chooser"));

    // A list written from outside can be empty: the Pomodoro start and the texts remain.
    defaults.set(QString::fromUtf8(NotchTimer::presetsKey), Defaults::Json::array());
    // A second timer is built after the empty list was stored, because the fixture's own one was
    // constructed before that.
    NotchTimer empty{defaults, clock, scheduler, nullptr, nullptr, nullptr};
    TimerTab emptyTab(empty, hover);
    emptyTab.resize(560, 150);
    QStringList shown;
    for (const TimerPillButton* pill : emptyTab.findChildren<TimerPillButton*>())
        shown << pill->text();
    EXPECT_EQ(shown, QStringList{"Pomodoro · 25 min work, 5 min break"});
    view.reset();
    QImage image(QSize(560, 150) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QPainter painter(&image);
    emptyTab.render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    painter.end();
    // The folder exists because picture() made it earlier in this test; saving does not create it.
    image.save(QStringLiteral(KUVO_BINARY_DIR "/notch-pictures/timer-empty.png"));
}

TEST_F(TimerTabFixture, PillsStartAndTheControlsDriveTheCountdown) {
    // The pills follow the order of the presets, so index 1 is the second one, 10 minutes.
    tab().findChildren<TimerPillButton*>().at(1)->click(); // 10 min
    ASSERT_TRUE(tab().showsCountdown());
    EXPECT_EQ(timer.total(), 600);
    EXPECT_EQ(timer.mode(), NotchTimer::Mode::simple);
    scheduler.advance(65s);
    // 600 - 65 = 535 seconds, shown as 8 minutes and 55 seconds.
    EXPECT_EQ(labels(), (QStringList{"Timer", "08:55"}));
    picture(QStringLiteral("running"));

    // The circles are pause or play, restart and stop, in that order. They are fetched anew for
    // each press.
    ASSERT_EQ(circles().size(), 3);
    press(circles()[0]); // pause
    EXPECT_FALSE(timer.running());
    picture(QStringLiteral("paused"));
    press(circles()[0]); // play resumes
    EXPECT_TRUE(timer.running());
    press(circles()[0]);
    press(circles()[1]); // a restart from a pause runs the whole phase
    EXPECT_TRUE(timer.running());
    EXPECT_EQ(timer.remaining(), 600);
    press(circles()[2]);
    EXPECT_EQ(timer.total(), 0);
    EXPECT_FALSE(tab().showsCountdown());

    // The Pomodoro pill starts a work phase of the stored length; its break has the green bar.
    tab().findChildren<TimerPillButton*>().back()->click();
    EXPECT_EQ(timer.mode(), NotchTimer::Mode::pomodoro);
    EXPECT_EQ(labels().front(), QStringLiteral("Work · pomodoro 1"));
    picture(QStringLiteral("work"));
    // The 25 minutes finish the work phase and the further 60 s run into the 5-minute break, which
    // leaves 04:00 and a bar filled to one fifth.
    scheduler.advance(25min + 60s);
    EXPECT_EQ(labels(), (QStringList{"Break", "04:00"}));
    const QImage rest = picture(QStringLiteral("break"));
    const TimerProgressBar* bar = tab().findChild<TimerProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // One point in from the bar's left edge lies inside the fill. The position is doubled because
    // the picture has two pixels per point.
    const QPoint start = bar->mapTo(view.get(), QPoint(1, 2)) * 2;
    const QColor fill = rest.pixelColor(start);
    // Wide limits instead of an exact colour: enough green and little red tell the break's bar,
    // and leave room to adjust the shade.
    EXPECT_GT(fill.green(), 150);
    EXPECT_LT(fill.red(), 100);
}

TEST(TimerProgressBarTest, TheFillIsNeverNarrowerThanFour) {
    EXPECT_EQ(TimerProgressBar::fillWidth(0, 400), 4);
    // 0.005 of 400 would be 2, so the minimum of 4 applies; from 0.01 upward the width is simply
    // progress times the full width.
    EXPECT_EQ(TimerProgressBar::fillWidth(0.005, 400), 4);
    EXPECT_EQ(TimerProgressBar::fillWidth(0.5, 400), 200);
    EXPECT_EQ(TimerProgressBar::fillWidth(1, 400), 400);
}

} // namespace
} // namespace kuvo
