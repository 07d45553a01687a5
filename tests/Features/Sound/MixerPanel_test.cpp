// The mixer panel on fake displays: its size and place, Escape, its watch on the mixer and its rows; and
// its pictures with 0, 3 and 12 programs, written under <build>/pictures/sound/ for review.

#include "Fakes/PictureInk.h"
#include "Fakes/TestPlatform.h"
#include "Features/Sound/MixerPanelController.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/SoundSettings.h"
#include "Features/Sound/VolumePercent.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>

using namespace kuvo;

namespace {

// Holds a whole SoundFeature on a fake platform with one screen and one output. Tests change what
// is playing through playing() and read the result from the panel's own widgets.
class MixerPanelTest : public testing::Test {
protected:
    MixerPanelTest() {
        // The tests compare label texts, so the language is pinned. The setting outlives a single
        // test, which is why the destructor clears it again.
        Localization::setCurrentForTesting(AppLanguage::english);
        test.displays->setSingleScreen(1440, 900);
        test.audio->add({{1, QStringLiteral("Speakers"), true, false}, QStringLiteral("speakers")});
        test.audio->setDefaults(1, 0);
    }
    ~MixerPanelTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // Replaces the whole list and has the mixer read it again. Program i keeps the same ids and
    // name at each count, so going from playing(2) to playing(3) adds app02 and leaves app00 and
    // app01 the same programs. The two-digit padding keeps app02 before app10 when names are
    // compared as text.
    void playing(int count) {
        test.routing->available.clear();
        for (int i = 0; i < count; ++i)
            test.routing->available.push_back({std::uint32_t(100 + i),
                                               1000 + i,
                                               QStringLiteral("org.app%1").arg(i, 2, 10, QLatin1Char('0')),
                                               QStringLiteral("s"),
                                               true,
                                               1000 + i,
                                               {},
                                               {}});
        sound.mixer().refreshApps();
    }
    QStringList labels() {
        QStringList result;
        // isVisibleTo() asks whether a label would show if the view did, so labels hidden inside
        // the view are left out even while the panel itself is closed.
        for (const QLabel* label : panel().view()->findChildren<QLabel*>())
            if (label->isVisibleTo(panel().view()) && !label->text().isEmpty()) result << label->text();
        return result;
    }
    MixerPanelController& panel() { return sound.mixerPanel(); }

    TestPlatform test;
    // Declared after the platform whose context it uses, so it is destroyed first.
    SoundFeature sound{test.context};
};

} // namespace

