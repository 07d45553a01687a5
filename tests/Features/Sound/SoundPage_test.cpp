// The sound page, the equalizer editor and the output ranking section on fakes; and their pictures (off,
// on with balance, boost, an error and an open editor, light and dark) under <build>/pictures/sound/.

#include "App/FeatureManager.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Features/Sound/EqualizerPreset.h"
#include "Features/Sound/EqualizerView.h"
#include "Features/Sound/OutputPrioritySection.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/SoundPage.h"
#include "Features/Sound/SoundSettings.h"
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kuvo;

namespace {

// Two outputs, one microphone and two playing programs behind a whole FeatureManager, so the page
// meets the sound module as the application wires it.
class SoundPageTest : public testing::Test {
protected:
    SoundPageTest() {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.audio->add({{1, QStringLiteral("Speakers"), true, false}, QStringLiteral("speakers")});
        test.audio->add({{2, QStringLiteral("USB Headset"), true, false}, QStringLiteral("usb")});
        test.audio->add({{3, QStringLiteral("Microphone"), false, true}, QStringLiteral("mic")});
        // Output first, then input: the speakers and the microphone.
        test.audio->setDefaults(1, 3);
        // Only sets what the fake will report; the mixer has these programs once a test starts the
        // module. The last field is the name the page shows, "alpha" or "beta".
        test.routing->available = {
            {40, 400, QStringLiteral("org.a"), QStringLiteral("a"), true, 400, {}, QStringLiteral("alpha")},
            {41, 410, QStringLiteral("org.b"), QStringLiteral("b"), true, 410, {}, QStringLiteral("beta")}};
    }
    ~SoundPageTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // The manager's own module, the same one that features.all() hands to the picture renderer.
    SoundFeature& sound() { return features.sound(); }
    // The texts of the labels that would show if the widget were shown: isVisibleTo() ignores that
    // the widget itself may never have been, so pages can be read without opening them. Pending
    // events run first, so that posted updates are in.
    static QStringList texts(const QWidget& widget) {
        QCoreApplication::processEvents();
        QStringList result;
        for (const QLabel* label : widget.findChildren<QLabel*>())
            if (label->isVisibleTo(&widget) && !label->text().isEmpty()) result << label->text();
        return result;
    }
    // Delivers the event directly to the widget, without a real pointer or window focus. The
    // position is in the widget's own coordinates; the type can be swapped for a double-click.
    static void pressAt(QWidget* widget, QPointF at, QEvent::Type type = QEvent::MouseButtonPress) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    // The page drawn whole, as long as it is, on its look's background.
    static void picture(QWidget& page, bool dark, const QString& name) {
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/sound");
        QDir().mkpath(folder);
        page.setPalette(KuvoAppearances::palette(dark));
        page.setAutoFillBackground(true);
        page.resize(Snapshots::canvasWidth, 2400);
        page.show();
        // Handling one event can post another, so a single turn might leave the layout unfinished.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QString path =
            QStringLiteral("%1/%2-%3.png")
                .arg(folder, name, dark ? QStringLiteral("escuro") : QStringLiteral("claro"));
        // unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches
        // fclose.
        const auto close = [](std::FILE* file) { std::fclose(file); };
        const std::unique_ptr<std::FILE, decltype(close)> quiet(std::fopen("/dev/null", "w"), close);
        EXPECT_TRUE(Snapshots::save(page, path, quiet.get()));
        SettingsPictures::check(page, dark);
    }

    // The order of these members matters: features is built from the context of test, and
    // navigation keeps to the address of scratch. scratch is separate from test.defaults, so
    // navigation does not share the settings the module reads.
    TestPlatform test;
    FeatureManager features{test.context};
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
};

} // namespace

