// Where files dragged over the notch land, the AirDrop notices on a desktop without it, the tray tab's
// actions and the sample tray files.

#include "Fakes/FakeWorkspace.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/Tray/AirDropPresenter.h"
#include "Features/Notch/Tray/NotchDropDelegate.h"
#include "Features/Notch/Tray/ShelfPreview.h"
#include "Features/Notch/Tray/ShelfStore.h"
#include "Features/Notch/Tray/TraySamples.h"
#include "Features/Notch/Tray/TrayTab.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Covers x 400 to 518 and y 40 to 140, so its centre (459, 90) is well inside, while points such
// as (10, 10) and (5, 5) fall outside it.
const QRectF kAirDrop(400, 40, 118, 100);

// Joins a real model to the delegate and records what it delivers. `model` has to be declared
// before `delegate`, which takes it in its constructor; `frame` and `delivered` are reached
// through callbacks, so a test can change the frame at any time and the next question sees the new
// value.
class DropRouting : public ::testing::Test {
protected:
    DropRouting() {
        // Expands the model within the call itself, so that whatever the delegate does after
        // asking already sees an open notch. The drag test depends on this: with a request that
        // was only counted, the model would still be closed when the zone is worked out.
        model.onExpandRequest = [this] {
            ++expandRequests;
            model.setExpanded(true);
        };
    }
    NotchModel model{true, QSizeF(185, 32), QSizeF(609, 196)};
    QRectF frame = kAirDrop;
    // One entry for each drop performed, kept with its zone, so a test can tell a drop delivered
    // with no files from a drop not delivered at all.
    std::vector<std::pair<NotchDropZone, QList<QUrl>>> delivered;
    NotchDropDelegate delegate{model, [this] { return frame; },
                               [this](NotchDropZone zone, const QList<QUrl>& files) {
                                   delivered.push_back({zone, files});
                               }};
    int expandRequests = 0;
};

// The AirDrop zone needs three things at once: an open notch, the tray tab showing and a point
// inside the frame. Only the second row has all three; each other row takes one away and must fall
// back to the shelf. In the last row the frame is empty, and an empty frame must hold no point,
// not even (0, 0), where its own corner lies.
TEST_F(DropRouting, ZoneOfALocation) {
    const QPointF inside = kAirDrop.center(), outside(10, 10);
    struct Case {
        bool expanded;
        NotchTab tab;
        QRectF frame;
        QPointF at;
        NotchDropZone zone;
    };
    const Case cases[] = {
        {false, NotchTab::tray, kAirDrop, inside, NotchDropZone::shelf}, // closed: always the tray
        {true, NotchTab::tray, kAirDrop, inside, NotchDropZone::airdrop},
        {true, NotchTab::tray, kAirDrop, outside, NotchDropZone::shelf},
        {true, NotchTab::media, kAirDrop, inside, NotchDropZone::shelf},
        {true, NotchTab::tray, QRectF(), QPointF(0, 0), NotchDropZone::shelf}, // not laid out yet
    };
    for (const Case& c : cases) {
        // The model is shared by all rows, so each pass sets the open state, the tab and the frame
        // again and leaves nothing over from the row before.
        model.setExpanded(c.expanded);
        model.setTab(c.tab);
        frame = c.frame;
        EXPECT_EQ(delegate.zone(c.at), c.zone) << c.expanded << int(c.tab);
    }
}

