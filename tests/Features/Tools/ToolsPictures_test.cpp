// The tools page as the snapshot renderer draws it, light and dark, with the microphone muted, the screens
// dimmed and Screen Recording missing, and the keyboard lock's overlay, written under
// <build>/pictures/tools/ for review; and the page's controls reaching the module.

#include "App/FeatureManager.h"
#include "Core/Command.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Features/Tools/KeyboardLockView.h"
#include "Features/Tools/SelectionOverlay.h"
#include "Features/Tools/ToolsFeature.h"
#include "Features/Tools/ToolsPage.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoToggle.h"
#include "Support/Localization.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

QString toolsPicturesFolder() {
    const QString path = QStringLiteral(KUVO_BINARY_DIR "/pictures/tools");
    QDir().mkpath(path);
    return path;
}

struct ToolsPictures : ::testing::Test {
    ToolsPictures() {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.displays->setSingleScreen(1440, 900);
    }
    ~ToolsPictures() override { Localization::setCurrentForTesting(std::nullopt); }

    TestPlatform test;
    FeatureManager manager{test.context};
    ToolsFeature& tools = manager.tools();
};

TEST_F(ToolsPictures, Page) {
    FakeAudioSystem::Device mic{{7, QStringLiteral("Mic"), false, true}, QStringLiteral("mic")};
    mic.muted = true;
    test.audio->add(mic);
    test.audio->setDefaults(0u, 7u);
    tools.setDimLevel(0.3);
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
    for (const bool dark : {false, true})
        SettingsPictures::draw(
            {QStringLiteral("tools"), dark}, manager.all(), test.defaults, navigation,
            QStringLiteral("%1/settings-tools-%2.png")
                .arg(toolsPicturesFolder(), dark ? QStringLiteral("escuro") : QStringLiteral("claro")));
    tools.setDimLevel(0);
}

TEST_F(ToolsPictures, LockOverlay) {
    KeyboardLockView view([] {});
    view.resize(720, 450);
    view.setRemaining(27);
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x3A, 0x7B, 0xD5)); // what lies below the veil
    view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(picture.save(toolsPicturesFolder() + QStringLiteral("/keyboard-lock.png")));
    // The veil darkens what lies below: 55 % black over it.
    const QColor corner = picture.pixelColor(2, 2);
    EXPECT_NEAR(corner.blue(), qRound(0xD5 * 0.45), 2);
}

// The selection panel without a compositor, over the screen's picture, mid-drag; and the picker's.
TEST_F(ToolsPictures, Overlays) {
    QImage screen(720, 450, QImage::Format_RGB32);
    screen.fill(QColor(0xF4, 0xF4, 0xF6));
    QPainter(&screen).fillRect(QRect(120, 160, 240, 160), QColor(0x3A, 0x7B, 0xD5));
    for (const auto mode : {SelectionOverlay::Mode::select, SelectionOverlay::Mode::pick}) {
        const bool select = mode == SelectionOverlay::Mode::select;
        SelectionOverlay overlay(mode,
                                 select ? QStringLiteral("Select the area to capture · Esc to cancel")
                                        : QStringLiteral("Click a colour to copy it · Esc to cancel"),
                                 QRectF(0, 0, 720, 450), 450, screen);
        if (select) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 140), QPointF(100, 140), Qt::LeftButton,
                              Qt::LeftButton, {});
            QCoreApplication::sendEvent(&overlay, &press);
            QMouseEvent move(QEvent::MouseMove, QPointF(380.6, 340.9), QPointF(380.6, 340.9), Qt::NoButton,
                             Qt::LeftButton, {});
            QCoreApplication::sendEvent(&overlay, &move);
            ASSERT_TRUE(overlay.dragged());
            EXPECT_EQ(SelectionOverlay::sizeLabel(*overlay.dragged()), QStringLiteral("280 × 200"));
        }
        QImage picture(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        overlay.render(&picture);
        EXPECT_TRUE(picture.save(toolsPicturesFolder() + (select ? QStringLiteral("/selection.png")
                                                                 : QStringLiteral("/picker.png"))));
        // Selecting dims the screen by 14 %; picking leaves its colours as they are.
        const QColor corner = picture.pixelColor(4, 440);
        EXPECT_NEAR(corner.red(), select ? qRound(0xF4 * 0.86) : 0xF4, 2);
    }
}

