// The open notch's controls: the battery badge, the round hover button, and the control bar with the
// tab host under it, on fakes.

#include "Core/BaseFeature.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Notch/BatteryBadge.h"
#include "Features/Notch/HoverCircleButton.h"
#include "Features/Notch/HoverState.h"
#include "Features/Notch/NotchColors.h"
#include "Features/Notch/NotchControlBar.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchOpenPanel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchView.h"
#include "Support/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

TEST(BatteryBadgeTest, ChargeBarAndHelpFollowTheState) {
    // One battery state with the bar width, colour and help text it must give; the help text also
    // names the row when a check fails.
    struct Case {
        BatteryState state;
        double width;
        QColor color;
        const char* help;
    };
    // The width is 19 times the level over 100 and never under 2: level 20 gives 3.8 and 21 gives
    // 3.99, while 5 would give 0.95 and 10 would give 1.9, so both show 2. Red ends at 20. Being
    // plugged in goes before a low level, so 10% on the plug is green.
    const Case cases[] = {
        {{true, 5, false, false}, 2, NotchColors::red(), "Battery at 5%"},
        {{true, 20, false, false}, 3.8, NotchColors::red(), "Battery at 20%"},
        {{true, 21, false, false}, 3.99, NotchColors::white(0.9), "Battery at 21%"},
        {{true, 100, false, false}, 19, NotchColors::white(0.9), "Battery at 100%"},
        {{true, 10, false, true}, 2, NotchColors::green(), "Battery at 10% · plugged in"},
        // Charging names charging, not the plug.
        {{true, 60, true, true}, 11.4, NotchColors::green(), "Battery at 60% · charging"},
    };
    // The help texts depend on the language, so it is fixed to English here and released again at
    // the end, or later tests would inherit it.
    Localization::setCurrentForTesting(AppLanguage::english);
    for (const Case& c : cases) {
        EXPECT_NEAR(BatteryBadge::chargeWidth(c.state.level), c.width, 1e-9) << c.help;
        EXPECT_EQ(BatteryBadge::chargeColor(c.state), c.color) << c.help;
        EXPECT_EQ(BatteryBadge::batteryHelp(c.state), QString::fromUtf8(c.help));
        EXPECT_FALSE(BatteryBadge::size(c.state).isEmpty());
    }
    EXPECT_TRUE(BatteryBadge::size(BatteryState{}).isEmpty()) << "no battery, no space";
    Localization::setCurrentForTesting(std::nullopt);
}

TEST(HoverCircleButtonTest, HoverComesFromThePanelsPointerAgainstItsOwnFrame) {
    // The frame spans 10 to 40 across and 20 to 50 down, with the left and top edges inside and
    // the right and bottom ones outside. Two frames that touch can therefore never both be
    // hovered.
    const QRectF frame(10, 20, 30, 30);
    EXPECT_TRUE(HoverCircleButton::contains(frame, {10, 20}));  // left and top edges
    EXPECT_FALSE(HoverCircleButton::contains(frame, {40, 30})); // right edge
    EXPECT_FALSE(HoverCircleButton::contains(frame, {20, 50})); // bottom edge

    QWidget window;
    window.resize(200, 100);
    HoverState hover;
    int clicks = 0;
    // The window is the button's parent and deletes it. The hover state is declared before the
    // button is made and is shared with it by reference.
    auto* button = new HoverCircleButton(
        QStringLiteral("play.fill"), 14, 30, hover, [&] { ++clicks; }, &window);
    button->move(50, 10);
    // The point lies inside the 50 to 80 by 10 to 40 square, yet does not count until the button
    // has been shown and has a frame.
    hover.setPoint(QPointF(60, 20));
    EXPECT_FALSE(button->isHovered()) << "no frame before it first shows";
    window.show();
    EXPECT_EQ(button->frame(), QRectF(50, 10, 30, 30));
    // Showing the window is enough to turn the hover on; the pointer has not moved since.
    EXPECT_TRUE(button->isHovered());
    hover.setPoint(std::nullopt);
    EXPECT_FALSE(button->isHovered());

    // Sends a press and a release straight to the button, in its own coordinates. The release
    // reports no button still held, as a real one does.
    const auto click = [&](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QCoreApplication::sendEvent(button, &release);
    };
    // The circle has its centre at (15, 15) and a radius of 15. The point (2, 2) is about 18.4
    // from the centre, so it is within the widget but not the circle.
    click({2, 2}); // the square's corner, outside the circle
    EXPECT_EQ(clicks, 0);
    click({15, 15});
    EXPECT_EQ(clicks, 1);
}

// A tab view whose click closes the panel and then carries on with its own state.
struct ClosingView : QWidget {
    using QWidget::QWidget;
    std::function<void()> close;
    int clicks = 0;
    void mouseReleaseEvent(QMouseEvent*) override {
        // Closing comes first on purpose: the count below writes to this object afterwards, which
        // works only if the panel has not deleted it yet.
        if (close) close();
        ++clicks;
    }
};

