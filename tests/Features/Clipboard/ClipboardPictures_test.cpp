// The history panel and the clipboard page drawn to pictures under <build>/pictures/clipboard/ for review:
// the panel empty, with no match and with twelve entries of every kind; the page light and dark with the
// memory-only and unreadable-history rows and an excluded application that is not installed.

#include "App/FeatureManager.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/Clipboard/ClipboardPanelController.h"
#include "KuvoKit/KuvoAppearance.h"
#include "Support/Localization.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Makes the folder on first use; mkpath also succeeds when it already exists, so each caller can
// simply ask for the path.
QString clipboardPictures() {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/clipboard");
    QDir().mkpath(folder);
    return folder;
}

// Twelve entries, the two pinned ones first, each chosen for a different row: a link, pictures,
// files, cut text, blank text, several scripts. Dates count back from the given now, so the age
// texts come out the same in every run.
std::vector<ClipItem> sampleHistory(ClipItem::Time now) {
    std::vector<ClipItem> items;
    // The content is taken by value and moved on, so large texts and pictures are not copied again
    // on their way into the list.
    const auto add = [&](ClipItem::Content content, std::chrono::seconds ago, bool pinned = false,
                         bool truncated = false) {
        ClipItem item;
        item.content = std::move(content);
        item.date = now - ago;
        item.pinned = pinned;
        item.truncated = truncated;
        items.push_back(std::move(item));
    };
    QImage sky(160, 90, QImage::Format_ARGB32);
    {
        // The painter lives in its own block because it must have finished before the image is
        // handed on; the gradient covers every pixel, which a new QImage leaves unset.
        QPainter p(&sky);
        QLinearGradient gradient(0, 0, 0, 90);
        gradient.setColorAt(0, QColor(70, 130, 220));
        gradient.setColorAt(1, QColor(250, 190, 120));
        p.fillRect(sky.rect(), gradient);
    }
    // Taller than wide, where the other picture is wider than tall, so the thumbnails are drawn
    // for both shapes.
    QImage leaf(60, 120, QImage::Format_ARGB32);
    leaf.fill(QColor(60, 160, 90));
    add(QStringLiteral("ssh deploy@build-03.internal"), 3 * 86400s, true);
    add(QStringLiteral("Meeting notes: ship the clipboard panel on Thursday, then review the page."),
        2 * 3600s, true);
    add(QStringLiteral("https://example.com/articles/clipboard-history"), 2s);
    add(ClipImage(sky), 40s);
    add(QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/user/report.pdf")),
                    QUrl::fromLocalFile(QStringLiteral("/home/user/figures.png"))},
        5min);
    // The opening words are exactly 40 characters and replace 40, so the text keeps its 20000
    // characters; the last argument marks it as truncated.
    add(QString(20000, u'x').replace(0, 40, QStringLiteral("A very long log excerpt that was cut at ")), 2min,
        false, true);
    // Only white space, so the row has no visible text of its own to show.
    add(QStringLiteral("   \n  "), 20min);
    add(ClipImage(leaf), 50min);
    add(QStringLiteral("Olá, ¿qué tal? Ça va — 你好 👋"), 3h);
    add(QStringLiteral("git rebase --onto main feature~3 feature"), 26h);
    add(QStringLiteral("SELECT * FROM entries WHERE pinned = 1;"), 4 * 86400s);
    add(QStringLiteral("the twelfth row, below the ninth: no number"), 9 * 86400s);
    return items;
}

// Fixes the language and the screen, so the pictures and the sizes checked do not depend on the
// machine that draws them.
class ClipboardPictures : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.displays->setSingleScreen(1440, 900);
    }
    // The language override outlives the fixture, so it is taken back here for the tests that run
    // afterwards.
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Draws the panel in its present state twice, light and dark, and checks the contrast of its
    // text each time; an unreadable colour fails the test even if nobody looks at the file.
    void drawPanel(ClipboardPanelController& panel, const QString& name) {
        for (const bool dark : {false, true}) {
            panel.panel()->setPalette(KuvoAppearances::palette(dark));
            // Lets the widgets take up the new palette before the picture is grabbed.
            QCoreApplication::processEvents();
            const QImage picture = panel.panel()->grab().toImage();
            TextContrast::check(*panel.panel(), name.toStdString() + (dark ? " dark" : " light"));
            EXPECT_FALSE(picture.isNull());
            EXPECT_TRUE(picture.save(QStringLiteral("%1/%2-%3.png")
                                         .arg(clipboardPictures(), name,
                                              dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        }
    }

    TestPlatform test;
};

// The same panel goes through its three states in turn; the last search runs on the history shown
// before it.
TEST_F(ClipboardPictures, Panel) {
    ClipboardPanelController panel(*test.displays, *test.floatingPanels);
    panel.show({});
    EXPECT_EQ(panel.panel()->size(), QSize(480, 200));
    drawPanel(panel, QStringLiteral("panel-empty"));

    // The real time is used because the panel was given no clock, and the ages have to be measured
    // against the time it is drawn.
    panel.show(sampleHistory(std::chrono::system_clock::now()));
    EXPECT_EQ(panel.panel()->size(), QSize(480, 560));
    QCoreApplication::processEvents();
    // Moves the selection off the first row, so the picture shows it on the second.
    panel.perform({PanelKey::Kind::moveDown});
    drawPanel(panel, QStringLiteral("panel-history"));

    panel.perform({PanelKey::Kind::type, 0, QStringLiteral("nothing like this")});
    drawPanel(panel, QStringLiteral("panel-no-match"));
    panel.hide();
}

TEST_F(ClipboardPictures, Page) {
    // Set before the manager exists, so no part of the module can have found a key earlier.
    test.secrets->failing = true; // no key: the history stays in memory
    FeatureManager manager{test.context};
    // The navigation gets settings of its own, apart from the ones the page is drawn from.
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
    ClipboardFeature& clipboard = manager.clipboard();
    // The pins are saved, and finding no key there the store keeps the history in memory.
    clipboard.setItems(sampleHistory(test.clock->now()));
    QSignalSpy memoryOnly(&clipboard, &ClipboardFeature::historyMemoryOnlyChanged);
    // The fake scheduler releases the delayed save, then the wait runs the real event loop for the
    // store's answer. A hundred rounds of 100 ms allow about ten seconds, and checking the state
    // as well as the signal catches an answer that came early.
    for (int i = 0; i < 100 && !clipboard.historyMemoryOnly(); ++i) {
        test.scheduler->advance(ClipboardFeature::saveDelay);
        memoryOnly.wait(100);
    }
    ASSERT_TRUE(clipboard.historyMemoryOnly()) << "the store never found it had no key";
    // An identifier that belongs to no installed application, so its row has to manage without the
    // application's details.
    clipboard.excludeApp(QStringLiteral("org.example.Gone"));
    clipboard.setHasUnreadableHistory(true);
    for (const bool dark : {false, true})
        SettingsPictures::draw(
            {QStringLiteral("clipboard"), dark}, manager.all(), test.defaults, navigation,
            QStringLiteral("%1/page-%2.png")
                .arg(clipboardPictures(), dark ? QStringLiteral("dark") : QStringLiteral("light")));
}

} // namespace
} // namespace kuvo