TEST_F(ToolsPictures, TheControlsReachTheModuleAndTheLabelsFollowIt) {
    test.permissions->accessibility = false;
    ToolsPage page(tools, test.shortcuts, false, false, [] {});
    // Without Accessibility the lock and the guard are off; the captures still offer nothing of their own.
    EXPECT_FALSE(page.findChild<KuvoButtonStyle*>(QStringLiteral("kuvo.tools.lock"))->isEnabled());
    EXPECT_FALSE(page.findChild<KuvoToggle*>(QStringLiteral("kuvo.tools.quitGuard"))->isEnabled());
    EXPECT_TRUE(page.findChild<KuvoButtonStyle*>(QStringLiteral("kuvo.tools.microphone"))->isEnabled());

    auto* slider = page.findChild<QSlider*>(QStringLiteral("kuvo.tools.dimLevel"));
    ASSERT_NE(slider, nullptr);
    slider->setValue(300);
    EXPECT_DOUBLE_EQ(tools.dimLevel(), 0.3);
    EXPECT_TRUE(tools.dimmer().isOn());
    slider->setValue(0);
    EXPECT_FALSE(tools.dimmer().isOn());

    struct Case {
        double level;
        const char* label;
    };
    for (const Case c : {Case{0, "Normal"}, Case{0.0009, "Normal"}, Case{0.3, "−30 %"}, Case{0.8, "−80 %"}})
        EXPECT_EQ(ToolsPage::levelLabel(c.level), QString::fromUtf8(c.label)) << c.level;

    page.findChild<KuvoToggle*>(QStringLiteral("kuvo.tools.desktopIcons"))->click();
    EXPECT_TRUE(tools.desktopIconsHidden());

    tools.setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.body()->findChild<KuvoButtonStyle*>(), nullptr) << "the header alone while off";
}

// Where the platform grants every program the screen and other windows, no row says it needs them; on a
// desktop with no setting for its icons there is no switch for them, and the menu has no entry either.
TEST_F(ToolsPictures, RowsSayOnlyWhatThePlatformCanDo) {
    const auto texts = [](const QWidget& page) {
        QStringList all;
        for (const QLabel* label : page.findChildren<QLabel*>())
            all << label->text();
        return all.join(QLatin1Char('\n'));
    };
    {
        ToolsPage page(tools, test.shortcuts, true, true, [] {});
        EXPECT_TRUE(texts(page).contains(QStringLiteral("Needs Accessibility.")));
        EXPECT_NE(page.findChild<KuvoToggle*>(QStringLiteral("kuvo.tools.desktopIcons")), nullptr);
    }
    // The desktop's abilities are known when the module is made, as the program's platform reports them.
    TestPlatform plain;
    plain.permissions->grantsAll = true;
    plain.desktopIcons->available = false;
    FeatureManager features{plain.context};
    ToolsFeature& bare = features.tools();
    ToolsPage page(bare, plain.shortcuts, true, true, [] {});
    EXPECT_FALSE(texts(page).contains(QStringLiteral("Needs")));
    EXPECT_TRUE(texts(page).contains(QStringLiteral("Lock the keyboard to clean it")));
    EXPECT_EQ(page.findChild<KuvoToggle*>(QStringLiteral("kuvo.tools.desktopIcons")), nullptr);
    EXPECT_FALSE(texts(page).contains(QStringLiteral("desktop icons")));
    for (const StatusMenuEntry& entry : bare.menuEntries())
        EXPECT_NE(entry.title, QStringLiteral("Hide desktop icons"));
    for (const Command& command : bare.commands())
        EXPECT_NE(command.id, QStringLiteral("tools.desktop"));
}

} // namespace
} // namespace kuvo