TEST_F(SoundPageTest, TheEditorsPointerNumbersSnapping) {
    struct Case {
        double pointer;
        double gain;
    };
    // On a track of 120 the thumb's centre travels from 7.5 (+12) to 112.5 (-12), so one step is
    // 105 / 24 = 4.375. 33.75 lies 26.25 down, six steps, giving 6. 62.875 works out at about
    // -0.66 and yet gives 0, while 63.9375 at -0.9 gives -1: zero catches the pointer from further
    // away than plain rounding would. Positions beyond the ends are held at 12 and -12.
    for (const Case& c :
         std::vector<Case>{{33.75, 6}, {59.4, 0}, {62.875, 0}, {63.9375, -1}, {-40, 12}, {400, -12}})
        EXPECT_DOUBLE_EQ(BandSlider::gainAt(c.pointer, 120), c.gain) << c.pointer;
    // Shorter than the two insets of 7.5 together, so the thumb has no travel to divide by; the
    // answer is 0.
    EXPECT_DOUBLE_EQ(BandSlider::gainAt(5, 10), 0) << "no span";
    EXPECT_DOUBLE_EQ(BandSlider::thumbCentre(12, 120), 7.5);
    EXPECT_DOUBLE_EQ(BandSlider::thumbCentre(-12, 120), 112.5);
    EXPECT_DOUBLE_EQ(BandSlider::thumbCentre(0, 120), 60);
    EXPECT_EQ(BandSlider::valueText(0), QStringLiteral("0"));
    EXPECT_EQ(BandSlider::valueText(12), QStringLiteral("+12"));
    EXPECT_EQ(BandSlider::valueText(-12), QStringLiteral("-12"));

    // A click and a double-click on a band's track, in the slider's own coordinates (track 20 below).
    std::vector<std::pair<int, double>> bands;
    std::vector<std::vector<double>> sets;
    // Only two gains are given on purpose: the view fills the missing bands with 0, which the
    // checks on the count and on band 9 show.
    EqualizerView view(
        {1, 2}, [&](int b, double g) { bands.emplace_back(b, g); },
        [&](const std::vector<double>& g) { sets.push_back(g); }, false);
    ASSERT_EQ(view.bands().size(), 10u) << "always ten bands";
    EXPECT_EQ(view.bands()[9]->gain(), 0);
    BandSlider* band = view.bands()[3];
    // 33.75 along the track is the spot worth 6 in the table above. The double-click at the same
    // spot must give 0 instead, so it resets the band rather than setting it.
    pressAt(band, {16, 20 + 33.75});
    pressAt(band, {16, 20 + 33.75}, QEvent::MouseButtonDblClick);
    // Exactly one report per event, each with the band's index and the new gain.
    EXPECT_EQ(bands, (std::vector<std::pair<int, double>>{{3, 6}, {3, 0}}));
}

TEST_F(SoundPageTest, PresetsShowCustomOnlyWhenNoneMatchesAndResetFlattens) {
    std::vector<std::vector<double>> sets;
    const EqualizerPreset& preset = EqualizerPreset::all().back();
    EqualizerView view(
        preset.gains, [](int, double) {}, [&](const std::vector<double>& g) { sets.push_back(g); }, true);
    EXPECT_EQ(view.presets()->selection().toString(), preset.id);
    EXPECT_NE(view.presets()->options().front().value.toString(), QStringLiteral("custom"));
    // Compared with isActive() rather than with true, so the check holds whichever preset comes
    // last in the list.
    EXPECT_EQ(view.reset()->isEnabled(), AppVolumeMixer::isActive(preset.gains));

    std::vector<double> moved = preset.gains;
    // Shifting one band by 1 is enough to leave the preset. The view then puts "custom" in front
    // of the options, an entry that was absent while a preset matched.
    moved[0] += 1;
    view.setGains(moved);
    EXPECT_EQ(view.presets()->selection().toString(), QStringLiteral("custom"));
    EXPECT_EQ(view.presets()->options().front().title, QStringLiteral("Custom"));
    view.presets()->choose(QStringLiteral("custom"));
    EXPECT_TRUE(sets.empty()) << "choosing Custom changes nothing";
    // A real preset goes out as one full set of gains, not band by band.
    view.presets()->choose(preset.id);
    EXPECT_EQ(sets, std::vector<std::vector<double>>{preset.gains});
    // Reset uses the same callback as the presets, sending the flat preset's gains.
    view.reset()->click();
    EXPECT_EQ(sets.back(), EqualizerPreset::flat().gains);
    // Gains that are already flat leave nothing to reset, so the button goes grey.
    view.setGains(std::vector<double>(10, 0.0));
    EXPECT_FALSE(view.reset()->isEnabled());
}

