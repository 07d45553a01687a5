/*
 * Exercises the onboarding flow from the outside in: where the panel sits, how the controller
 * swaps and closes it, how the card is shaped and drawn, the controls on it, and the stored flag
 * that says the flow is done. The controller asks a fake display list for a screen, computes a
 * frame, and wraps the widget from a factory in the chrome. Frames are computed with y growing
 * upwards, while widget geometry has y growing downwards, so the same panel has y 737 in one and 0
 * in the other. The state test changes an environment variable and the standard defaults for the
 * whole process, and puts both back at its end.
 */
#include "Fakes/FakeDisplays.h"
#include "KuvoKit/KuvoOnboardingPanelChrome.h"
#include "KuvoKit/KuvoOnboardingPanelController.h"
#include "KuvoKit/KuvoOnboardingState.h"
#include "KuvoKit/KuvoPermissionRow.h"
#include "KuvoKit/KuvoPillButton.h"
#include "KuvoKit/KuvoStepDots.h"
#include "Support/Defaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

TEST(KuvoOnboardingPanel, HangsFromTheTopCentreOfThePrimaryScreen) {
    // Centred across and flush with the top: x is (1512 - 380) / 2 = 566, and y is 982 - 245 =
    // 737, the panel's lower edge measured from the bottom.
    EXPECT_EQ(KuvoOnboardingPanelController::origin({380, 245}, {0, 0, 1512, 982}), QPointF(566, 737));
    FakeDisplays displays;
    KuvoOnboardingPanelController controller(displays);
    // The fallback frame follows the same sums: (1440 - 380) / 2 = 530 and 900 - 245 = 655.
    EXPECT_EQ(controller.frameFor({380, 245}), QRectF(530, 655, 380, 245)) << "no screen: a 1440 × 900 frame";
    // An external display left of the primary one, listed first.
    displays.setScreens({DisplayInfo{"left", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1080}, 1, false},
                         DisplayInfo{"main", {0, 0, 1512, 982}, {0, 0, 1512, 957}, 2, true}});
    EXPECT_EQ(KuvoOnboardingPanelController::preferredScreen(displays)->name, QStringLiteral("main"));
    // The height used is 982 from the first rectangle, not 957 from the second, which would give y
    // = 712.
    EXPECT_EQ(controller.frameFor({380, 245}), QRectF(566, 737, 380, 245)) << "over the panel at the top";
    // With no screen marked as primary, the one that exists is still chosen.
    displays.setScreens({DisplayInfo{"only", {0, 0, 800, 600}, {0, 0, 800, 600}, 1, false}});
    EXPECT_EQ(KuvoOnboardingPanelController::preferredScreen(displays)->name, QStringLiteral("only"));
}

TEST(KuvoOnboardingPanel, ShowingAgainReplacesThePanelAndCloseDropsIt) {
    FakeDisplays displays;
    displays.setSingleScreen(1512, 982);
    KuvoOnboardingPanelController controller(displays);
    // Closing before anything was shown must be harmless.
    controller.close();
    EXPECT_FALSE(controller.isVisible());
    controller.show({380, 245}, [] { return new QLabel(QStringLiteral("first")); });
    ASSERT_TRUE(controller.isVisible());
    // QPointer turns null when its widget is destroyed, so the check after the second show proves
    // that the old panel is already deleted when show returns, not merely hidden.
    QPointer<QWidget> first = controller.panel();
    // Widget coordinates start at the top of the screen, hence y = 0 here for the frame whose y is
    // 737 above.
    EXPECT_EQ(first->geometry(), QRect(566, 0, 380, 245));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::FramelessWindowHint));
    controller.show({380, 245}, [] { return new QLabel(QStringLiteral("second")); });
    EXPECT_TRUE(first.isNull()) << "the first panel is gone, not reused";
    const auto chrome = controller.panel()->findChild<KuvoOnboardingPanelChrome*>();
    ASSERT_NE(chrome, nullptr);
    EXPECT_EQ(chrome->size(), QSize(380, 245));
    // The cast relies on content() being the widget that the factory returned, a QLabel in this
    // test.
    EXPECT_EQ(static_cast<QLabel*>(chrome->content())->text(), QStringLiteral("second"));
    EXPECT_EQ(chrome->content()->pos(), QPoint(24, 20));
    int visible = 0;
    // Looks at the application's top-level windows by object name, so a leftover panel that the
    // controller no longer points to would raise the count to 2.
    for (const QWidget* window : QApplication::topLevelWidgets())
        visible += window->isVisible() && window->objectName() == QLatin1String("kuvo.onboarding");
    EXPECT_EQ(visible, 1);
    controller.close();
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(controller.panel(), nullptr);
}

TEST(KuvoOnboardingPanel, TheCardIsSquareAtTheTopAndRoundedBelow) {
    // Points are in widget coordinates with y growing downwards, so row 244 is the last one of
    // 245. The two upper corners belong to the region, the points near the lower corners do not,
    // and the middle of the bottom edge does.
    const QRegion shape = KuvoOnboardingPanelChrome::shape({380, 245});
    EXPECT_TRUE(shape.contains(QPoint(0, 0)));
    EXPECT_TRUE(shape.contains(QPoint(379, 0)));
    EXPECT_FALSE(shape.contains(QPoint(1, 244)));
    EXPECT_FALSE(shape.contains(QPoint(378, 244)));
    EXPECT_TRUE(shape.contains(QPoint(190, 244)));
}