TEST_F(MixerPanelTest, ItSitsTopRightAndGrowsWithTheListUpToEightRows) {
    struct Case {
        int apps;
        double height;
    };
    // The heights fit 96 plus 52 per row: 3 rows give 96 + 156 = 252, and 8 give 96 + 416 = 512,
    // where growth ends. With no programs the height is that of one row, 148.
    for (const Case& c : std::vector<Case>{{0, 148}, {3, 252}, {8, 512}, {12, 512}}) {
        const QRectF frame = MixerPanelController::frame(std::size_t(c.apps), QRectF(0, 0, 1440, 875));
        // Here y counts upwards from the bottom: with 148 high the frame starts at 875 - 148 - 8 =
        // 719 and its upper edge is at 867, 8 short of the top of the usable area.
        EXPECT_EQ(frame, QRectF(1440 - 380 - 16, 875 - c.height - 8, 380, c.height)) << c.apps;
    }
    sound.start();
    panel().show();
    // The screen's top 25 belong to a panel: 8 below it, 16 from the right, in X11's top-left pixels.
    EXPECT_EQ(panel().panel()->geometry(), QRect(1044, 8, 380, 148));
    EXPECT_TRUE(labels().contains(QStringLiteral("Nothing is playing right now.")));

    // A program starting to play while it is open adds its row and makes it taller.
    playing(3);
    EXPECT_EQ(panel().panel()->geometry().height(), 252);
    playing(12);
    EXPECT_EQ(panel().panel()->geometry().height(), 512);
    // All twelve programs have a slider, plus the one for the output, although only eight rows
    // fit.
    EXPECT_EQ(panel().view()->sliders().size(), 13u);
    // The list takes its new height from layout events still in the queue, so they must run before
    // the heights are compared.
    QCoreApplication::processEvents();
    QScrollArea* list = panel().view()->list();
    EXPECT_GT(list->widget()->height(), list->viewport()->height()) << "rows past eight scroll";
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(MixerPanelTest, EscapeHidesItAndItsWatchIsTakenAndGivenBackOnce) {
    sound.start();
    WatchCount& watchers = sound.mixer().watchers();
    // Hiding a panel that was never shown must not give back a watch it never took, or the count
    // would fall below zero.
    panel().hide();
    EXPECT_EQ(watchers.count(), 0);
    sound.toggleMixerPanel();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(watchers.count(), 1);

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(panel().panel(), &other);
    EXPECT_TRUE(panel().isVisible()) << "other keys pass";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The left operand delivers the key, so the visibility is read only after the panel has dealt
    // with it.
    EXPECT_TRUE(QApplication::sendEvent(panel().panel(), &escape) || !panel().isVisible());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(watchers.count(), 0);
    // A second hide finds the watch already returned and must leave the count alone.
    panel().hide();
    EXPECT_EQ(watchers.count(), 0);

    sound.toggleMixerPanel();
    // Stopping with the panel open has to return the watch as well, not only hide the window.
    sound.stop();
    EXPECT_FALSE(panel().isVisible()) << "stopping the module hides it";
    EXPECT_EQ(watchers.count(), 0);
}

TEST_F(MixerPanelTest, SlidersSetVolumesAndBoostRaisesTheirCeiling) {
    sound.start();
    playing(2);
    panel().show();
    // Slider 0 is the output and the programs follow from 1, so sliders[1] belongs to apps()[0].
    const auto sliders = panel().view()->sliders();
    EXPECT_EQ(sliders[1]->maximum(), 1000);
    EXPECT_FALSE(labels().contains(QStringLiteral("Boost is on: you can go past 100%.")));
    // Sliders count in thousandths: 990 is a volume of 0.99, shown as 99%.
    sliders[1]->setValue(990);
    EXPECT_FLOAT_EQ(sound.mixer().apps()[0].volume, 0.99f);
    EXPECT_TRUE(labels().contains(QStringLiteral("99%")));
    EXPECT_EQ(volumePercent(0.999f), QStringLiteral("99%")) << "truncated, not rounded";
    sliders[0]->setValue(250);
    EXPECT_FLOAT_EQ(*test.audio->volume(1, false), 0.25f);

    test.defaults.setValue(SoundSettings::boost, true);
    // The higher ceiling is read after closing and opening again. Closing replaces the view, so
    // the sliders are fetched anew below instead of using those held from before.
    panel().hide();
    panel().show();
    EXPECT_EQ(panel().view()->sliders()[1]->maximum(), 4000);
    // 2500 thousandths is 2.5, shown as 250%; without boost the slider would end at 1000.
    panel().view()->sliders()[2]->setValue(2500);
    EXPECT_TRUE(labels().contains(QStringLiteral("250%")));
    EXPECT_TRUE(labels().contains(QStringLiteral("Boost is on: you can go past 100%.")));
}

// The first opening shows what the module's start made: the view is made ahead, follows the rows while
// hidden, and each closing makes the next opening's.
TEST_F(MixerPanelTest, ItsViewIsMadeAheadAndFollowsTheRowsWhileHidden) {
    sound.start();
    QCoreApplication::processEvents(); // the start is done
    // A QPointer turns null when its widget is destroyed, which is how the test sees further down
    // that the old view is really gone.
    const QPointer<MixerView> ahead = panel().view();
    ASSERT_FALSE(ahead.isNull()) << "nothing made before the first opening";
    EXPECT_FALSE(panel().isVisible());
    playing(3);
    EXPECT_EQ(ahead->sliders().size(), 4u) << "hidden, it follows the rows";
    panel().show();
    EXPECT_EQ(panel().view(), ahead.data()) << "the opening shows the view made ahead";
    panel().hide();
    // The closed view is gone, and its replacement there, once the event loop has had a turn.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ahead.isNull()) << "every opening starts from a new view";
    ASSERT_NE(panel().view(), nullptr);
    // The replacement already holds the output and the three programs, without waiting for an
    // opening.
    EXPECT_EQ(panel().view()->sliders().size(), 4u);
}

// A program that starts or stops while the panel is open adds or drops its own row only: the others'
// sliders stay, so one under the user's hand is never made anew mid-drag.
TEST_F(MixerPanelTest, RowsComeAndGoAloneWhileItIsOpen) {
    sound.start();
    playing(2);
    panel().show();
    // The slider of app00, which plays throughout. Were its row made anew, the pointer would be
    // null or differ from the slider now in that place.
    const QPointer<QSlider> kept = panel().view()->sliders()[1];
    playing(3);
    ASSERT_EQ(panel().view()->sliders().size(), 4u);
    EXPECT_EQ(panel().view()->sliders()[1], kept.data());
    QCoreApplication::processEvents(); // a row laid out in a shown list shows on the next turn
    const QStringList shown = labels();
    EXPECT_LT(shown.indexOf(QStringLiteral("app01")), shown.indexOf(QStringLiteral("app02")))
        << shown.join(',').toStdString();
    // Drops app01 and app02 together; only the output's slider and the kept one remain.
    playing(1);
    ASSERT_EQ(panel().view()->sliders().size(), 2u);
    EXPECT_EQ(panel().view()->sliders()[1], kept.data());
}

TEST_F(MixerPanelTest, Pictures) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/sound");
    QDir().mkpath(folder);
    sound.start();
    for (const int count : {0, 3, 12}) {
        playing(count);
        // A view of its own, without panel or controller, so its state and size are set by hand
        // below.
        MixerView view;
        std::vector<AudioApp> apps = sound.mixer().apps();
        for (std::size_t i = 0; i < apps.size(); ++i) {
            apps[i].name = QStringLiteral("Program %1").arg(i + 1);
            // Volumes run through 0, 0.25, 0.5, 0.75 and 1 and start over; every fourth program is
            // drawn as not playing, so the pictures show both kinds of row.
            apps[i].volume = float(i % 5) * 0.25f;
            apps[i].isPlaying = i % 4 != 3;
        }
        view.setState({apps, 0.62f, 1, count == 12});
        view.resize(380, int(MixerPanelController::height(std::size_t(count))));
        // Leaves a margin of 20 on each side. The view is drawn at (20, 20), so a point in the
        // view lies 20 further right and down in the image.
        QImage image(view.size() + QSize(40, 40), QImage::Format_ARGB32);
        image.fill(QColor(0x6B, 0x7F, 0x99));
        QPainter painter(&image);
        // With DrawChildren alone the view's own window background is not painted, and the fill
        // colour stays visible wherever no child covers it.
        view.render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        painter.end();
        EXPECT_TRUE(image.save(QStringLiteral("%1/mixer-%2.png").arg(folder).arg(count)));

        // Each program's name drawn where its label lies, the list's rows in order.
        EXPECT_EQ(view.sliders().size(), std::size_t(count) + 1) << "the output and one per program";
        std::vector<int> rowTops;
        for (std::size_t i = 0; i < apps.size(); ++i) {
            const QString name = apps[i].name;
            const QList<QLabel*> found = view.findChildren<QLabel*>();
            const auto label = std::find_if(found.begin(), found.end(),
                                            [&](const QLabel* each) { return each->text() == name; });
            ASSERT_NE(label, found.end()) << name.toStdString();
            EXPECT_TRUE((*label)->isVisibleTo(&view)) << name.toStdString();
            // The label and the list's viewport have different parents, so both are mapped to the
            // view before they are compared.
            const QRect inView((*label)->mapTo(&view, QPoint(0, 0)), (*label)->size());
            const QRect shownList(view.list()->viewport()->mapTo(&view, QPoint(0, 0)),
                                  view.list()->viewport()->size());
            // contains() wants the whole label inside, so a row cut off at the edge is skipped
            // too.
            if (!shownList.contains(inView)) continue; // further down the list, which scrolls
            const QRect area = inView.translated(20, 20);
            // The label's bottom right pixel stands for its background; the text has to differ
            // from it.
            const QColor plain = image.pixelColor(area.right(), area.bottom());
            EXPECT_GT(PictureInk::count(image, area, plain), 30) << name.toStdString();
            rowTops.push_back(area.top());
        }
        // The tops were gathered in the order of the programs, so sorted means drawn in that
        // order. With no programs the list is empty and passes.
        EXPECT_TRUE(std::is_sorted(rowTops.begin(), rowTops.end()));
        if (count == 0) {
            const auto labels = view.findChildren<QLabel*>();
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* each) {
                return each->isVisibleTo(&view) &&
                       each->text() == QStringLiteral("Nothing is playing right now.");
            }));
        }
    }
}
