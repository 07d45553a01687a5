// The notch settings page on fakes: the header alone while the module is off, the thirteen sections, the
// page's own settings, the tab rows' dragging and moves, the rows that grey out, and the stand-ins for the
// timer and the tray.

#include "Core/SettingsNavigation.h"
#include "Core/SettingsPageContext.h"
#include "Fakes/InterfaceLanguage.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Notch/NotchPage.h"
#include "Features/Notch/NotchPageStandIns.h"
#include "Features/Notch/TabOrderRow.h"
#include "Features/Sound/SoundFeature.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/PilwickSettings.h"
#include "KuvoKit/SettingRow.h"
#include "Support/Localization.h"
#include "Support/Toast.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

namespace kuvo {
namespace {

// Builds the settings page over a NotchFeature on fakes, works its controls by object name and
// checks the stored defaults, the feature's settings and the widgets that result. Stored values
// and platform abilities that a test needs from the start are put in place before make(). Changes
// to the module or its settings may reach the page through queued work, so the lookups go through
// settle() before they search. A control found earlier may have been replaced by then, so it is
// looked up again. The page is declared last and so is destroyed before the feature and settings
// it uses.
struct NotchPageTest : ::testing::Test {
    TestPlatform t;
    KeepAwakeFeature keepAwake{t.context};
    SoundFeature sound{t.context};
    NotchFeature notch{t.context, keepAwake, sound};
    PilwickSettings pilwick{t.defaults};
    std::unique_ptr<NotchPage> page;

