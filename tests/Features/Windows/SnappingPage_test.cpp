// The window shortcuts page: what it shows with the module off and on, saving from the name field,
// moving a slot with a picker, and its picture as the snapshot renderer draws it, which must not write.

#include "App/FeatureManager.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Features/Windows/LayoutTestSupport.h"
#include "Features/Windows/SnappingFeature.h"
#include "Features/Windows/SnappingPage.h"
#include "Features/Windows/WindowLayoutFile.h"
#include "Features/Windows/WindowLayoutSaveDialog.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "Support/Localization.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace kuvo::layouts {
namespace {

// These tests drive the window shortcuts page and its save dialog through real widgets, with key
// presses and picker choices, and read the outcome from the layout store or from the widgets. The
// page is built on the fixture's own store, so what a widget does shows in store() and what a test
// saves beforehand shows on the page. Changes reach the page through the event queue, so a test
// calls settle() after a change and then looks its widgets up again by object name. The dialog and
// picture tests use no fixture and therefore set and reset the language themselves.
struct SnappingPageTest : LayoutFixture {
    SnappingPageTest() {
        // The expected texts below are the English ones, so the language is pinned before a page
        // is built.
        Localization::setCurrentForTesting(AppLanguage::english);
        // Saving captures open windows and gives nothing when there are none, so the saves in
        // these tests need these two.
        add(appWindow(1, 10, QStringLiteral("Editor"), QStringLiteral("Notes")));
        add(appWindow(2, 20, QStringLiteral("Mail"), QStringLiteral("Inbox")));
    }
    // The language is process-wide state; without the reset, later tests would still run in
    // English.
    ~SnappingPageTest() override { Localization::setCurrentForTesting(std::nullopt); }

    std::unique_ptr<SnappingPage> makePage() {
        auto page = std::make_unique<SnappingPage>(snapping, store(), test.shortcuts, true, [] {});
        page->resize(610, 1400);
        return page;
    }
    // One round may run work that posts more work, hence several rounds.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Titles come in the order findChildren meets the sections, so comparing the list checks their
    // order too. Sections without a header are skipped.
    static QStringList sectionTitles(const SnappingPage& page) {
        QStringList titles;
        for (const KuvoSection* section : page.body()->findChildren<KuvoSection*>())
            if (section->header()) titles << section->header()->text();
        return titles;
    }

    // Built after the base fixture that owns test.context and destroyed before it.
    SnappingFeature snapping{test.context};
};

TEST_F(SnappingPageTest, OffItShowsTheHeaderAloneAndOnItsFourSections) {
    snapping.setEnabled(false);
    // Built while the module is off and kept: the same page object has to grow its sections once
    // the module is switched on.
    auto page = makePage();
    EXPECT_TRUE(sectionTitles(*page).isEmpty());
    snapping.setEnabled(true);
    settle();
    EXPECT_EQ(sectionTitles(*page),
              (QStringList{QStringLiteral("Options"), QStringLiteral("Layouts"), QStringLiteral("Shortcuts"),
                           QStringLiteral("Layout shortcuts")}));
    snapping.setEnabled(false);
}

TEST_F(SnappingPageTest, ReturnInTheNameFieldSavesAndEmptiesIt) {
    snapping.setEnabled(true);
    auto page = makePage();
    auto* field = page->body()->findChild<QLineEdit*>(QStringLiteral("kuvo.layouts.name"));
    auto* save = page->body()->findChild<KuvoButtonStyle*>(QStringLiteral("kuvo.layouts.save"));
    ASSERT_TRUE(field && save);
    // Three spaces are not an empty text but still a blank name. The button and the Return key are
    // separate ways to save, so each is checked.
    QTest::keyClicks(field, QStringLiteral("   "));
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(store().layouts().empty());
    EXPECT_EQ(field->text(), QStringLiteral("   ")) << "blank names leave the field as it is";

    // The spaces are still in the field, so it now holds "   Work"; the stored name "Work" shows
    // that they were trimmed.
    QTest::keyClicks(field, QStringLiteral("Work"));
    EXPECT_TRUE(save->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(store().layouts().size(), 1u);
    EXPECT_EQ(store().layouts()[0].name, QStringLiteral("Work"));
    settle();
    // The field is looked up again because the page may have rebuilt its content after the save,
    // which would leave the earlier pointer dangling.
    field = page->body()->findChild<QLineEdit*>(QStringLiteral("kuvo.layouts.name"));
    EXPECT_TRUE(field->text().isEmpty());
    const auto pickers = page->body()->findChildren<KuvoPicker*>(QStringLiteral("kuvo.layouts.slot"));
    ASSERT_EQ(pickers.size(), 1);
    EXPECT_EQ(pickers[0]->selection().toInt(), 1) << "the first free slot";
    snapping.setEnabled(false);
}

TEST_F(SnappingPageTest, ChoosingATakenSlotMovesIt) {
    snapping.setEnabled(true);
    ASSERT_TRUE(store().saveCurrent(QStringLiteral("Work"), 3));
    // With no slot asked for, "Home" gets the first free one, which is 1. The choice below
    // therefore takes 3 from "Work" and gives up 1.
    ASSERT_TRUE(store().saveCurrent(QStringLiteral("Home"), std::nullopt));
    auto page = makePage();
    auto pickers = page->body()->findChildren<KuvoPicker*>(QStringLiteral("kuvo.layouts.slot"));
    ASSERT_EQ(pickers.size(), 2);
    // Slot 3 is offered in the picker of "Home" although "Work" holds it.
    EXPECT_EQ(KuvoPicker::label(3, pickers[1]->options()), QStringLiteral("Ctrl+Alt+3"));
    pickers[1]->choose(3);
    settle();
    pickers = page->body()->findChildren<KuvoPicker*>(QStringLiteral("kuvo.layouts.slot"));
    // Having no slot is compared by its label, since toInt() would turn a missing value into 0
    // without complaint.
    EXPECT_EQ(KuvoPicker::label(pickers[0]->selection(), pickers[0]->options()),
              QStringLiteral("No shortcut"));
    EXPECT_EQ(pickers[1]->selection().toInt(), 3);
    snapping.setEnabled(false);
}

TEST(WindowLayoutSaveDialogTest, SaveHandsOverTheTypedNameAndCancelNothing) {
    Localization::setCurrentForTesting(AppLanguage::english);
    // Finds the open dialog by object name, or gives null. Visibility is part of the test because
    // a closed dialog stays among the top-level widgets until it is deleted.
    const auto dialog = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("kuvo.layouts.saveDialog") && top->isVisible())
                return top;
        // The cast gives both returns the type QWidget*, which the lambda's deduced return type
        // needs.
        return static_cast<QWidget*>(nullptr);
    };
    QStringList saved;
    // The call returns while the dialog is still open, so the test can type into it; the callback
    // runs on saving.
    WindowLayoutSaveDialog::ask([&](const QString& name) { saved << name; });
    QWidget* shown = dialog();
    ASSERT_TRUE(shown);
    auto* name = shown->findChild<QLineEdit*>(QStringLiteral("kuvo.layouts.saveName"));
    ASSERT_TRUE(name);
    QTest::keyClicks(name, QStringLiteral("  Work "));
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/snapping");
    // QPixmap::save does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(shown->grab().save(folder + QStringLiteral("/save-dialog.png")));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(saved, QStringList{QStringLiteral("  Work ")}) << "the store trims it";
    // Outside an event loop, processEvents would leave deferred deletions waiting, so they are
    // sent by hand before a second dialog opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    WindowLayoutSaveDialog::ask([&](const QString& name) { saved << name; });
    ASSERT_TRUE(dialog());
    QTest::keyClick(dialog(), Qt::Key_Escape);
    // Still the one name from the first dialog: Escape closes without calling the callback.
    EXPECT_EQ(saved.size(), 1);
    EXPECT_FALSE(dialog());
    Localization::setCurrentForTesting(std::nullopt);
}