// Follows one drag through entering, moving and leaving, then a second one that ends in a drop.
// The order inside `entered` matters: the tab is switched and the notch opened before the zone is
// worked out.
TEST_F(DropRouting, ADragSelectsTheTrayOpensTheNotchAndWritesTheZoneOnlyOnChange) {
    model.setTab(NotchTab::media);
    // Counts the model's signal, so a write that changes nothing can be told from a real change.
    QSignalSpy zones(&model, &NotchModel::dropZoneChanged);
    delegate.entered(kAirDrop.center());
    EXPECT_EQ(model.tab(), NotchTab::tray);
    EXPECT_EQ(expandRequests, 1);
    // The media tab was showing at the start, and under it the same point means the shelf. Getting
    // AirDrop here proves that the zone was taken after the switch to the tray.
    EXPECT_EQ(model.dropZone(), NotchDropZone::airdrop); // the notch opened on the tray first
    delegate.updated(kAirDrop.center());
    // (462, 93) is still inside the frame, so the zone stays the same and no signal may come.
    delegate.updated(kAirDrop.center() + QPointF(3, 3));
    delegate.updated(QPointF(5, 5));
    delegate.updated(QPointF(6, 5));
    EXPECT_EQ(model.dropZone(), NotchDropZone::shelf);
    // Entering gives the first change, to AirDrop, and (5, 5) gives the second, to the shelf. The
    // two moves inside the frame and the last one to (6, 5) add nothing.
    EXPECT_EQ(zones.count(), 2);
    delegate.exited();
    EXPECT_EQ(model.dropZone(), NotchDropZone::none);

    // With the tray tab switched off, another tab stays and the drop still goes to the tray.
    model.setEnabledTabs({NotchTab::media});
    // The media tab has to be showing before the drag enters, so that the check below can see that
    // it was left alone.
    model.setTab(NotchTab::media);
    QMimeData data;
    // Of these two, only the local file may be delivered; the web address is dropped from the list
    // on the way.
    data.setUrls({QUrl::fromLocalFile("/tmp/a"), QUrl(QStringLiteral("https://example.com/b"))});
    delegate.entered(kAirDrop.center());
    EXPECT_EQ(model.tab(), NotchTab::media);
    // The drop works out its zone from the point and the model's present state. The point is
    // inside the AirDrop frame, but the media tab is showing, so the files go to the shelf. The
    // model's zone is also cleared, with no call to `exited` needed.
    delegate.performed(kAirDrop.center(), data);
    EXPECT_EQ(model.dropZone(), NotchDropZone::none);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, NotchDropZone::shelf);
    EXPECT_EQ(delivered[0].second, QList<QUrl>{QUrl::fromLocalFile("/tmp/a")});
}

// The zone is chosen by place alone, not by what remains after filtering. The address here is no
// local file, so the list arrives empty, yet it still goes to AirDrop, where the presenter can
// tell the user why nothing was sent.
TEST_F(DropRouting, ADropOnTheAirDropZoneGoesThereEvenWithNoFileLeft) {
    model.setExpanded(true);
    model.setTab(NotchTab::tray);
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("kuvoagenda://evento?id=1"))});
    // Validation asks only for addresses of some kind, so it accepts data from which `performed`
    // later keeps nothing.
    EXPECT_TRUE(NotchDropDelegate::validate(data));
    delegate.performed(kAirDrop.center(), data);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, NotchDropZone::airdrop);
    EXPECT_TRUE(delivered[0].second.isEmpty());
    QMimeData text;
    // Plain text that reads like a path is not an address, and the drag must be refused.
    text.setText(QStringLiteral("/tmp/a"));
    EXPECT_FALSE(NotchDropDelegate::validate(text));
}

