// The notch picture run's sizes, samples and menu lines.

#include "App/FeatureManager.h"
#include "App/MenuSnapshotView.h"
#include "App/NotchSnapshots.h"
#include "App/StatusMenuBuilder.h"
#include "Fakes/TestPlatform.h"
#include "Fakes/TextContrast.h"
#include "KuvoKit/KuvoAppearance.h"
#include "Support/Localization.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The width option changes the width of the notch window while its height stays 232: 100 gives 652
// and 240 gives 736. A value that is not a number, or is negative, gives the same 681 as no option
// at all. The notice window is 542 by 98 in all these cases.
TEST(NotchSnapshotsTest, TheNotchWidthSetsTheWindowsAndTheNoticesStay542Wide) {
    struct Case {
        QStringList arguments;
        QSize notch;
        QSize notice;
    };
    for (const Case& c :
         {Case{{}, {681, 232}, {542, 98}}, Case{{"--notch-width", "100"}, {652, 232}, {542, 98}},
          Case{{"--notch-width", "240"}, {736, 232}, {542, 98}},
          Case{{"--notch-width", "wide"}, {681, 232}, {542, 98}},
          Case{{"--notch-width", "-3"}, {681, 232}, {542, 98}}}) {
        const auto options = NotchSnapshots::options(c.arguments, QStringLiteral("/tmp/x"));
        EXPECT_EQ(NotchSnapshots::notchWindow(NotchSnapshots::notchSize(options)), c.notch)
            << c.arguments.join(' ').toStdString();
        EXPECT_EQ(NotchSnapshots::noticeWindow(NotchSnapshots::notchSize(options)), c.notice);
    }
    EXPECT_TRUE(NotchSnapshots::options({"--debug-notch"}, {}).debugNotch);
    const QStringList names = NotchSnapshots::fileNames();
    // Stops the test on a wrong count, since the positions read below would be out of range in a
    // shorter list.
    ASSERT_EQ(names.size(), 14);
    EXPECT_EQ(names.first(), QStringLiteral("notch-media.png"));
    EXPECT_EQ(names.at(6), QStringLiteral("notch-headphones.png"));
    EXPECT_EQ(names.at(7), QStringLiteral("pilwick-aviso-musica.png"));
    EXPECT_EQ(names.last(), QStringLiteral("menu.png"));
    EXPECT_FALSE(names.contains(QStringLiteral("notch-agents.png")));
}

// The events start 0, 2 and 5 hours after the next full hour. At 14:20 that hour is 15:00, giving
// 15:00, 17:00 and 20:00. At 22:30 it is 23:00, and the other two fall on the next day at 01:00
// and 04:00, so the date has to move along with the hour.
TEST(NotchSnapshotsTest, SampleEventsStartAtTheNextFullHour) {
    const auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
    };
    struct Case {
        QDateTime now;
        std::array<QDateTime, 3> starts;
        QDateTime firstEnd;
    };
    for (const Case& c : {Case{at(7, 14, 20), {at(7, 15, 0), at(7, 17, 0), at(7, 20, 0)}, at(7, 15, 45)},
                          Case{at(7, 22, 30), {at(7, 23, 0), at(8, 1, 0), at(8, 4, 0)}, at(7, 23, 45)}}) {
        const auto events = NotchSnapshots::sampleEvents(c.now);
        ASSERT_EQ(events.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(events[i].start, c.starts[i]) << i;
            EXPECT_FALSE(events[i].isAllDay);
        }
        // The first event lasts 45 minutes and the third a full hour.
        EXPECT_EQ(events[0].end, c.firstEnd);
        EXPECT_EQ(events[2].end, c.starts[2].addSecs(3600));
    }
}