TEST(SnappingPagePicture, IsDrawnFromTheSavedLayoutsWithoutWritingThem) {
    Localization::setCurrentForTesting(AppLanguage::english);
    const QString path = WindowLayoutFile::path();
    // Three layouts as a user's file holds them, one from before slots existed.
    WindowLayout work{QUuid::createUuid(), QStringLiteral("Work"), 2, 100, {}, 1};
    for (const auto& [app, title] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("Editor"), QStringLiteral("Notes")},
                                                  {QStringLiteral("Editor"), QStringLiteral("Report")},
                                                  {QStringLiteral("Mail"), QStringLiteral("Inbox")},
                                                  {QStringLiteral("Browser"), QStringLiteral("Docs")},
                                                  {QStringLiteral("Browser"), QStringLiteral("News")}})
        work.windows.push_back({QStringLiteral("org.example.") + app.toLower(), app, title, 0, 0, 800, 600});
    // A copy, so it needs an id of its own. Cutting the list to two leaves the Editor windows
    // "Notes" and "Report".
    WindowLayout reading = work;
    reading.id = QUuid::createUuid();
    reading.name = QStringLiteral("Reading");
    reading.screenCount = 1;
    reading.windows.resize(2);
    reading.hotKey = 4;
    WindowLayout old = reading;
    old.id = QUuid::createUuid();
    old.name = QStringLiteral("Presentation");
    // The one layout that the back-fill at load changes: it is third in the list and slot 3 is
    // free, so it gets 3 in memory. Writing that back would add a hotKey to the file, which the
    // byte comparison below would catch.
    old.hotKey.reset();
    const QByteArray saved = QByteArray::fromStdString(WindowLayoutFile::encode({work, reading, old}));
    // On disk before the feature manager exists, so the layouts are there whenever a feature loads
    // them.
    writeFile(path, saved);

    TestPlatform test;
    test.displays->setSingleScreen(1440, 900);
    FeatureManager manager{test.context};
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/snapping");
    QDir().mkpath(folder);
    SettingsPictures::draw({QStringLiteral("snapping"), false}, manager.all(), test.defaults, navigation,
                           folder + QStringLiteral("/settings-snapping-claro.png"));
    EXPECT_EQ(readFile(path), saved) << "the slot back-fill is not written by a picture run";
    // Keeps these layouts from turning up in a later test that loads the same path.
    QFile::remove(path);
    Localization::setCurrentForTesting(std::nullopt);
}

} // namespace
} // namespace kuvo::layouts
