/*
 * Follows release notes from change log files to the What's New window. Notes are picked by
 * language and version from a folder, then turned into highlights that a view shows as a cover
 * followed by one page each. The view reports a wish to close through a callback, and the window
 * controller decides whether to open at all and drops the view on closing. Tests of the notes and
 * the window write their files into a temporary folder, while the view tests build notes in
 * memory.
 */
#include "KuvoKit/Brand.h"
#include "Support/ClosableWindow.h"
#include "Support/Localization.h"
#include "Support/LongDate.h"
#include "Support/StringCatalog.h"
#include "UI/WhatsNewView.h"
#include "UI/WhatsNewWindowController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// A throwaway folder of change logs, deleted along with the object. Each written file is closed
// when its QFile goes out of scope, so its text is flushed before the code under test reads it.
struct ChangeLogFolder {
    QTemporaryDir dir;
    QString root() const { return dir.path() + QLatin1Char('/'); }
    void write(const char* name, const QByteArray& text) {
        QFile file(dir.filePath(q(name) + q(".md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST(WhatsNewNotes, EachLanguageReadsItsChangeLogAndFallsBackInOrder) {
    // Portuguese tries its own file, then the English one, then the plain one, which holds
    // Spanish. English and automatic skip the Portuguese file, and Spanish accepts nothing but the
    // plain one.
    const struct {
        AppLanguage language;
        std::vector<const char*> present;
        const char* read; // the version of the section read, named after its file; "" for none
    } cases[] = {
        {AppLanguage::portuguese, {"CHANGELOG.pt", "CHANGELOG.en", "CHANGELOG"}, "pt"},
        {AppLanguage::portuguese, {"CHANGELOG.en", "CHANGELOG"}, "en"},
        {AppLanguage::portuguese, {"CHANGELOG"}, "es"},
        {AppLanguage::spanish, {"CHANGELOG.pt", "CHANGELOG.en", "CHANGELOG"}, "es"},
        {AppLanguage::spanish, {"CHANGELOG.pt", "CHANGELOG.en"}, ""},
        {AppLanguage::english, {"CHANGELOG.pt", "CHANGELOG.en", "CHANGELOG"}, "en"},
        {AppLanguage::automatic, {"CHANGELOG.pt", "CHANGELOG"}, "es"},
        {AppLanguage::english, {"CHANGELOG.pt"}, ""},
    };
    const std::map<std::string, const char*> tag{
        {"CHANGELOG.pt", "pt"}, {"CHANGELOG.en", "en"}, {"CHANGELOG", "es"}};
    for (const auto& c : cases) {
        ChangeLogFolder folder;
        for (const char* name : c.present)
            folder.write(name, QByteArray("## ") + tag.at(name) + "\n- item\n");
        // No section is called 9.9, so the topmost one is returned, and its version tells which
        // file was read.
        const auto notes = WhatsNewWindowController::currentNotes({c.language, q("9.9"), folder.root()});
        EXPECT_EQ(notes ? notes->version : QString(), q(c.read))
            << static_cast<int>(c.language) << " " << c.read;
    }
}

TEST(WhatsNewNotes, TheRunningVersionFirstThenTheTopmostSectionUnlessAnUpdateAsks) {
    ChangeLogFolder folder;
    folder.write("CHANGELOG.en", "## 2.0\n- two\n## 1.0\n- one\n## 1.0\n- again\n");
    const auto source = [&](const char* version) {
        return WhatsNewWindowController::Source{AppLanguage::english, q(version), folder.root()};
    };
    // Two sections are headed 1.0 and the upper one wins, giving "one" rather than "again".
    // Version 3.0 has no section, so the topmost, 2.0, stands in unless the second argument is
    // false.
    EXPECT_EQ(WhatsNewWindowController::currentNotes(source("1.0"))->items, QStringList{"one"});
    EXPECT_EQ(WhatsNewWindowController::currentNotes(source("3.0"))->version, q("2.0"));
    EXPECT_FALSE(WhatsNewWindowController::currentNotes(source("3.0"), false));
    EXPECT_EQ(WhatsNewWindowController::currentNotes(source("1.0"), false)->items, QStringList{"one"});
}

TEST(WhatsNewNotes, AFileThatIsNotUtf8OrHasNoSectionGivesNothingAndLaterFilesAreNotTried) {
    // The three texts are a Latin-1 byte that is invalid as UTF-8, an empty file, and items
    // without a heading. Falling back depends on whether a file exists, not on what it holds, so
    // the good English file beside it must not be used.
    for (const QByteArray& text :
         {QByteArray("## 1.0\n- caf\xe9\n"), QByteArray(), QByteArray("- item\nno heading\n")}) {
        ChangeLogFolder folder;
        folder.write("CHANGELOG.pt", text);
        folder.write("CHANGELOG.en", "## 1.0\n- fine\n");
        EXPECT_FALSE(
            WhatsNewWindowController::currentNotes({AppLanguage::portuguese, q("1.0"), folder.root()}))
            << text.toStdString();
    }
}

TEST(WhatsNewNotes, ShippedChangeLogsHoldNewsForTheRunningVersionInEveryLanguage) {
    for (const AppLanguage language : {AppLanguage::portuguese, AppLanguage::spanish, AppLanguage::english}) {
        const auto notes = WhatsNewWindowController::currentNotes({language, Brand::version()}, false);
        ASSERT_TRUE(notes) << static_cast<int>(language);
        EXPECT_FALSE(notes->highlights(false).empty());
        // Including fixes may add highlights but must never reduce their number.
        EXPECT_GE(notes->highlights(true).size(), notes->highlights(false).size());
        EXPECT_TRUE(LongDate::fromIso(notes->date.value_or(QString()), language))
            << "a date the cover can show";
    }
}

TEST(WhatsNewNotes, DatesParseStrictlyAndReadLongWithoutAWeekday) {
    EXPECT_EQ(LongDate::fromIso(q("2025-12-16"), AppLanguage::portuguese), q("16 de dezembro de 2025"));
    EXPECT_EQ(LongDate::fromIso(q("2025-12-16"), AppLanguage::spanish), q("16 de diciembre de 2025"));
    EXPECT_EQ(LongDate::fromIso(q("2025-12-16"), AppLanguage::english), q("16 December 2025"));
    EXPECT_EQ(LongDate::fromIso(q("2025-12-16"), AppLanguage::automatic), q("16 December 2025"));
    // Rejected in turn: a month that doesn't exist, a day February lacks, another field order,
    // missing zero padding, a leading space, leading text and no text. The whole string has to be
    // a date.
    for (const char* bad :
         {"2025-13-01", "2025-02-30", "16/12/2025", "2025-1-5", " 2025-12-16", "beta - 2025-12-16", ""})
        EXPECT_FALSE(LongDate::fromIso(q(bad), AppLanguage::english)) << bad;
}

// Shortcuts (Return) answer only in the active window.
void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Builds a news part followed by a fixes part in one list, where fixedFrom is the index of the
// first fix. With 3 news and 2 fixes, items 0 to 2 are news, 3 and 4 are fixes, and fixedFrom is
// 3. Without fixes it stays unset. There are eight area names, so news must not exceed 8.
ReleaseNotes notesWith(int news, int fixes, std::optional<QString> date = q("2025-12-16")) {
    ReleaseNotes notes{q("1.0"), std::move(date), {}, std::nullopt};
    const char* areas[] = {"notch",       "sound",      "window",    "menu bar",
                           "performance", "screenshot", "clipboard", "cleaner"};
    for (int i = 0; i < news; ++i)
        notes.items << q(areas[i]) + q(" news");
    if (fixes > 0) notes.fixedFrom = news;
    for (int i = 0; i < fixes; ++i)
        notes.items << q("fix ") + QString::number(i);
    return notes;
}

struct WhatsNewViewTest : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    // The close callback merely counts, so a view stays usable after asking to close and one test
    // can check several ways of closing. It captures the fixture, which must outlive the view.
    std::unique_ptr<WhatsNewView> make(const ReleaseNotes& notes, bool includingFixes,
                                       AppLanguage language = AppLanguage::english) {
        return std::make_unique<WhatsNewView>(notes, notes.highlights(includingFixes), notes.isOnlyFixes(),
                                              language, [this] { ++closes; });
    }
    int closes = 0;
};

TEST_F(WhatsNewViewTest, CoverCountsAndSubtitles) {
    // Fixes never add to a count of new things, even when included: 8 news and 3 fixes still read
    // as 8. They are counted when there is no news at all. A missing date, or one that doesn't
    // parse such as "December 16", drops out of the subtitle together with its separator.
    const struct {
        ReleaseNotes notes;
        bool fixes;
        const char* subtitle;
        const char* count;
    } cases[] = {
        {notesWith(1, 0), false, "Version 1.0 · 16 December 2025", "1 new thing in this version."},
        {notesWith(3, 2), false, "Version 1.0 · 16 December 2025", "3 new things in this version."},
        {notesWith(8, 3), true, "Version 1.0 · 16 December 2025", "8 new things in this version."},
        {notesWith(0, 1), true, "Version 1.0 · 16 December 2025", "1 fix in this version."},
        {notesWith(0, 4), true, "Version 1.0 · 16 December 2025", "4 fixes in this version."},
        {notesWith(2, 0, std::nullopt), false, "Version 1.0", "2 new things in this version."},
        {notesWith(2, 0, q("December 16")), false, "Version 1.0", "2 new things in this version."},
    };
    for (const auto& c : cases) {
        const auto view = make(c.notes, c.fixes);
        EXPECT_EQ(view->title(), q("What's new in Kuvo Control"));
        EXPECT_EQ(view->subtitle(), q(c.subtitle));
        EXPECT_EQ(view->countText(), q(c.count));
    }
    const StringCatalog catalog = StringCatalog::load(StringCatalog::defaultURL, AppLanguage::spanish);
    StringCatalog::setSharedForTesting(&catalog);
    const auto spanish = make(notesWith(0, 4), true, AppLanguage::spanish);
    EXPECT_EQ(spanish->subtitle(), q("Versión 1.0 · 16 de diciembre de 2025"));
    EXPECT_EQ(spanish->countText(), q("4 correcciones en esta versión."));
    // The shared pointer refers to a local catalog, so it must be unset before this function ends.
    StringCatalog::setSharedForTesting(nullptr);
}

TEST_F(WhatsNewViewTest, ArrowsDotsNextDoneAndEscapeMoveAndClose) {
    // Three highlights make pages 0 to 3, the cover being page 0.
    const auto view = make(notesWith(3, 0), false);
    activate(view.get());
    EXPECT_EQ(view->page(), 0);
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(view->page(), 0) << "nothing before the cover";
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->page(), 1);
    EXPECT_TRUE(view->forward());
    view->rightButton()->click();
    EXPECT_EQ(view->page(), 2);
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->page(), 3);
    EXPECT_TRUE(view->skipButton()->isHidden()) << "no Skip on the last page";
    EXPECT_EQ(view->rightButton()->text(), q("Done"));
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->page(), 3);
    EXPECT_EQ(closes, 0) << "the right arrow never closes";

