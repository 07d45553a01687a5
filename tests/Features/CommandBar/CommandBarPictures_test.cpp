// The command bar's page as the snapshot renderer draws it, and its panel with an empty query, with
// results and with no match, written under <build>/pictures/commandbar/ for review.

#include "App/FeatureManager.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Features/CommandBar/CommandBarFeature.h"
#include "Features/CommandBar/CommandBarPanelController.h"
#include "Features/CommandBar/CommandBarView.h"
#include "Features/CommandBar/QueryInputView.h"
#include "KuvoKit/KuvoAppearance.h"
#include "Support/Localization.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

class CommandBarPictures : public ::testing::Test {
protected:
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    static QString folder() {
        const QString path = QStringLiteral(KUVO_BINARY_DIR "/pictures/commandbar");
        QDir().mkpath(path);
        return path;
    }

    // The panel's content as it stands, over a desktop-like backdrop so the translucent corners show.
    QImage panelPicture() {
        CommandBarView* view = manager.commandBar().panel().view();
        EXPECT_NE(view, nullptr);
        QImage image(view->size() + QSize(40, 40), QImage::Format_ARGB32);
        image.fill(QColor(0x6B, 0x7F, 0x99));
        QPainter painter(&image);
        view->render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        painter.end();
        return image;
    }

    TestPlatform test;
    FeatureManager manager{test.context};
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
};

TEST_F(CommandBarPictures, Page) {
    for (const bool dark : {false, true})
        SettingsPictures::draw({QStringLiteral("commandbar"), dark}, manager.all(), test.defaults, navigation,
                               QStringLiteral("%1/settings-commandbar-%2.png")
                                   .arg(folder(), dark ? QStringLiteral("escuro") : QStringLiteral("claro")));
}

TEST_F(CommandBarPictures, Panel) {
    for (BaseFeature* module : std::initializer_list<BaseFeature*>{&manager.keepAwake(), &manager.tools(),
                                                                   &manager.clipboard(), &manager.sound()})
        module->setEnabled(true);
    CommandBarFeature& bar = manager.commandBar();
    bar.setBackground([](auto, auto) {});
    bar.toggle();
    bar.panel().append({{"app:/usr/share/applications/org.gnome.Calculator.desktop", "Calculator",
                         "Open the app", "app.fill", "org.gnome.Calculator abrir open launch app", [] {}}});
    QueryInputView* input = bar.panel().input();
    const auto save = [&](const char* name) {
        const QImage image = panelPicture();
        EXPECT_TRUE(image.save(folder() + QStringLiteral("/panel-%1.png").arg(QLatin1String(name))));
    };
    save("empty");
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(input, Qt::Key_Down);
    save("empty-scrolled");
    QTest::keyClicks(input, "c");
    save("results");
    QTest::keyClicks(input, "qqz");
    save("no-match");
}

} // namespace
} // namespace kuvo