// Each call to `send` gives exactly one notice, and which one depends on whether any file in the
// list can be found on disk. The expected list therefore follows the order of the four calls.
TEST(AirDropPresenter, SaysWhyNothingIsSent) {
    // The expected notices are compared word for word, so the language is fixed first and the
    // override is taken off at the end, or it would carry over into later tests.
    Localization::setCurrentForTesting(AppLanguage::english);
    QStringList notices;
    AirDropPresenter presenter(true, [&](const QString& text, const QString& symbol, double seconds) {
        notices << text + u'|' + symbol;
        EXPECT_EQ(seconds, 1.6);
    });
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("a.txt"));
    QFile file(existing);
    // Opening for writing is enough to create the file. It stays empty, and an empty file still
    // counts as one that can be sent.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // One missing file does not spoil the rest: `gone` is passed over, `a.txt` remains, and the
    // notice is about AirDrop and not about reading.
    presenter.send(
        {QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone"))), QUrl::fromLocalFile(existing)});
    presenter.send({QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone")))});
    // An empty list is answered like a list of missing files, so a drop whose addresses were all
    // filtered out still gets a notice.
    presenter.send({});
    presenter.send({QUrl(QStringLiteral("https://example.com/a.txt"))});
    EXPECT_EQ(notices, (QStringList{"AirDrop isn't available|airplane.slash",
                                    "Couldn't read those files|exclamationmark.triangle.fill",
                                    "Couldn't read those files|exclamationmark.triangle.fill",
                                    "Couldn't read those files|exclamationmark.triangle.fill"}));
    Localization::setCurrentForTesting(std::nullopt);
}

// Builds a tray tab on a real store and presenter, with the preview, the picker and the clock
// replaced by stubs. `tab` comes last because its initializer calls `services()`, which hands over
// `store`, `airDrop` and `workspace`; moved above them, it would be given members not yet
// constructed.
class TrayTabTest : public ::testing::Test {
protected:
    TrayTabTest() {
        // The tab is never shown, so its size is set by hand. The zones and the fixed click points
        // in the tests, such as (50, 60), depend on it.
        tab.resize(560, 120);
        model.setExpanded(true);
        model.setTab(NotchTab::tray);
    }
    // The clock always answers the instant that the store is built with and that the tests add
    // files at, so no time passes between any of them.
    TrayTabServices services() {
        return {store,
                airDrop,
                workspace,
                [] { return std::chrono::system_clock::time_point(1'800'000'000s); },
                [this](const QList<QUrl>& urls, const QUrl& selected) {
                    previews.push_back({urls, selected});
                },
                [this](const QString& message, const QString& prompt,
                       std::function<void(const QStringList&)> done) {
                    // The question is noted before any answer is given, so a test can check the
                    // wording even when nothing is picked.
                    asked << message + u'|' + prompt;
                    // An empty `picked` acts as a dialog closed without a choice: `done` is never
                    // called.
                    if (!picked.isEmpty()) done(picked);
                }};
    }
    Defaults defaults, standard;
    // The path check answers true for everything, so the tests can put invented paths such as
    // /tmp/one in the store without creating files. The presenter has no such stub and looks at
    // the real disk.
    ShelfStore store{defaults, [](const QString&) { return true; }, standard,
                     std::chrono::system_clock::time_point(1'800'000'000s)};
    QStringList sent;
    AirDropPresenter airDrop{true, [this](const QString& text, const QString&, double) { sent << text; }};
    FakeWorkspace workspace;
    NotchModel model{true, QSizeF(185, 32), QSizeF(609, 196)};
    std::vector<std::pair<QList<QUrl>, QUrl>> previews;
    QStringList asked;
    QStringList picked;
    TrayTab tab{model, services()};
};

// An empty tray answers a click anywhere in it, while a tray with files is added to through the
// plus button. A batch keeps its own order, one before two, but a later batch goes in front, so
// three ends up first.
TEST_F(TrayTabTest, TheEmptyTrayAndThePlusButtonAddThroughThePicker) {
    Localization::setCurrentForTesting(AppLanguage::english);
    picked = {QStringLiteral("/tmp/one"), QStringLiteral("/tmp/two")};
    QTest::mouseClick(&tab, Qt::LeftButton, {}, QPoint(50, 60));
    EXPECT_EQ(asked, QStringList{"Choose the files you want to keep at hand in the notch|Add"});
    EXPECT_EQ(store.urls(), (QList<QUrl>{QUrl::fromLocalFile("/tmp/one"), QUrl::fromLocalFile("/tmp/two")}));
    picked = {QStringLiteral("/tmp/three")};
    QTest::mouseClick(&tab, Qt::LeftButton, {}, tab.plusRect().center().toPoint());
    EXPECT_EQ(store.entries().front().path, "/tmp/three");
    // The AirDrop zone picks files to send.
    picked.clear();
    // With `picked` cleared the dialog returns nothing, so only the question is checked. It has to
    // differ from the tray's, since both zones share one picker.
    QTest::mouseClick(&tab, Qt::LeftButton, {}, tab.airDropZone().center().toPoint());
    EXPECT_EQ(asked.last(), "Choose the files you want to send by AirDrop|Send by AirDrop");
    Localization::setCurrentForTesting(std::nullopt);
}

// Without a sharing service the tray takes the whole tab: no zone to send to, no entry to send, and a
// file dropped at the right edge stays in the tray.
TEST_F(TrayTabTest, WithoutSharingNothingOffersToSend) {
    Localization::setCurrentForTesting(AppLanguage::english);
    AirDropPresenter none(false, [this](const QString& text, const QString&, double) { sent << text; });
    TrayTabServices withoutSharing = services();
    // Takes the clock, preview and picker from the fixture's services and replaces only the
    // presenter, so any difference from `tab` comes from the lack of sharing.
    TrayTab plain(model, TrayTabServices{store, none, workspace, withoutSharing.now, withoutSharing.preview,
                                         withoutSharing.choose});
    plain.resize(tab.size());
    EXPECT_TRUE(plain.airDropZone().isEmpty());
    EXPECT_EQ(plain.trayZone().width(), plain.width());
    // Ten pixels from the right edge, at x 550 of 560, the click must count as one on the empty
    // tray and ask for files to keep.
    QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(plain.width() - 10, plain.height() / 2));
    EXPECT_EQ(asked, QStringList{"Choose the files you want to keep at hand in the notch|Add"});

    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/f1"));
    store.add({url}, std::chrono::system_clock::time_point(1'800'000'000s));
    // The menu is made without a parent, so the test owns it and has to delete it.
    std::unique_ptr<QMenu> menu(plain.menuFor(url, nullptr));
    for (QAction* action : menu->actions())
        EXPECT_NE(action->text(), QStringLiteral("Send by AirDrop"));
    EXPECT_TRUE(sent.isEmpty());
    Localization::setCurrentForTesting(std::nullopt);
}

// Previews one of five files, then works through the menu of another. The entries are triggered by
// index, which makes the title check also the key to the numbers used after it.
TEST_F(TrayTabTest, ItemActions) {
    Localization::setCurrentForTesting(AppLanguage::english);
    QList<QUrl> urls;
    for (int i = 1; i <= 5; ++i)
        urls << QUrl::fromLocalFile(QStringLiteral("/tmp/f%1").arg(i));
    store.add(urls, std::chrono::system_clock::time_point(1'800'000'000s));
    int collapses = 0;
    model.onCollapseRequest = [&] { ++collapses; };
    // The preview gets the whole tray and the chosen file, not that file alone, so that it can
    // page through the others. The notch is asked to close once.
    tab.previewItem(urls[2]);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].first, urls);
    EXPECT_EQ(previews[0].second, urls[2]);
    EXPECT_EQ(collapses, 1);

    std::unique_ptr<QMenu> menu(tab.menuFor(urls[1], nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The separator takes a place in the list of actions, so removing is at index 5 and emptying
    // at index 6.
    EXPECT_EQ(titles, (QStringList{"Open", "Preview", "Show in Files", "Send by AirDrop", "-",
                                   "Remove from tray", "Empty tray"}));
    menu->actions()[0]->trigger();
    menu->actions()[2]->trigger();
    menu->actions()[3]->trigger();
    EXPECT_EQ(workspace.opened, std::vector<QUrl>{urls[1]});
    EXPECT_EQ(workspace.revealed, QStringList{"/tmp/f2"});
    // /tmp/f2 passes the store's stubbed check but is not on disk, so the presenter's notice is
    // the proof that the entry reached it.
    EXPECT_EQ(sent, QStringList{"Couldn't read those files"});
    // Removes only the file the menu was made for, five to four. The same menu remains usable
    // afterwards and its last entry clears the rest.
    menu->actions()[5]->trigger();
    EXPECT_EQ(store.entries().size(), 4u);
    menu->actions()[6]->trigger();
    EXPECT_TRUE(store.entries().empty());
    Localization::setCurrentForTesting(std::nullopt);
}

// Runs the preview twice: first with reads held back, to check that late results are ignored, then
// with reads done at once, to check paging, wrapping and closing.
TEST(ShelfPreview, PagesThroughTheTrayFromTheChosenFile) {
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (const char* name : {"a.png", "b.txt", "c.bin", "d.txt", "e.txt"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length has to be given, because the data starts with a zero byte and would otherwise
        // be taken as empty.
        file.write(QByteArray(name) == "c.bin" ? QByteArray("\x00\x01\x02", 3) : QByteArray("hello"));
        urls << QUrl::fromLocalFile(path);
    }
    // Replaces the placeholder text in a.png with a real image, which has to happen before any
    // preview reads it.
    QImage(8, 8, QImage::Format_RGB32).save(urls[0].toLocalFile());
    // Reads held until the test lets them run: a read the user paged past never lands.
    std::vector<std::function<void()>> reads;
    ShelfPreview held(nullptr, [&reads](std::function<void()> read) { reads.push_back(std::move(read)); });
    held.show(urls, urls[1]);
    // Until its read lands, a file counts as `other`, even one that will turn out to be text.
    EXPECT_EQ(held.kind(), ShelfPreview::Kind::other);
    QTest::keyClick(&held, Qt::Key_Right);
    ASSERT_EQ(reads.size(), 2u);
    // This read belongs to b.txt, which was paged past. Had it landed, the kind would now be text
    // while c.bin is the file on show.
    reads[0]();
    EXPECT_EQ(held.kind(), ShelfPreview::Kind::other);
    reads[1]();
    EXPECT_EQ(held.kind(), ShelfPreview::Kind::other); // c.bin
    // Going back to b.txt starts a new read, the third; the result thrown away earlier is not used
    // again.
    QTest::keyClick(&held, Qt::Key_Left);
    reads[2]();
    EXPECT_EQ(held.kind(), ShelfPreview::Kind::text);
    held.close();

    // Runs each read on the spot, so the kind can be checked right after every step with no
    // waiting.
    ShelfPreview preview(nullptr, [](std::function<void()> read) { read(); });
    preview.show(urls, urls[2]);
    EXPECT_EQ(preview.index(), 2);
    EXPECT_EQ(preview.kind(), ShelfPreview::Kind::other);
    QTest::keyClick(&preview, Qt::Key_Right);
    EXPECT_EQ(preview.kind(), ShelfPreview::Kind::text);
    // From index 3 the two presses go to 4 and then round to 0.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(&preview, Qt::Key_Right);
    EXPECT_EQ(preview.index(), 0);
    EXPECT_EQ(preview.kind(), ShelfPreview::Kind::image);
    QTest::keyClick(&preview, Qt::Key_Left);
    EXPECT_EQ(preview.index(), 4);
    // A file that is not in the list does not leave the window without a page; it starts at the
    // first one.
    preview.show(urls, QUrl::fromLocalFile(QStringLiteral("/elsewhere")));
    EXPECT_EQ(preview.index(), 0);
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

// A translated name is used as a folder or file name only if it stays one plain name. Empty text,
// the two dot names, a slash and a zero character all give the fallback. Three dots are an
// ordinary name and pass.
TEST(TraySamples, NamesThatWouldLeaveTheFolderFallBackToEnglish) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("bandeja"), QStringLiteral("bandeja")},
        {QString(), QStringLiteral("tray")},
        {QStringLiteral("."), QStringLiteral("tray")},
        {QStringLiteral(".."), QStringLiteral("tray")},
        {QStringLiteral("../x"), QStringLiteral("tray")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("tray")},
        {QStringLiteral("..."), QStringLiteral("...")}};
    for (const auto& [translated, used] : cases)
        EXPECT_EQ(TraySamples::safeName(translated, QStringLiteral("tray")), used)
            << translated.toStdString();

    QTemporaryDir dir;
    const auto files = TraySamples::make(dir.path());
    ASSERT_EQ(files.urls.size(), 3);
    EXPECT_TRUE(files.root.startsWith(dir.path() + QStringLiteral("/vezazezudod-snapshots-")));
    for (const QUrl& url : files.urls) {
        EXPECT_TRUE(QFile::exists(url.toLocalFile()));
        // The slash after the root matters: without it, a neighbouring folder whose name merely
        // starts the same way would pass too.
        EXPECT_TRUE(url.toLocalFile().startsWith(files.root + u'/'));
    }
}

} // namespace
} // namespace kuvo