    // The dots jump straight to a page, and forward follows from the direction of travel: 3 to 0
    // is backward, 0 to 2 is forward.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->dotRect(0).center());
    EXPECT_EQ(view->page(), 0);
    EXPECT_FALSE(view->forward()) << "back to the cover with the backward transition";
    EXPECT_FALSE(view->skipButton()->isHidden());
    EXPECT_EQ(view->rightButton()->text(), q("Next"));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->dotRect(2).center());
    EXPECT_EQ(view->page(), 2);
    EXPECT_TRUE(view->forward());
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(view->page(), 1);
    EXPECT_FALSE(view->forward());

    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    view->skipButton()->click();
    EXPECT_EQ(closes, 2);
    // Goes to the last page first, since Return presses the right button and would merely move on
    // from an earlier page.
    view->goTo(3);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(closes, 3) << "Return presses Done";
}

TEST_F(WhatsNewViewTest, ASingleHighlightHasOnePageWithDoneAndNoSkip) {
    const auto view = make(notesWith(1, 0), false);
    activate(view.get());
    EXPECT_EQ(view->lastPage(), 1);
    // On the cover Return means Next, so it leads to page 1, which is also the last and so offers
    // Done.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(view->page(), 1);
    EXPECT_TRUE(view->skipButton()->isHidden());
    EXPECT_EQ(view->rightButton()->text(), q("Done"));
}