// A module whose switch is all the notch reads of it.
struct SwitchOnlyFeature : BaseFeature {
    explicit SwitchOnlyFeature(Defaults& defaults)
        : BaseFeature(defaults, QStringLiteral("sound"), "Sound", QStringLiteral("speaker.wave.2.fill"), "",
                      true) {}
};

// The open panel of a 1920-wide screen, built as its controller builds it.
struct OpenNotch : ::testing::Test {
    // The platform comes first because the modules below are built from it. The panel is declared
    // after the model, the modules and the battery monitor it is given, so it is destroyed before
    // them.
    TestPlatform t;
    KeepAwakeFeature keepAwake{t.context};
    SwitchOnlyFeature sound{t.defaults};
    BatteryMonitor battery{*t.powerSources};
    NotchModel model{false, QSizeF(249.6, 30), QSizeF(673.6, 196)};
    std::unique_ptr<NotchPanel> panel;
    int collapses = 0;
    int settingsShown = 0;
    std::vector<QString> made;

    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        // The request to collapse is only counted here; nothing closes the panel in answer, so a
        // test can go on using the bar afterwards.
        model.onCollapseRequest = [this] { ++collapses; };
    }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Makes the panel, hands it its sources and only then opens it through the model. Tests call
    // it themselves rather than from SetUp(), so that one can set the battery and the tab order
    // before the bar is first laid out.
    void build() {
        panel = std::make_unique<NotchPanel>(model, *t.clock, *t.floatingPanels, 1080, true);
        panel->setFrame(QRectF(587.2, 848, 745.6, 232));
        panel->orderFront();
        NotchViewSources sources{&keepAwake, &battery, nullptr, &sound, [this] { ++settingsShown; }, {}};
        sources.tabs.push_back({QStringLiteral("sound"), [this](QWidget* parent) {
                                    made.push_back(QStringLiteral("sound"));
                                    return new ClosingView(parent);
                                }});
        panel->view().host(std::move(sources));
        panel->view().animate(std::nullopt, [&] {
            model.setBlackVisible(true);
            model.setExpanded(true);
            model.setShowContent(true);
        });
    }
    // Needs build() to have run, since it dereferences both the panel and its open part.
    NotchOpenPanel& open() { return *panel->view().openPanel(); }
    NotchControlBar& bar() { return open().controlBar(); }
    // Lists the tabs in the order the bar holds them, leaving out its other items, such as the
    // gear and the battery.
    std::vector<std::optional<NotchTab>> tabs() {
        std::vector<std::optional<NotchTab>> result;
        for (const auto& item : bar().items())
            if (item.kind == NotchControlBar::Kind::tab) result.push_back(item.tab);
        return result;
    }
    // Looks the item up at the moment of the click, since the bar's items change with the model,
    // and clicks the middle of its frame. The events go to the bar, because items are not widgets
    // of their own. If the item is absent the check fails and only this helper returns.
    void click(NotchControlBar::Kind kind, std::optional<NotchTab> tab = std::nullopt) {
        const auto item = bar().item(kind, tab);
        ASSERT_TRUE(item);
        const QPointF at = item->rect.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, bar().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar().mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar(), &press);
        QCoreApplication::sendEvent(&bar(), &release);
    }
    QImage picture(const QString& name) {
        const QImage image = panel->view().grab().toImage();
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name);
        return image;
    }
};

TEST_F(OpenNotch, TheBarShowsTheUsersOrderAndOnlyWhatMayShow) {
    t.powerSources->setBattery(76, false);
    // The monitor has to read the new charge before the panel is built.
    battery.refresh();
    // Neither agents nor performance is named in the order given here, yet performance still gets
    // its place after the named ones.
    model.setTabOrder(
        {NotchTab::timer, NotchTab::media, NotchTab::tray, NotchTab::calendar, NotchTab::sound});
    build();
    // No agent monitor: no agents tab; performance sits at the right.
    EXPECT_EQ(tabs(), (std::vector<std::optional<NotchTab>>{NotchTab::timer, NotchTab::media, NotchTab::tray,
                                                            NotchTab::calendar, NotchTab::sound,
                                                            NotchTab::performance}));
    const auto first = bar().item(NotchControlBar::Kind::tab, NotchTab::timer)->rect;
    EXPECT_EQ(first, QRectF(16, 4, 32, 26));
    // The first tab ends at 16 + 32 = 48 and the next starts at 54, a gap of 6, the same as
    // between the battery and the gear.
    EXPECT_EQ(bar().item(NotchControlBar::Kind::tab, NotchTab::media)->rect.left(), 54);
    // Right to left: the battery ends the row 16 in, the gear and the cup before it.
    const auto batteryRect = bar().item(NotchControlBar::Kind::battery)->rect;
    EXPECT_NEAR(batteryRect.right(), bar().width() - 16, 0.01);
    EXPECT_NEAR(bar().item(NotchControlBar::Kind::settings)->rect.right(), batteryRect.left() - 6, 0.01);
    EXPECT_TRUE(bar().item(NotchControlBar::Kind::keepAwake));
    // The tab frames are the notch view's: the bar sits 14 + 22 in and 2 down.
    EXPECT_EQ(model.tabFrames.at(NotchTab::timer), QRectF(16 + 36, 4 + 2, 32, 26));
    EXPECT_EQ(bar().item(NotchControlBar::Kind::tab, NotchTab::media)->help,
              QStringLiteral("Music · drag to move it"));
    picture(QStringLiteral("open-placeholder.png"));

    // A tab needs both its place among the enabled tabs and its module switched on. Sound is
    // enabled as a tab here but its module is off, so only media is left.
    sound.setEnabled(false);
    model.setEnabledTabs({NotchTab::media, NotchTab::sound});
    model.setShowCoffee(false);
    model.setShowSettings(false);
    model.setShowBattery(false);
    EXPECT_EQ(tabs(), (std::vector<std::optional<NotchTab>>{NotchTab::media}));
    // With the cup, the gear and the battery switched off as well, that one tab is the whole bar.
    // The changes reach the bar without building the panel again.
    EXPECT_EQ(bar().items().size(), 1u);
}