    // Label texts are compared in English, so the language is pinned before make() builds the
    // page; the destructor lifts it for the tests that follow.
    NotchPageTest() { Localization::setCurrentForTesting(AppLanguage::english); }
    ~NotchPageTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // Kept apart from the constructor so a test can set defaults, fakes and the module's switch
    // first. The page gets pointers to the fixture's toast and settings, not its own.
    void make() {
        NotchPage::Sources sources(t.defaults);
        sources.toast = &t.toast;
        sources.pilwick = &pilwick;
        page = std::make_unique<NotchPage>(notch, std::move(sources));
    }
    // The page as it stands once its queued layout has run.
    void settle() {
        // One round can post work for the next, so the queue is run three times.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Gives null both for a missing name and for a name on a widget of another type. The pointer
    // holds only until a change rebuilds that part of the page.
    template <class W = QWidget> W* find(const char* name) {
        settle();
        return page->body()->findChild<W*>(QString::fromUtf8(name));
    }
    KuvoToggle* toggle(const char* name) { return find<KuvoToggle>(name); }
    // Direct children only, so a section nested in another would not add to the count.
    int sections() {
        settle();
        return static_cast<int>(page->body()->findChildren<KuvoSection*>(Qt::FindDirectChildrenOnly).size());
    }
    QList<TabOrderRow*> tabRows() {
        settle();
        return page->body()->findChildren<TabOrderRow*>();
    }
    TabOrderRow* row(NotchTab tab) {
        for (TabOrderRow* r : tabRows())
            if (r->tab() == tab) return r;
        return nullptr;
    }
    // An absent key gives an empty list, which is how a test sees that nothing was written.
    QStringList storedOrder() const {
        QStringList result;
        const auto stored = t.defaults.object(QString::fromLatin1(NotchSettings::tabOrderKey));
        if (!stored) return result;
        for (const auto& v : *stored)
            result << QString::fromStdString(v.get<std::string>());
        return result;
    }
    // The row follows the pointer, so the pointer's places are fixed on the screen before it moves.
    static void drag(QWidget* w, double dy) {
        const QPointF start(w->width() / 2.0, w->height() / 2.0);
        const QPointF origin = w->mapToGlobal(start);
        // The local position stays at the centre in every event and just the screen position
        // moves, so a row has to measure the drag on the screen.
        const auto send = [w, start, origin](QEvent::Type type, double by, Qt::MouseButtons buttons) {
            QMouseEvent event(type, start, origin + QPointF(0, by), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &event);
        };
        // Pressed, moved in two steps and released at the full distance; the release carries no
        // button, since Qt reports the buttons still held.
        send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        send(QEvent::MouseMove, dy / 2, Qt::LeftButton);
        send(QEvent::MouseMove, dy, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, dy, Qt::NoButton);
    }
};

TEST_F(NotchPageTest, TheHeaderAloneWhileTheModuleIsOffAndThirteenSectionsWhileOn) {
    notch.setEnabled(false);
    make();
    EXPECT_EQ(sections(), 0);
    // The page built while the module was off has to fill itself in, without a second make().
    notch.setEnabled(true);
    EXPECT_EQ(sections(), 13);

    // Through the module contract, as the settings window builds it.
    SettingsNavigation navigation;
    SettingsPageContext context({&notch}, t.defaults, navigation);
    std::unique_ptr<QWidget> built(notch.makeSettingsPage(context));
    EXPECT_NE(dynamic_cast<NotchPage*>(built.get()), nullptr);
}

TEST_F(NotchPageTest, HapticSwitchStoresOneOrZeroAndIntensityShowsOnlyWhileOn) {
    notch.setEnabled(true);
    make();
    ASSERT_TRUE(toggle("kuvo.notch.haptic")->isChecked());
    auto* intensity = find<KuvoPicker>("kuvo.notch.intensity");
    ASSERT_NE(intensity, nullptr);
    EXPECT_EQ(KuvoPicker::label(intensity->selection(), intensity->options()), QStringLiteral("Minimal"));
    // The stored number carries both controls: 0 is off, 1 is Minimal and 2 the choice made here.
    // Switching off writes 0 over it, so the 2 cannot come back.
    intensity->choose(2);
    EXPECT_EQ(t.defaults.integer(QStringLiteral("notch.haptic")), 2);

    toggle("kuvo.notch.haptic")->click();
    EXPECT_EQ(t.defaults.integer(QStringLiteral("notch.haptic")), 0);
    EXPECT_EQ(find<KuvoPicker>("kuvo.notch.intensity"), nullptr);
    toggle("kuvo.notch.haptic")->click();
    EXPECT_EQ(t.defaults.integer(QStringLiteral("notch.haptic")), 1); // back on is "Minimal", not "Soft"
    EXPECT_NE(find<KuvoPicker>("kuvo.notch.intensity"), nullptr);
}

// What the platform cannot do is not offered, and what the user stored stays as it was.
TEST_F(NotchPageTest, ControlsThePlatformCannotActOnAreNotOffered) {
    t.defaults.setValue(NotchSettings::hapticSetting, qint64{2});
    t.haptics->available = false;
    t.notifications->closesBanners = false;
    notch.setEnabled(true);
    make();
    EXPECT_EQ(find<KuvoToggle>("kuvo.notch.haptic"), nullptr);
    EXPECT_EQ(find<KuvoPicker>("kuvo.notch.intensity"), nullptr);
    EXPECT_EQ(find<KuvoToggle>("kuvo.notch.hideSystemBanner"), nullptr);
    // A row without its control would still leave its title, so the label texts are searched too.
    for (const QLabel* label : page->body()->findChildren<QLabel*>()) {
        EXPECT_NE(label->text(), QStringLiteral("Haptic on open"));
        EXPECT_NE(label->text(), QStringLiteral("Hide the desktop's notice"));
    }
    // Leaving a control out must not write: the 2 stored above survives, and so does the switch.
    EXPECT_EQ(t.defaults.integer(QStringLiteral("notch.haptic")), 2);
    EXPECT_TRUE(notch.settings().isOn(NotchSwitch::hideSystemBanner));
}

TEST_F(NotchPageTest, DelayMovesInTenthsFromATenthToASecond) {
    notch.setEnabled(true);
    make();
    auto* slider = find<QSlider>("kuvo.notch.hoverDelay");
    auto* label = find<QLabel>("kuvo.notch.hoverDelayLabel");
    EXPECT_EQ(label->text(), QStringLiteral("0.3 s"));
    // The slider counts tenths of a second, so 7 shows as 0.7 s and is stored as 0.7.
    for (const auto& [tenths, text, stored] :
         {std::tuple{1, "0.1 s", 0.1}, {10, "1.0 s", 1.0}, {7, "0.7 s", 0.7}}) {
        slider->setValue(tenths);
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(NotchSettings::hoverDelay(t.defaults), stored);
    }
    // QSlider holds the value to its maximum, so 40 becomes 10.
    slider->setValue(40); // past the end
    EXPECT_EQ(label->text(), QStringLiteral("1.0 s"));
}

TEST_F(NotchPageTest, TabRowsFollowTheOrderAndADragMovesOnePlacePer56Points) {
    notch.setEnabled(true);
    make();
    std::vector<NotchTab> shown;
    for (TabOrderRow* r : tabRows())
        shown.push_back(r->tab());
    EXPECT_EQ(shown, NotchTabs::defaultOrder());

    // The distance over 56 is rounded to whole places: 27 / 56 = 0.48 gives 0 and writes nothing,
    // while 28 / 56 = 0.5 gives 1.
    drag(row(NotchTab::media), 27); // not half a place
    EXPECT_TRUE(storedOrder().isEmpty());
    drag(row(NotchTab::media), 28);
    EXPECT_EQ(storedOrder(), (QStringList{"tray", "media", "calendar", "sound", "timer"}));
    // The timer goes from index 4 to index 2.
    drag(row(NotchTab::timer), -84); // −1.5 goes to −2
    EXPECT_EQ(storedOrder(), (QStringList{"tray", "media", "timer", "calendar", "sound"}));
    // 1000 / 56 is nearly 18 places, held to the last index, 4.
    drag(row(NotchTab::tray), 1000); // past the end: the last place
    EXPECT_EQ(storedOrder(), (QStringList{"media", "timer", "calendar", "sound", "tray"}));

    EXPECT_FALSE(row(NotchTab::media)->canShift(-1));
    EXPECT_FALSE(row(NotchTab::tray)->canShift(1));
    // The step without a pointer stores the order the same way, swapping the calendar with the
    // timer before it.
    row(NotchTab::calendar)->shift(-1);
    EXPECT_EQ(storedOrder(), (QStringList{"media", "calendar", "timer", "sound", "tray"}));
}

TEST_F(NotchPageTest, ATabSwitchPutsTheTabInOrOutOfTheNotch) {
    notch.setEnabled(true);
    make();
    toggle("kuvo.notch.tab.calendar")->click();
    EXPECT_FALSE(notch.settings().enabledTabs().contains(NotchTab::calendar));
    // The reminder needs the calendar tab.
    EXPECT_FALSE(toggle("kuvo.notch.calendarReminder")->isEnabled());
    toggle("kuvo.notch.tab.calendar")->click();
    EXPECT_TRUE(notch.settings().enabledTabs().contains(NotchTab::calendar));
    EXPECT_TRUE(toggle("kuvo.notch.calendarReminder")->isEnabled());
}

TEST_F(NotchPageTest, RowsGreyOutWhileWhatTheyDependOnIsOff) {
    notch.setEnabled(true);
    make();
    struct Case {
        NotchSwitch off;
        const char* dependent;
    };
    for (const Case c : {Case{NotchSwitch::hudEnabled, "kuvo.notch.hudSound"},
                         Case{NotchSwitch::headphonesCard, "kuvo.notch.hideSystemBanner"},
                         Case{NotchSwitch::showWithoutNotch, "kuvo.notch.allDisplays"}}) {
        EXPECT_TRUE(toggle(c.dependent)->isEnabled()) << c.dependent;
        // Changed in the settings and not through the page's own switch, so the page has to follow
        // from outside; it goes back on below so the next case starts with everything on.
        notch.settings().setOn(c.off, false);
        EXPECT_FALSE(toggle(c.dependent)->isEnabled()) << c.dependent;
        notch.settings().setOn(c.off, true);
    }
    // The arrival row and its preview go grey while he is off.
    auto* arrival = find<KuvoPicker>("kuvo.notch.arrival");
    EXPECT_TRUE(arrival->isEnabled());
    pilwick.setPresence(PilwickPresence::off);
    EXPECT_FALSE(find<KuvoPicker>("kuvo.notch.arrival")->isEnabled());
}

TEST_F(NotchPageTest, MusicPickerOffersOnlyNotSetWithoutPlayersAndClearsTheKey) {
    // A preferred player that is not on offer here: the picker falls back to its one entry, and
    // choosing that removes the key instead of storing an empty text.
    t.defaults.set(QString::fromLatin1(MusicPlayers::preferredKey), "com.example.other");
    notch.setEnabled(true);
    make();
    auto* picker = find<KuvoPicker>("kuvo.notch.musicApp");
    ASSERT_EQ(picker->options().size(), 1u);
    EXPECT_EQ(KuvoPicker::label(picker->selection(), picker->options()), QStringLiteral("Not set"));
    picker->choose(QString());
    EXPECT_FALSE(t.defaults.contains(QString::fromLatin1(MusicPlayers::preferredKey)));
}

TEST_F(NotchPageTest, PickersStoreTheirChoice) {
    notch.setEnabled(true);
    make();
    find<KuvoPicker>("kuvo.notch.retention")->choose(7);
    EXPECT_EQ(t.defaults.integer(QStringLiteral("shelf.retentionDays")), 7);
    find<KuvoPicker>("kuvo.notch.toastStyle")->choose(1);
    EXPECT_EQ(t.defaults.integer(QStringLiteral("toast.style")), 1);
    find<KuvoPicker>("kuvo.notch.presence")->choose(QStringLiteral("notices"));
    EXPECT_EQ(pilwick.presence(), PilwickPresence::notices);
}

TEST_F(NotchPageTest, QuickTimesAreSavedOnReturnAsTheTimerKeepsThem) {
    notch.setEnabled(true);
    make();
    auto* field = find<QLineEdit>("kuvo.notch.presets");
    EXPECT_EQ(field->text(), QStringLiteral("5, 10, 25, 45, 60"));
    // The word is skipped and 700 is too long to be kept; the field is then rewritten with what
    // remains. A text with no usable number leaves the last list in place.
    field->setText(QStringLiteral("5, 10, word, 700"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("5, 10"));
    field->setText(QStringLiteral("none at all"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("5, 10"));
    // Commas and spaces both separate, and the list stops at six, so 7 and all after it are left
    // out.
    EXPECT_EQ(StoredNotchTimer::parsePresets(QStringLiteral("1,2,3,4,5,6,7 0 601 99999999999")),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(NotchPageTest, SteppersStayInTheirRanges) {
    // 120 is the top of the range, so plus is disabled. One step down from 1 gives 0, which is
    // shown as a word.
    t.defaults.set(QStringLiteral("timer.work"), 120);
    t.defaults.set(QStringLiteral("timer.longEvery"), 1);
    notch.setEnabled(true);
    make();
    EXPECT_EQ(find<QLabel>("kuvo.notch.work")->text(), QStringLiteral("120 min"));
    EXPECT_FALSE(find<QAbstractButton>("kuvo.notch.work.plus")->isEnabled());
    find<QAbstractButton>("kuvo.notch.longEvery.minus")->click();
    EXPECT_EQ(t.defaults.integer(QStringLiteral("timer.longEvery")), 0);
    EXPECT_EQ(find<QLabel>("kuvo.notch.longEvery")->text(), QStringLiteral("never"));
    EXPECT_EQ(NotchPage::everyLabel(4), QStringLiteral("4 pomodoros"));
}

// "Long break every" counts pomodoros in the singular for one, in each language.
TEST(NotchPageLabels, APomodoroCountOfOneReadsInTheSingular) {
    struct Case {
        AppLanguage language;
        int count;
        const char* shown;
    };
    for (const Case& c :
         {Case{AppLanguage::english, 1, "1 pomodoro"}, Case{AppLanguage::english, 4, "4 pomodoros"},
          Case{AppLanguage::spanish, 1, "1 pomodoro"}, Case{AppLanguage::spanish, 2, "2 pomodoros"},
          Case{AppLanguage::portuguese, 1, "1 pomodoro"},
          Case{AppLanguage::portuguese, 10, "10 pomodoros"}}) {
        // Set for one round of the loop, so the label is read in the case's own language.
        const InterfaceLanguage language(c.language);
        EXPECT_EQ(NotchPage::everyLabel(c.count), QString::fromUtf8(c.shown));
    }
}

TEST_F(NotchPageTest, ShowANoticePostsTheSampleToast) {
    t.displays->setSingleScreen(1920, 1080);
    notch.setEnabled(true);
    make();
    find<QAbstractButton>("kuvo.notch.showNotice")->click();
    EXPECT_EQ(t.toast.panel(), nullptr); // posted, not shown inside the click
    settle();
    ASSERT_NE(t.toast.panel(), nullptr); // "toast.style" 0: at the bottom
    EXPECT_EQ(t.toast.view()->text(), QStringLiteral("This is what notices look like"));
}

} // namespace
} // namespace kuvo