// Adds a real controller that reads from the temporary folder. The controller is declared after
// the folder and is therefore destroyed first.
struct WhatsNewWindowTest : WhatsNewViewTest {
    ChangeLogFolder folder;
    std::unique_ptr<WhatsNewWindowController> controller;
    void open(const char* version) {
        controller = std::make_unique<WhatsNewWindowController>(
            WhatsNewWindowController::Source{AppLanguage::english, q(version), folder.root()});
        // Keeps the window off the screen while isVisible still reports whether it was shown,
        // which is what the tests check.
        controller->window().setAttribute(Qt::WA_DontShowOnScreen);
    }
};

TEST_F(WhatsNewWindowTest, AFixesOnlyVersionOpensFromTheMenuButNotAfterTheUpdate) {
    folder.write("CHANGELOG.en", "## 1.0 — 2025-12-16\n**Fixed**\n- crash on start\n");
    open("1.0");
    // The item under the Fixed heading is the version's sole entry, so there is no news worth
    // opening for after an update. Asking from the menu still shows it, counted as a fix.
    EXPECT_FALSE(controller->showAfterUpdate());
    EXPECT_FALSE(controller->window().isVisible());
    ASSERT_TRUE(controller->showCurrent(true));
    EXPECT_TRUE(controller->window().isVisible());
    EXPECT_EQ(controller->window().size(), QSize(480, 560));
    EXPECT_EQ(controller->content()->countText(), q("1 fix in this version."));
}

