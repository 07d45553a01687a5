// The command bar's page as the snapshot renderer draws it, and its panel with an empty query, with
// results and with no match, written under <build>/pictures/commandbar/ for review.

#include "App/FeatureManager.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/PictureInk.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Fakes/TextContrast.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/CommandBar/CommandBarFeature.h"
#include "Features/CommandBar/CommandBarPanelController.h"
#include "Features/CommandBar/CommandBarView.h"
#include "Features/CommandBar/QueryInputView.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "KuvoKit/KuvoAppearance.h"
#include "Support/Localization.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Draws the command bar's settings page and its panel into PNG files and checks the panel's
// drawing by machine as well. The settings page is rendered in light and dark, while the panel is
// opened once and taken through its states by keys, with one picture after each. The checks
// compare regions between pictures and count ink in places worked out from the view's own
// constants, so they follow a change of layout.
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
        // The panel has to be open by now, since its view is what gets drawn.
        CommandBarView* view = manager.commandBar().panel().view();
        EXPECT_NE(view, nullptr);
        // The extra 40 pixels in each direction leave a margin of 20 on every side, matching the
        // offset passed to render().
        QImage image(view->size() + QSize(40, 40), QImage::Format_ARGB32);
        image.fill(QColor(0x6B, 0x7F, 0x99));
        QPainter painter(&image);
        // Leaving out the window background flag keeps Qt from painting a base under the view,
        // which would cover the backdrop in the corners.
        view->render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        painter.end();
        return image;
    }

    TestPlatform test;
    FeatureManager manager{test.context};
    // Navigation gets its own settings store, apart from the platform's, and must be declared
    // after it because it takes its address.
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
    // Stands in for a scanned application, as the scan itself is discarded, so the search for "c"
    // has one to find.
    bar.panel().append({{"app:/usr/share/applications/org.gnome.Calculator.desktop", "Calculator",
                         "Open the app", "app.fill", "org.gnome.Calculator abrir open launch app", [] {}}});
    QueryInputView* input = bar.panel().input();
    const auto save = [&](const char* name) {
        const QImage image = panelPicture();
        EXPECT_TRUE(image.save(folder() + QStringLiteral("/panel-%1.png").arg(QLatin1String(name))));
        // Contrast is checked on the live view, so each state must be saved before the next key
        // changes it.
        TextContrast::check(*bar.panel().view(), std::string("command bar ") + name);
        EXPECT_EQ(image.size(), bar.panel().view()->size() + QSize(40, 40)) << name;
        return image;
    };
    // Where the view's parts lie in the picture, which draws it 20 pixels in.
    const QRect queryLine(20 + 50, 20, CommandBarView::width - 100, CommandBarView::queryLineHeight);
    const QRect firstRow(20, 20 + CommandBarView::headerHeight + CommandBarView::listPadding,
                         CommandBarView::width, CommandBarView::rowHeight);
    // The picture's margin is taken off again, because rowAt() expects the view's coordinates.
    const QPoint firstRowInView(CommandBarView::width / 2, firstRow.center().y() - 20);
    // Ink over the panel's own material, as found at the right end of a line.
    const auto inkIn = [](const QImage& image, const QRect& area) {
        // The background colour is sampled 3 pixels from the right edge at mid-height, so an area
        // must be empty there for the count to mean anything.
        return PictureInk::count(image, area, image.pixelColor(area.right() - 3, area.center().y()));
    };

    const QImage empty = save("empty");
    EXPECT_EQ(bar.panel().view()->rowAt(firstRowInView), 0) << "the empty query lists commands";
    EXPECT_GT(inkIn(empty, firstRow), 200) << "the first row's symbol and title";
    // Nine steps take the selection below the visible rows, which forces the list to scroll.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(input, Qt::Key_Down);
    const QImage scrolled = save("empty-scrolled");
    EXPECT_GT(bar.panel().view()->scrollOffset(), 0);
    EXPECT_NE(scrolled.copy(firstRow), empty.copy(firstRow)) << "the list moved to the selection";
    QTest::keyClicks(input, "c");
    const QImage results = save("results");
    EXPECT_EQ(bar.panel().view()->rowAt(firstRowInView), 0);
    EXPECT_GT(inkIn(results, firstRow), 200);
    EXPECT_NE(results.copy(queryLine), empty.copy(queryLine)) << "the typed query shows";
    // The letters join the "c" already typed, making "cqqz", which matches no command.
    QTest::keyClicks(input, "qqz");
    const QImage noMatch = save("no-match");
    EXPECT_EQ(bar.panel().view()->height(), CommandBarView::headerHeight + CommandBarView::noMatchHeight);
    // The result is optional: row 0 counts as present, so false here means that there is no row at
    // all under the point.
    EXPECT_FALSE(bar.panel().view()->rowAt(firstRowInView));
    EXPECT_GT(inkIn(noMatch, QRect(20, 20 + CommandBarView::headerHeight, CommandBarView::width,
                                   CommandBarView::noMatchHeight)),
              100)
        << "the no-match line";
}

} // namespace
} // namespace kuvo