TEST_F(OpenNotch, TheSelectedTabShowsItsViewItsStandInOrTheEmptyState) {
    build();
    model.setTab(NotchTab::sound);
    EXPECT_EQ(open().showing(), NotchOpenPanel::Showing::view);
    // A guarded pointer, which turns null when the widget is deleted, so the check further down
    // can see the deletion.
    QPointer<QWidget> view = open().tabView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->geometry(), QRect(32, 36, 638, 146));
    picture(QStringLiteral("open-module-tab.png"));

    click(NotchControlBar::Kind::tab, NotchTab::calendar);
    EXPECT_EQ(model.tab(), NotchTab::calendar);
    // The old view is deleted later, not at once. No event loop runs in the test, so the waiting
    // deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view) << "the view goes with its tab";
    EXPECT_EQ(open().showing(), NotchOpenPanel::Showing::placeholder);

    model.setTab(NotchTab::sound);
    // The model still has sound selected, but its module is off: the panel shows the empty state
    // and the bar drops the tab. Switching the module on again brings the view back without
    // another selection.
    sound.setEnabled(false);
    EXPECT_EQ(open().showing(), NotchOpenPanel::Showing::emptyState);
    EXPECT_FALSE(bar().item(NotchControlBar::Kind::tab, NotchTab::sound));
    picture(QStringLiteral("open-empty.png"));
    sound.setEnabled(true);
    // The three are the first selection, the return from the calendar and the module being
    // switched on again.
    EXPECT_EQ(made.size(), 3u) << "made anew each time its tab shows";

    // Closing lets the view go.
    panel->view().animate(std::nullopt, [&] { model.setShowContent(false); });
    EXPECT_EQ(open().tabView(), nullptr);
}

TEST_F(OpenNotch, AViewThatClosesThePanelFromItsOwnClickOutlivesTheClick) {
    build();
    model.setTab(NotchTab::sound);
    QPointer<ClosingView> view = static_cast<ClosingView*>(open().tabView());
    ASSERT_TRUE(view);
    // As the agents tab's rows do: close the panel, then go on.
    view->close = [&] { panel->view().animate(std::nullopt, [&] { model.setShowContent(false); }); };
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The event is delivered directly, so the whole handler, closing included, has run when this
    // returns.
    QCoreApplication::sendEvent(view, &release);
    // The count rose after the panel was closed, so the view was still alive then. It goes only
    // with the deferred deletion below, once its own handler is off the stack. Deleting it at once
    // would pull the object away under the running click.
    EXPECT_EQ(view->clicks, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
}

TEST_F(OpenNotch, TheCupTogglesKeepAwakeAndTheGearClosesThenOpensSettings) {
    build();
    click(NotchControlBar::Kind::keepAwake);
    EXPECT_TRUE(keepAwake.isActive());
    // The help text and the symbol are read from a fresh item after the click, which shows that
    // the bar follows the module's state.
    EXPECT_EQ(bar().item(NotchControlBar::Kind::keepAwake)->help, QStringLiteral("Keep awake: on"));
    EXPECT_EQ(bar().item(NotchControlBar::Kind::keepAwake)->symbol, QStringLiteral("cup.and.saucer.fill"));
    picture(QStringLiteral("open-keep-awake-on.png"));
    click(NotchControlBar::Kind::keepAwake);
    EXPECT_FALSE(keepAwake.isActive());
    EXPECT_EQ(bar().item(NotchControlBar::Kind::keepAwake)->help, QStringLiteral("Keep awake"));

    click(NotchControlBar::Kind::settings);
    // One click must give exactly one request to close and one call to show the settings.
    EXPECT_EQ(collapses, 1);
    EXPECT_EQ(settingsShown, 1);

    // The cup follows the module's switch while the panel is open; nothing is built again.
    keepAwake.setEnabled(false);
    EXPECT_FALSE(bar().item(NotchControlBar::Kind::keepAwake)) << "no cup while the module is off";
}

} // namespace
} // namespace kuvo