TEST_F(WhatsNewWindowTest, AVersionTheLogLacksShowsTheTopmostSectionAfterAnUpdateAndFromTheMenu) {
    folder.write("CHANGELOG.en", "## 0.9 — 2025-11-01\n- notch news\n");
    open("1.0");
    // Version 1.0 has no section here, so the topmost is used, and the subtitle carries that
    // section's version and date rather than the running version.
    ASSERT_TRUE(controller->showAfterUpdate());
    EXPECT_EQ(controller->content()->subtitle(), q("Version 0.9 · 1 November 2025")) << "the cover names it";
    controller->window().close();
    ASSERT_TRUE(controller->showCurrent(true));
    EXPECT_EQ(controller->content()->subtitle(), q("Version 0.9 · 1 November 2025"));
}

TEST_F(WhatsNewWindowTest, EveryShowingStartsOnTheCoverAndClosingDropsTheContent) {
    folder.write("CHANGELOG.en", "## 1.0\n- notch news\n- sound news\n");
    open("1.0");
    ASSERT_TRUE(controller->showAfterUpdate());
    QPointer<WhatsNewView> first = controller->content();
    first->goTo(2);
    ASSERT_TRUE(controller->showCurrent(false));
    // A view dropped by deferred deletion lives until that event is delivered. No event loop is
    // running here, so the test delivers it by hand before checking the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The first view was left on page 2; a fresh view is made for each showing, so the page isn't
    // carried over.
    EXPECT_EQ(controller->content()->page(), 0);

    QPointer<WhatsNewView> second = controller->content();
    // Escape goes through the view's close callback to the controller, which hides the window at
    // once and lets go of the content.
    QTest::keyClick(second.data(), Qt::Key_Escape);
    EXPECT_FALSE(controller->window().isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(controller->content(), nullptr);
}

TEST_F(WhatsNewWindowTest, NothingToShowLeavesTheWindowClosed) {
    // The byte 0xFF can't occur in UTF-8, so the file gives no notes even though its heading
    // matches the running version. The controller must report false without showing an empty
    // window.
    folder.write("CHANGELOG.en", "## 1.0\n- \xff\xfe broken\n");
    open("1.0");
    EXPECT_FALSE(controller->showCurrent(true));
    EXPECT_FALSE(controller->window().isVisible());
}

} // namespace
} // namespace kuvo
