// The notch's sound tab on its own: its header, bars and rows, its watch on the mixer; pictures empty and
// full under <build>/pictures/sound/.

#include "Fakes/PictureInk.h"
#include "Fakes/TestPlatform.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/SoundTab.h"
#include "Features/Sound/VolumeBar.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace kuvo;

namespace {

// One sound module on fakes, without the feature manager, since the tab needs nothing but the
// module.
class SoundTabTest : public testing::Test {
protected:
    SoundTabTest() { Localization::setCurrentForTesting(AppLanguage::english); }
    ~SoundTabTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // Adds the outputs and makes the last one the default: outputs(2) leaves "Out 2" current.
    void outputs(int count) {
        for (int i = 1; i <= count; ++i)
            test.audio->add({{std::uint32_t(i), QStringLiteral("Out %1").arg(i), true, false},
                             QStringLiteral("out%1").arg(i)});
        // For a count of 0 the result is an optional holding 0, not an empty one; the cast gives
        // both branches a common type.
        test.audio->setDefaults(count > 0 ? std::optional<std::uint32_t>(std::uint32_t(count)) : 0u, 0);
    }
    // A full click at x, 5 down from the top. The release lists no held buttons, because Qt
    // reports the state after the button has gone up.
    static void click(QWidget* widget, double x) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 5), widget->mapToGlobal(QPointF(x, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 5), widget->mapToGlobal(QPointF(x, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }
    // Takes in hidden labels too, as it only skips empty ones; the event turn first lets posted
    // updates reach the tab.
    QStringList texts(QWidget& tab) {
        QCoreApplication::processEvents();
        QStringList result;
        for (const QLabel* label : tab.findChildren<QLabel*>())
            if (!label->text().isEmpty()) result << label->text();
        return result;
    }

    TestPlatform test;
    SoundFeature sound{test.context};
};

} // namespace

TEST_F(SoundTabTest, BarsDrawAStubAndSetTheValueAtThePointer) {
    struct Fill {
        float value;
        double width;
    };
    // The value is held between 0 and 1 and multiplied by the width, with a stub of 3 as the
    // least: 0.5 of 100 gives 50, 1.5 gives 100, and both 0 and -1 give 3.
    for (const Fill& f : std::vector<Fill>{{0, 3}, {0.5f, 50}, {1.5f, 100}, {-1, 3}})
        EXPECT_DOUBLE_EQ(VolumeBar::fillWidth(f.value, 100), f.width) << f.value;
    VolumeBar bar(0.5f, false);
    // A width of 200 makes the numbers below easy to follow: x 150 is 0.75, while 260 and -5 lie
    // outside the bar and are held at 1 and 0.
    bar.resize(200, 14);
    std::vector<float> sent;
    bar.onChange = [&sent](float v) { sent.push_back(v); };
    for (const double x : {0.0, 150.0, 200.0, 260.0, -5.0})
        click(&bar, x);
    // Five clicks, five values: the release that ends each click must not send a second one.
    EXPECT_EQ(sent, (std::vector<float>{0, 0.75f, 1, 1, 0}));
    // A press without its release, so the bar is still held when dragging() is asked.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 5), QPointF(10, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &press);
    EXPECT_TRUE(bar.dragging()) << "thicker and opaque while held";
}

TEST_F(SoundTabTest, TheHeaderOffersTheNextOutputOnlyWithTwoAndTheRowsFollowTheMixer) {
    outputs(1);
    sound.start();
    SoundTab tab(sound);
    tab.resize(460, 150);
    // With a single output there is nowhere to move to, so the button does not exist at all.
    EXPECT_EQ(tab.nextOutput(), nullptr);
    EXPECT_TRUE(texts(tab).contains(QStringLiteral("No app is playing")));

    test.audio->add({{2, QStringLiteral("Out 2"), true, false}, QStringLiteral("out2")});
    test.audio->setDefaults(2, 0);
    // Lets the tab take in the new device and default before the button is looked up again.
    QCoreApplication::processEvents();
    ASSERT_NE(tab.nextOutput(), nullptr);
    sound.setToastSink([](const QString&, const QString&, double) {});
    tab.nextOutput()->click();
    EXPECT_EQ(test.audio->defaultDevice(false), 1u) << "the last output wraps to the first";

    test.routing->available = {
        {40, 400, QStringLiteral("org.a"), QStringLiteral("a"), true, 400, {}, QStringLiteral("alpha")}};
    // Has the mixer read the program list just placed in the fake, so that apps()[0] exists on the
    // next line.
    sound.mixer().refreshApps();
    sound.mixer().setVolume(1.5f, sound.mixer().apps()[0]); // no boost: held at 100 %
    test.defaults.set(QStringLiteral("sound.boost"), true);
    // The same call as before the setting changed; now 1.5 is kept and the row reads 150%.
    sound.mixer().setVolume(1.5f, sound.mixer().apps()[0]);
    EXPECT_TRUE(texts(tab).contains(QStringLiteral("150%")));
    EXPECT_TRUE(texts(tab).contains(QStringLiteral("alpha")));
}

// Under the pointer the button stays its symbol alone on the notch's black: no panel hides it. The tab so
// drawn is left as <build>/pictures/sound/tab-next-hovered.png.
TEST_F(SoundTabTest, TheNextOutputButtonLooksTheSameUnderThePointer) {
    outputs(2);
    sound.start();
    SoundTab tab(sound);
    tab.resize(460, 150);
    QCoreApplication::processEvents();
    QAbstractButton* next = tab.nextOutput();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->size(), QSize(20, 18));
    // Draws the children only, without the tab's own background, on black as in the notch.
    // Anything the button paints behind its symbol would therefore show up in the pixels.
    const auto picture = [&tab] {
        QImage image(tab.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        tab.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    tab.show(); // laid out, so the button is where it is drawn
    QCoreApplication::processEvents();
    // The button's place in the tab's coordinates, which are also those of the picture, so it can
    // be cut out of it.
    const QRect button(next->mapTo(&tab, QPoint(0, 0)), next->size());
    const QImage resting = picture().copy(button);
    // Sets the flag that underMouse() reads and that styles take for hovering, so the real pointer
    // need not move.
    next->setAttribute(Qt::WA_UnderMouse, true);
    const QImage whole = picture();
    const QImage hovered = whole.copy(button);
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/sound");
    QDir().mkpath(folder);
    EXPECT_TRUE(whole.save(folder + QStringLiteral("/tab-next-hovered.png")));
    // Without this, two empty pictures would count as equal below and the test would pass with no
    // symbol drawn.
    EXPECT_GT(PictureInk::count(hovered, hovered.rect(), Qt::black), 10) << "the symbol shows";
    EXPECT_EQ(hovered, resting);
}

TEST_F(SoundTabTest, ShowingTakesOneWatchAndHidingGivesItBack) {
    sound.start();
    SoundTab tab(sound);
    tab.show();
    EXPECT_EQ(sound.mixer().watchers().count(), 1);
    tab.hide();
    // The second hide() finds the tab already hidden and must not give the watch back twice.
    tab.hide();
    EXPECT_EQ(sound.mixer().watchers().count(), 0);
}

TEST_F(SoundTabTest, Pictures) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/sound");
    QDir().mkpath(folder);
    outputs(2);
    // Sample mode instead of start(), so the pictures rest on fixed values.
    sound.prepareSample();
    for (const bool full : {false, true}) {
        // The programs are set before the tab is built, so it opens with its rows or with the
        // empty message.
        sound.mixer().setApps(full ? SoundFeature::sampleApps() : std::vector<AudioApp>{});
        SoundTab tab(sound);
        tab.resize(460, 150);
        QCoreApplication::processEvents();
        QImage image(tab.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        tab.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        // The painter has to let go of the image before it is saved.
        painter.end();
        EXPECT_TRUE(image.save(QStringLiteral("%1/tab-%2.png").arg(folder, full ? "full" : "empty")));

        // The texts a listener reads are drawn where their labels lie, in white on the black.
        QStringList expected{QStringLiteral("Out 2")};
        // The full picture must show the name of each sample program; the empty one shows the
        // message instead.
        if (full)
            for (const AudioApp& app : SoundFeature::sampleApps())
                expected << app.name;
        else
            expected << QStringLiteral("No app is playing");
        for (const QString& text : expected) {
            // Kept in a variable because findChildren() returns a new list at each call: begin,
            // end and the found iterator must belong to the same one.
            const QList<QLabel*> labels = tab.findChildren<QLabel*>();
            const auto label = std::find_if(labels.begin(), labels.end(), [&](const QLabel* each) {
                return each->isVisibleTo(&tab) && each->text() == text;
            });
            // Ends the test if the label is missing, since the iterator is dereferenced next.
            ASSERT_NE(label, labels.end()) << text.toStdString();
            const QRect area((*label)->mapTo(&tab, QPoint(0, 0)), (*label)->size());
            // Counts the pixels in the label's area that differ from black. More than 20 means
            // that the text was really painted, not just that a label with this text exists.
            EXPECT_GT(PictureInk::count(image, area, Qt::black), 20) << text.toStdString();
        }
    }
}
