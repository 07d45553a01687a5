// The onboarding card on the desktop's real screen: a focused window at the top centre of the primary
// screen with the size it was asked for, answering Return and Escape with its pill buttons.

#include "DesktopSupport.h"
#include "KuvoKit/KuvoOnboardingPanelController.h"
#include "KuvoKit/KuvoPillButton.h"
#include "Platform/Linux/QtDisplays.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The window's place and size as the X server has it.
std::optional<QRect> serverGeometry(const QWidget& window) {
    // Qt's own idea of the geometry can run ahead of the server, so xwininfo is asked by window
    // id. The numbers are therefore what X applied after the window manager had its say.
    const auto result =
        desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    // A window that is not yet mapped counts as no answer, which lets the caller simply ask again
    // until it is viewable.
    if (!result.ok() || !result.out.contains("IsViewable")) return std::nullopt;
    const QString text = QString::fromUtf8(result.out);
    const auto number = [&](const char* label) {
        // Matches the label, a colon, white space and a signed number: "Width: 380" gives 380. The
        // sign is allowed because a window may start left of or above the root's origin. A label
        // that is not found reads as 0.
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(text).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                 number("Height"));
}

TEST(OnboardingPanelDesktopTest, OpensFocusedAtTheTopCentreOfThePrimaryScreen) {
    KUVO_REQUIRE_DESKTOP();
    QtDisplays displays;
    KuvoOnboardingPanelController controller(displays);
    int primary = 0;
    int secondary = 0;
    controller.show({380, 245}, [&] {
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        auto* back = new KuvoPillButton(QStringLiteral("Back"), false);
        auto* next = new KuvoPillButton(QStringLiteral("Next"), true);
        // Back, built with false, feeds the secondary count and Next, built with true, the primary
        // one, so the counters tell which key reached which button.
        QObject::connect(back, &QAbstractButton::clicked, [&] { ++secondary; });
        QObject::connect(next, &QAbstractButton::clicked, [&] { ++primary; });
        row->addWidget(back);
        row->addWidget(next);
        return buttons;
    });
    QWidget& panel = *controller.panel();
    std::optional<QRect> placed;
    // The condition stores the geometry as it tests it, so placed holds a value on every line
    // after this one.
    ASSERT_TRUE(desktop::waitUntil([&] { return (placed = serverGeometry(panel)).has_value(); }));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(placed->size(), QSize(380, 245));
    EXPECT_EQ(placed->top(), screen.top());
    // Integer halving can shift a centre by a pixel, hence the tolerance. On a screen 1920 wide
    // from 0, a card 380 wide starts at 770 and both centres are 959.
    EXPECT_NEAR(placed->center().x(), screen.center().x(), 1);

    // keyClick hands the event straight to the widget inside Qt and would work without real focus,
    // so being the active window is checked on its own first.
    ASSERT_TRUE(desktop::waitUntil([&] { return QApplication::activeWindow() == &panel; }));
    QTest::keyClick(&panel, Qt::Key_Return);
    EXPECT_EQ(primary, 1);
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(secondary, 1);

    controller.close();
    EXPECT_FALSE(controller.isVisible());
}

} // namespace
} // namespace kuvo