TEST_F(SoundPageTest, ThePageFollowsTheModuleHoldsOneWatchAndOpensOneEditorAtATime) {
    sound().start();
    {
        // Lives in an inner scope so that its destructor has run before the last watcher check
        // below.
        SoundPage page(sound(), test.shortcuts);
        EXPECT_EQ(sound().mixer().watchers().count(), 1);
        EXPECT_TRUE(texts(page).contains(QStringLiteral("alpha")));
        EXPECT_TRUE(texts(page).contains(QStringLiteral("Balance")));

        page.toggleEditor(QStringLiteral("org.a"));
        // Opening the second editor has to close the first: expanded() names org.b, and the search
        // by object name finds one editor in the whole page.
        page.toggleEditor(QStringLiteral("org.b"));
        QCoreApplication::processEvents();
        EXPECT_EQ(page.expanded(), QStringLiteral("org.b"));
        EXPECT_EQ(page.findChildren<EqualizerView*>(QStringLiteral("kuvo.sound.equalizer.compact")).size(),
                  1);
        page.toggleEditor(QStringLiteral("org.b"));
        EXPECT_EQ(page.expanded(), std::nullopt);

        // Boost off brings a boosted program back to 100 %.
        test.defaults.setValue(SoundSettings::boost, true);
        // Boost is on at this point, so 2.5 is kept and shown as 250 %.
        sound().mixer().setVolume(2.5f, sound().mixer().apps()[0]);
        QCoreApplication::processEvents();
        EXPECT_TRUE(texts(page).contains(QStringLiteral("250 %")));
        auto* boost = page.findChild<SettingToggle*>(QStringLiteral("kuvo.sound.boost"));
        ASSERT_NE(boost, nullptr);
        // Clicks the toggle instead of writing the setting, so the page's own reaction runs: the
        // setting turns false and the program's volume comes down from 2.5 to 1.
        boost->toggle()->click();
        EXPECT_FALSE(test.defaults.value(SoundSettings::boost));
        EXPECT_EQ(sound().mixer().apps()[0].volume, 1.0f);

        // The module switched off: only the header, and the watch is given back.
        sound().setEnabled(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(sound().mixer().watchers().count(), 0);
        EXPECT_FALSE(texts(page).contains(QStringLiteral("Output")));
        // Switching back on takes the watch again, and the count returns to 1, not 2.
        sound().setEnabled(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(sound().mixer().watchers().count(), 1);
    }
    EXPECT_EQ(sound().mixer().watchers().count(), 0) << "the page gives back only what it took";
}

TEST_F(SoundPageTest, TheRankingSectionShowsConnectedRowsAndReordersByDropAndMenu) {
    OutputPriority& priority = sound().priority();
    // "gone" is the uid of no fake device, so its row must appear as disconnected; "usb" and
    // "speakers" match devices added by the fixture.
    priority.setOrder({{"usb", "USB Headset"}, {"gone", "Old Dock"}, {"speakers", "Speakers"}});
    {
        // While the ranking is off the section has no rows, although an order is already stored.
        OutputPrioritySection off(priority, *test.audio, sound().outputDevices());
        EXPECT_TRUE(off.rows().empty());
        EXPECT_FALSE(texts(off).contains(QStringLiteral("disconnected")));
    }
    priority.setEnabled(true);
    // The module is not started in this test, so refresh() reads the devices before
    // outputDevices() is handed to the section.
    sound().refresh();
    OutputPrioritySection section(priority, *test.audio, sound().outputDevices());
    const auto rows = section.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(texts(*rows[1]).last(), QStringLiteral("disconnected"));
    EXPECT_FALSE(texts(*rows[0]).contains(QStringLiteral("disconnected")));

    // A uid outside the ranking is turned down, which the return value tells the caller.
    EXPECT_FALSE(rows[0]->drop(QStringLiteral("no such uid")));
    // The dropped entry takes the place of the row it lands on: usb, gone, speakers becomes
    // speakers, usb, gone.
    EXPECT_TRUE(rows[0]->drop(QStringLiteral("speakers")));
    // Reads the order afresh at each call, so the same lambda serves after every change.
    const auto uids = [&priority] {
        QStringList result;
        for (const auto& entry : priority.order())
            result << entry.uid;
        return result;
    };
    EXPECT_EQ(uids(), (QStringList{"speakers", "usb", "gone"}));

    QMenu* first = rows[0]->makeMenu();
    EXPECT_FALSE(first->actions()[0]->isEnabled()) << "Move up on the first row";
    QMenu* last = rows[2]->makeMenu();
    EXPECT_FALSE(last->actions()[1]->isEnabled()) << "Move down on the last row";
    // The row widgets fetched before the drop now stand for the new order: rows[1] is usb, no
    // longer gone. Moving it up therefore gives usb, speakers, gone.
    rows[1]->makeMenu()->actions()[0]->trigger(); // Move up
    EXPECT_EQ(uids(), (QStringList{"usb", "speakers", "gone"}));
    // A section built from the order as it is now; its third row is the disconnected entry, which
    // can still be removed.
    OutputPrioritySection redrawn(priority, *test.audio, sound().outputDevices());
    redrawn.rows()[2]->makeMenu()->actions()[3]->trigger(); // Remove
    EXPECT_EQ(uids(), (QStringList{"usb", "speakers"}));
}

TEST_F(SoundPageTest, Pictures) {
    // The snapshot renderer's pictures: the module in its sample state.
    for (const bool dark : {false, true})
        SettingsPictures::draw({QStringLiteral("sound"), dark}, features.all(), test.defaults, navigation,
                               QStringLiteral(KUVO_BINARY_DIR "/pictures/sound/settings-sound-%1.png")
                                   .arg(dark ? QStringLiteral("escuro") : QStringLiteral("claro")));
    // The module is switched off before the page is built, so the picture shows the page as it
    // opens in that state.
    for (const bool dark : {false, true}) {
        sound().setEnabled(false);
        SoundPage off(sound(), test.shortcuts);
        picture(off, dark, QStringLiteral("page-off"));
    }
    sound().setEnabled(true);
    // Swallows the toasts that the module raises while the pictures are set up.
    sound().setToastSink([](const QString&, const QString&, double) {});
    test.routing->mixerStatus = 5; // the engine fails to start: the error shows under the list
    // Has to come before setVolume(2.5f) below: without boost the volume would be held at 100 %.
    test.defaults.setValue(SoundSettings::boost, true);
    sound().priority().setEnabled(true);
    sound().start();
    sound().mixer().setVolume(2.5f, sound().mixer().apps()[0]);
    // Without a program the gains apply to the output as a whole; the next call, with a program,
    // sets that program's own equalizer.
    sound().mixer().setEQ(std::vector<double>{4, 3, 1, 0, -1, -1, 0, 2, 3, 4});
    sound().mixer().setEQ(std::vector<double>{0, 0, 0, 3, 5, 3, 0, 0, 0, 0}, sound().mixer().apps()[1]);
    for (const bool dark : {false, true}) {
        // A fresh page per look, with its editor opened again, since which editor is expanded
        // belongs to the page and not to the module.
        SoundPage on(sound(), test.shortcuts);
        on.toggleEditor(QStringLiteral("org.mozilla.firefox")); // the sample programs of the pictures
        QCoreApplication::processEvents();
        picture(on, dark, QStringLiteral("page-on"));
    }
}