TEST(NotchSnapshotsTest, MenuLinesFromTheMenuAndThePictureSize) {
    // The language is process-wide state, so it is fixed for this test and released at the end for
    // the tests that run after it.
    Localization::setCurrentForTesting(AppLanguage::english);
    QMenu menu;
    // A header is a disabled action told apart only by this property. The plain disabled action
    // further down lacks it and must count as an item.
    const auto section = [&](const char* title) {
        QAction* header = menu.addAction(QString::fromUtf8(title));
        header->setEnabled(false);
        header->setProperty(StatusMenuBuilder::headerProperty, true);
    };
    section("Keep awake");
    QAction* hour = menu.addAction(QStringLiteral("Keep awake for 1 hour"));
    hour->setCheckable(true);
    hour->setChecked(true);
    for (int i = 0; i < 4; ++i)
        menu.addAction(QStringLiteral("Item %1").arg(i));
    menu.addSeparator();
    section("Sound");
    QAction* mute = menu.addAction(QStringLiteral("Mute the output"));
    mute->setCheckable(true);
    mute->setChecked(true);
    // Only the top level becomes lines: the submenu counts as one item and the action inside it is
    // left out of the total.
    QMenu* more = menu.addMenu(QStringLiteral("Output"));
    more->addAction(QStringLiteral("Speakers"));
    QAction* off = menu.addAction(QStringLiteral("Disabled"));
    off->setEnabled(false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Settings…"));
    menu.addSeparator();
    QAction* quit = menu.addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    const auto lines = NotchSnapshots::menuLines(menu);
    using Kind = MenuSnapshotView::Line::Kind;
    const auto count = [&](Kind kind) {
        return std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.kind == kind; });
    };
    // The ten items are the one-hour action, the four numbered ones, mute, the output submenu, the
    // disabled one, settings and quit.
    EXPECT_EQ(count(Kind::item), 10);
    EXPECT_EQ(count(Kind::header), 2);
    EXPECT_EQ(count(Kind::separator), 3);
    EXPECT_EQ(MenuSnapshotView::pictureSize(lines), QSize(380, 365));
    EXPECT_EQ(lines[0].title, QStringLiteral("Keep awake"));
    EXPECT_TRUE(lines[1].checked);
    // Dereferences the result without a check, so it may only be asked for a title that is in the
    // list.
    const auto find = [&](const char* title) {
        return *std::find_if(lines.begin(), lines.end(),
                             [&](const auto& l) { return l.title == QString::fromUtf8(title); });
    };
    // The mute action is checked in the menu, yet its line must come out unchecked, unlike the
    // one-hour line. The check state is therefore not simply copied for every action.
    EXPECT_FALSE(find("Mute the output").checked);
    EXPECT_TRUE(find("Output").submenu);
    EXPECT_FALSE(find("Disabled").enabled);
    EXPECT_EQ(find("Quit").keys, QStringLiteral("Ctrl+Q"));
    // A menu without lines still gives a picture of full width, not an empty size.
    EXPECT_EQ(MenuSnapshotView::pictureSize({}), QSize(380, 72));
    Localization::setCurrentForTesting(std::nullopt);
}

// The picture run's every text reads against what lies under it, in both looks, and the menu's picture
// is drawn in the look as the tray's menu is.
TEST(NotchSnapshotsTest, EveryTextOfThePicturesIsLegibleAndTheMenuFollowsTheLook) {
    Localization::setCurrentForTesting(AppLanguage::english);
    // The palette belongs to the whole application, so the one in force is kept and put back after
    // both looks have run.
    const QPalette before = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(KuvoAppearances::palette(dark));
        // Platform, modules and folder are built anew for each look, so the second run cannot lean
        // on anything left by the first.
        TestPlatform test;
        FeatureManager manager{test.context};
        QTemporaryDir folder;
        NotchSnapshots::Services services(*test.scheduler, *test.clock, *test.powerSources);
        services.keepAwake = &manager.keepAwake();
        services.sound = &manager.sound();
        services.workspace = test.workspace;
        services.features = manager.all();
        // A short menu with one line of each sort, namely header, checkable item, submenu,
        // disabled item, separator and shortcut, so the contrast check meets each of their text
        // styles.
        services.fillMenu = [](QMenu& menu) {
            QAction* header = menu.addAction(QStringLiteral("Keep awake"));
            header->setEnabled(false);
            header->setProperty(StatusMenuBuilder::headerProperty, true);
            menu.addAction(QStringLiteral("Keep awake for 1 hour"))->setCheckable(true);
            menu.addMenu(QStringLiteral("Output"))->addAction(QStringLiteral("Speakers"));
            menu.addAction(QStringLiteral("No layout saved"))->setEnabled(false);
            menu.addSeparator();
            menu.addAction(QStringLiteral("Quit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        };
        QStringList checked;
        std::optional<int> menuLightness;
        // Runs while the drawn window still exists, as both the contrast check and the colour
        // sample need the live widget. The names are collected in order, so the comparison below
        // also catches a picture that was skipped, repeated or moved.
        services.drawn = [&](QWidget& window, const QString& name) {
            TextContrast::check(
                window, (name + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"))).toStdString());
            checked << name;
            if (name == QLatin1String("menu.png"))
                menuLightness = window.grab().toImage().pixelColor(320, 40).lightness();
        };
        bool finished = false;
        NotchSnapshots::render({folder.path()}, std::move(services), [&finished] { finished = true; });
        // Drawing goes on through scheduled steps, so time has to be pushed forward until the
        // callback reports the end. Qt's own events are not run by the fake scheduler and are
        // handled separately. The limit of 400 rounds of 50 ms, 20 seconds of fake time, makes a
        // run that never finishes fail instead of hang.
        for (int i = 0; i < 400 && !finished; ++i) {
            test.scheduler->advance(std::chrono::milliseconds(50));
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(finished);
        EXPECT_EQ(checked, NotchSnapshots::fileNames());
        ASSERT_TRUE(menuLightness.has_value());
        // Lightness goes from 0 to 255, so 128 is the middle: the sampled point must fall below it
        // in the dark look and not in the light one.
        EXPECT_EQ(*menuLightness < 128, dark) << "the menu's panel is " << *menuLightness;
    }
    QApplication::setPalette(before);
    Localization::setCurrentForTesting(std::nullopt);
}

} // namespace
} // namespace kuvo