// For review: the card with the flow's controls, as the welcome flow fills it.
TEST(KuvoOnboardingPanel, PictureOfTheCard) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new KuvoStepDots(3, 1));
    column->addWidget(new KuvoPermissionRow(QStringLiteral("Accessibility"),
                                            QStringLiteral("Moves and arranges windows"), true,
                                            KuvoLanguage::en, {}));
    column->addWidget(new KuvoPermissionRow(QStringLiteral("Screen Recording"),
                                            QStringLiteral("Shows window previews in the switcher"), false,
                                            KuvoLanguage::en, {}));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(new KuvoPillButton(QStringLiteral("Back"), false));
    buttons->addWidget(new KuvoPillButton(QStringLiteral("Next"), true));
    column->addLayout(buttons);
    // The card's width less the 24 points of padding on either side: 380 - 2 × 24 = 332.
    content->setFixedWidth(332);
    KuvoOnboardingPanelChrome chrome({380, 245}, content);
    // Twice the card's size in pixels, 760 × 490. With the device pixel ratio set to 2, painting
    // still uses the card's own 380 × 245 coordinates.
    QImage picture(QSize(380, 245) * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so it must be cleared before drawing for the alpha
    // check on the corner to mean anything.
    picture.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the window's background from being painted
    // into the corners that the card leaves free.
    chrome.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString folder = QStringLiteral(KUVO_BINARY_DIR) + QStringLiteral("/pictures");
    // QImage::save does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/kit-onboarding-card.png")));
    // pixelColor counts device pixels, not card points: (4, 4) is point (2, 2), and (759, 489) is
    // the very last pixel.
    EXPECT_EQ(picture.pixelColor(4, 4), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(759, 489).alpha(), 0) << "the bottom corners are rounded off";
}

TEST(KuvoStepDots, OneDotPerStepAndReadsItsPlace) {
    const KuvoStepDots dots(3, 1);
    ASSERT_EQ(dots.dotRects().size(), 3u);
    // Dots are 6 wide with 6 between them, so the second starts at 12 and three take 3 × 6 + 2 × 6
    // = 30. The current step counts from zero, which is why step 1 reads "2/3".
    EXPECT_EQ(dots.dotRects()[1], QRect(12, 0, 6, 6));
    EXPECT_EQ(dots.size(), QSize(30, 6));
    EXPECT_EQ(dots.accessibleName(), QStringLiteral("2/3"));
    // Zero steps must give an empty size, not a negative width from counting one gap fewer than
    // dots.
    const KuvoStepDots none(0, 0);
    EXPECT_TRUE(none.dotRects().empty());
    EXPECT_EQ(none.size(), QSize(0, 0));
}

TEST(KuvoPermissionRow, GrantedAndUngrantedRows) {
    int grants = 0;
    KuvoPermissionRow granted(QStringLiteral("Accessibility"), QStringLiteral("To move windows"), true,
                              KuvoLanguage::en, [&] { ++grants; });
    EXPECT_EQ(granted.grantButton()->text(), QStringLiteral("Granted"));
    EXPECT_FALSE(granted.grantButton()->isEnabled());
    EXPECT_EQ(granted.accessibleDescription(), QStringLiteral("Granted"));
    EXPECT_EQ(granted.height(), 44);
    KuvoPermissionRow missing(QStringLiteral("Screen Recording"), QStringLiteral("For previews"), false,
                              KuvoLanguage::pt, [&] { ++grants; });
    EXPECT_EQ(missing.grantButton()->text(), QStringLiteral("Configurar"));
    EXPECT_TRUE(missing.grantButton()->isEnabled());
    EXPECT_GE(missing.grantButton()->sizeHint().width(), 60);
    EXPECT_EQ(missing.grantButton()->sizeHint().height(), 26);
    // Clicking the enabled button runs the row's callback directly, with no event loop needed.
    // Both rows share the counter, so 1 stands for this single click.
    missing.grantButton()->click();
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(KuvoPermissionRow(QString(), QString(), true, KuvoLanguage::es, {}).grantButton()->text(),
              QStringLiteral("Concedido"));
}

TEST(KuvoPillButton, IsTheFlowsCapsule) {
    const KuvoPillButton primary(QStringLiteral("Next"), true);
    EXPECT_EQ(primary.size(), QSize(160, 38));
    EXPECT_TRUE(primary.isPrimary());
}

TEST(KuvoOnboardingState, StoresItsFlagInTheNamedSuiteOrTheStandardDefaults) {
    QTemporaryDir root;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Set before the Defaults objects are created, so that configuration looked up through this
    // variable lands in the temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
    Defaults standard;
    Defaults::setStandard(&standard);
    {
        KuvoOnboardingState state(QStringLiteral("kuvo.onboarding.done"),
                                  QStringLiteral("com.example.suite"));
        EXPECT_TRUE(state.shouldShow());
        state.markCompleted();
        EXPECT_TRUE(state.isCompleted());
        EXPECT_FALSE(standard.contains(QStringLiteral("kuvo.onboarding.done")));
        // A second object with the same key and suite sees the flag, so it lives in the suite's
        // storage and not in the first object.
        EXPECT_TRUE(
            KuvoOnboardingState(QStringLiteral("kuvo.onboarding.done"), QStringLiteral("com.example.suite"))
                .isCompleted())
            << "kept in the suite's file";
        state.reset();
        EXPECT_FALSE(state.isCompleted());
    }
    // Without a suite name the flag goes to the standard defaults, which the suite's flag above
    // had left untouched.
    KuvoOnboardingState plain(QStringLiteral("kuvo.onboarding.done"));
    plain.markCompleted();
    EXPECT_EQ(standard.boolean(QStringLiteral("kuvo.onboarding.done")), true);
    // The standard defaults point at a local variable, so the pointer must be cleared before that
    // variable goes out of scope.
    Defaults::setStandard(nullptr);
    // A null value means the variable was not set before; it is then removed, since setting it to
    // empty text would be a different state.
    saved.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
} // namespace kuvo
