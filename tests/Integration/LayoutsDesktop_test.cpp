// Saved layouts on the real desktop: slot keys pressed with xdotool save, apply, undo and free layouts of
// two other programs' windows, as the window manager and the X server report them, and the settings page
// saves the real windows from its name field.

#include "Features/Windows/SnappingFeature.h"
#include "Features/Windows/SnappingPage.h"
#include "Features/Windows/WindowLayoutFile.h"
#include "Features/Windows/WindowLayoutStore.h"
#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Integration/SnappingSupport.h"
#include "KuvoKit/KuvoPicker.h"
#include "Support/Localization.h"
#include "Support/Toast.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

using desktop::RealSnapping;
using desktop::serverFrame;
using desktop::waitUntil;

// The path is joined from adjacent string literals at compile time, so the build has to define
// KUVO_BINARY_DIR as a quoted string.
QString fixtureProgram() {
    return QStringLiteral(KUVO_BINARY_DIR "/tests/clipboard_fixture");
}

// A file that cannot be opened and one that does not decode both come back as an empty list, so
// the tests assert the size before they index into the result.
std::vector<WindowLayout> layoutsOnDisk() {
    QFile file(WindowLayoutFile::path());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return WindowLayoutFile::decode(file.readAll().toStdString()).value_or(std::vector<WindowLayout>{});
}

// Each test starts with two windows of different programs at known frames and with the feature
// running. Frames are read in two ways, through snap.windows() and straight from the X server with
// serverFrame, and both use the same coordinates.
class LayoutsDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        QFile::remove(WindowLayoutFile::path());
        ASSERT_TRUE(snap.windows().isAvailable());
        // Each serverFrame call takes this height, so it has to be read before the first
        // comparison with the server.
        height = snap.platform->displays->primaryHeight();
        notes = std::make_unique<desktop::OtherClientWindow>(QStringLiteral("kuvo layouts notes"));
        other.setProgram(fixtureProgram());
        other.setArguments({QStringLiteral("--label"), otherLabel});
        other.start();
        ASSERT_TRUE(other.waitForStarted());
        ASSERT_TRUE(waitUntil(
            [&] {
                // Both ids are looked up afresh on each pass, with 0 for not found, so the wait
                // ends only when one and the same pass sees both windows.
                notesId = notes->idIn(snap.windows()).value_or(0);
                otherId = 0;
                for (const WindowInfo& info : snap.windows().windows())
                    if (info.title.startsWith(otherLabel)) otherId = info.id;
                return notesId && otherId;
            },
            10s));
        // The two frames do not overlap: the first spans x from 100 to 600, the second from 700 to
        // 1300. Both windows are in place before the feature starts.
        ASSERT_TRUE(placeAt(notesId, {100, 120, 500, 300}));
        ASSERT_TRUE(placeAt(otherId, {700, 200, 600, 400}));
        snapping.start();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp failed or skipped, so stop() can run here
        // without a start() before it.
        snapping.stop();
        QFile::remove(WindowLayoutFile::path());
        Localization::setCurrentForTesting(std::nullopt);
    }
    // The toasts from here on, as the notch would show them.
    void takeToasts() {
        // The tests compare toast texts literally, so the language is fixed to English. The
        // override is static and would outlive the fixture, which is why TearDown clears it.
        Localization::setCurrentForTesting(AppLanguage::english);
        snap.defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        snap.toast->setNotchPresenter([this](const QString& text, const QString&, double, auto) {
            toasts << text;
            return true;
        });
    }
    // Before any toast it returns a null string, on which a startsWith check fails as an ordinary
    // expectation.
    QString lastToast() {
        QCoreApplication::processEvents(); // toasts are posted to the main thread
        return toasts.isEmpty() ? QString() : toasts.back();
    }
    // Moves a window from outside this process, as another program would. With -i the window is
    // named by its number, here in hexadecimal, so similar titles cannot be mixed up.
    static bool wmctrl(WindowId id, const QStringList& what) {
        return desktop::run(QStringLiteral("wmctrl"), QStringList{QStringLiteral("-i"), QStringLiteral("-r"),
                                                                  QStringLiteral("0x%1").arg(id, 0, 16)} +
                                                          what)
            .ok();
    }

    // The window must still be known to snap.windows(): the result is used without a check for an
    // empty one.
    QRectF frame(WindowId id) const { return snap.windows().window(id)->frame; }
    ::testing::AssertionResult placeAt(WindowId id, const QRectF& target) {
        // The window manager carries out a move in its own time, so the frame is polled until it
        // equals the target exactly.
        snap.windows().setFrame(id, target);
        if (waitUntil([&] { return frame(id) == target; }, 10s)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "window " << id << " did not reach its frame";
    }
    ::testing::AssertionResult lands(WindowId id, const QRectF& expected) {
        // Two sources have to agree: snap.windows() must report the frame within 10 s, and the X
        // server, asked once after that, must report the same one. The failure message shows the
        // server's answer.
        if (waitUntil([&] { return frame(id) == expected; }, 10s) && serverFrame(id, height) == expected)
            return ::testing::AssertionSuccess();
        const QRectF now = serverFrame(id, height);
        return ::testing::AssertionFailure() << "window " << id << " is at " << now.x() << "," << now.y()
                                             << " " << now.width() << "x" << now.height();
    }
    static bool xdotool(const QStringList& arguments) {
        return desktop::run(QStringLiteral("xdotool"), arguments).ok();
    }
    // The entry captured for a window, found by its title.
    static std::optional<WindowLayout::Entry> entryTitled(const WindowLayout& layout, const QString& prefix) {
        // The first match wins. An empty result is also a useful answer: it shows that a window
        // was left out of a layout.
        for (const WindowLayout::Entry& entry : layout.windows)
            if (entry.title.startsWith(prefix)) return entry;
        return std::nullopt;
    }
    static QRectF rectOf(const WindowLayout::Entry& entry) {
        return {entry.x, entry.y, entry.width, entry.height};
    }

    // The order of these members matters: snapping is built from snap's context and store refers
    // into snapping, so snap has to be constructed first and destroyed last.
    RealSnapping snap{RealSnapping::Timers::test};
    SnappingFeature snapping{*snap.context};
    WindowLayoutStore& store = snapping.layoutStore();
    std::unique_ptr<desktop::OtherClientWindow> notes;
    desktop::ChildProcess other;
    const QString otherLabel = QStringLiteral("kuvo layouts other");
    WindowId notesId = 0, otherId = 0;
    double height = 0;
    QStringList toasts;
};

TEST_F(LayoutsDesktop, SlotKeysSaveApplyUndoAndFree) {
    // A tap of a free slot saves the windows into it, with the frames the server reports.
    const QRectF notesSaved = serverFrame(notesId, height), otherSaved = serverFrame(otherId, height);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+3")}));
    ASSERT_TRUE(waitUntil([&] { return !store.layouts().empty(); }, 10s)) << "nothing saved";
    // The file is read with no further wait, so it has to be written by the time the store lists
    // the new layout.
    auto onDisk = layoutsOnDisk();
    ASSERT_EQ(onDisk.size(), 1u);
    EXPECT_EQ(onDisk[0].name, QStringLiteral("Layout 3"));
    EXPECT_EQ(onDisk[0].hotKey, 3);
    const auto notesEntry = entryTitled(onDisk[0], notes->title());
    const auto otherEntry = entryTitled(onDisk[0], otherLabel);
    ASSERT_TRUE(notesEntry && otherEntry);
    EXPECT_EQ(rectOf(*notesEntry), notesSaved);
    EXPECT_EQ(rectOf(*otherEntry), otherSaved);
    // The entries keep the programs apart by this id, so two different programs must not share
    // one.
    EXPECT_NE(notesEntry->bundleID, otherEntry->bundleID);

    // Moved by another program, the same key puts them back; Ctrl+Alt+0 undoes.
    const QString hex = QStringLiteral("0x%1");
    ASSERT_TRUE(desktop::run(QStringLiteral("wmctrl"),
                             {QStringLiteral("-i"), QStringLiteral("-r"), hex.arg(notesId, 0, 16),
                              QStringLiteral("-e"), QStringLiteral("0,900,500,300,200")})
                    .ok());
    ASSERT_TRUE(desktop::run(QStringLiteral("wmctrl"),
                             {QStringLiteral("-i"), QStringLiteral("-r"), hex.arg(otherId, 0, 16),
                              QStringLiteral("-e"), QStringLiteral("0,50,600,400,250")})
                    .ok());
    ASSERT_TRUE(waitUntil([&] { return frame(notesId) != notesSaved && frame(otherId) != otherSaved; }, 10s));
    // The undo is compared with the frames reported here and not with the numbers given to wmctrl,
    // since the window manager has the last word on where a window ends up.
    const QRectF notesMoved = frame(notesId), otherMoved = frame(otherId);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+3")}));
    EXPECT_TRUE(lands(notesId, notesSaved));
    EXPECT_TRUE(lands(otherId, otherSaved));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+0")}));
    EXPECT_TRUE(lands(notesId, notesMoved));
    EXPECT_TRUE(lands(otherId, otherMoved));

    // Held past 0.8 s the key frees the slot: the layout stays, written without a slot.
    QSignalSpy changed(&store, &WindowLayoutStore::layoutsChanged);
    // Timers left from the earlier toasts would blur the count below, so they are run out first.
    // After that, a rise in pendingCount shows that the key press has started its own timer.
    snap.scheduler().advance(10s); // the toasts' timers are done
    const std::size_t pending = snap.scheduler().pendingCount();
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+3")}));
    ASSERT_TRUE(waitUntil([&] { return snap.scheduler().pendingCount() > pending; }, 10s))
        << "no press heard";
    // Test time jumps 1 s, past the 0.8 s limit, while the key is still down. The slot must be
    // freed at that moment, with one change signalled, and not on release.
    snap.scheduler().advance(1s);
    ASSERT_EQ(changed.size(), 1);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+3")}));
    // This wait is meant to run its full 500 ms. A release taken for a tap would save into the
    // slot just freed and signal a second change.
    EXPECT_FALSE(waitUntil([&] { return changed.size() > 1; }, 500ms)) << "the release acted";
    onDisk = layoutsOnDisk();
    ASSERT_EQ(onDisk.size(), 1u);
    EXPECT_EQ(onDisk[0].hotKey, std::nullopt);
    QFile file(WindowLayoutFile::path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched as well: the key itself must be gone, which the decoded nullopt
    // alone does not show.
    EXPECT_FALSE(file.readAll().contains("hotKey"));
}

// Two windows of one program in two processes (as terminals run): both go back. A window on another
// desktop is neither saved nor moved.
TEST_F(LayoutsDesktop, EveryWindowOfAProgramGoesBackWhateverItsProcessAndHiddenOnesStay) {
    // The presenter has to be in place before the first save, or that toast would not be
    // collected.
    takeToasts();
    const QString secondLabel = QStringLiteral("kuvo layouts second");
    desktop::ChildProcess second;
    second.setProgram(fixtureProgram());
    second.setArguments({QStringLiteral("--label"), secondLabel});
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    WindowId secondId = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const WindowInfo& info : snap.windows().windows())
                if (info.title.startsWith(secondLabel)) secondId = info.id;
            return secondId != 0;
        },
        10s));
    ASSERT_TRUE(placeAt(secondId, {300, 500, 450, 300}));
    // These two checks make sure the case is the intended one: the same application id, but two
    // processes.
    ASSERT_EQ(snap.windows().window(secondId)->applicationId, snap.windows().window(otherId)->applicationId);
    ASSERT_NE(snap.windows().window(secondId)->pid, snap.windows().window(otherId)->pid);

    const QRectF otherSaved = serverFrame(otherId, height), secondSaved = serverFrame(secondId, height);
    const auto saved = store.saveCurrent(QStringLiteral("Both"), std::nullopt);
    ASSERT_TRUE(saved);
    // The three are the notes window and the two fixture windows.
    EXPECT_EQ(saved->windows.size(), 3u);
    EXPECT_TRUE(lastToast().startsWith(QStringLiteral("Layout “Both” saved · 3 windows")))
        << lastToast().toStdString();
    // Both fixture windows are moved away, so that the restore has to tell apart two windows of
    // one program and send each to its own frame.
    ASSERT_TRUE(wmctrl(otherId, {QStringLiteral("-e"), QStringLiteral("0,50,600,400,250")}));
    ASSERT_TRUE(wmctrl(secondId, {QStringLiteral("-e"), QStringLiteral("0,900,100,400,250")}));
    ASSERT_TRUE(
        waitUntil([&] { return frame(otherId) != otherSaved && frame(secondId) != secondSaved; }, 10s));
    store.apply(*saved);
    EXPECT_TRUE(lands(otherId, otherSaved));
    EXPECT_TRUE(lands(secondId, secondSaved));
    EXPECT_TRUE(lastToast().startsWith(QStringLiteral("“Both”: 3 windows placed")))
        << lastToast().toStdString();

    // The second window on another desktop: not in view, so not saved, and not moved by a restore.
    ASSERT_TRUE(wmctrl(secondId, {QStringLiteral("-t"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return !snap.windows().window(secondId)->onCurrentDesktop; }, 10s));
    const auto inView = store.saveCurrent(QStringLiteral("In view"), std::nullopt);
    ASSERT_TRUE(inView);
    EXPECT_FALSE(entryTitled(*inView, secondLabel));
    EXPECT_EQ(inView->windows.size(), 2u);
    const QRectF hidden = frame(secondId);
    ASSERT_TRUE(wmctrl(otherId, {QStringLiteral("-e"), QStringLiteral("0,50,600,400,250")}));
    ASSERT_TRUE(waitUntil([&] { return frame(otherId) != otherSaved; }, 10s));
    store.apply(*saved);
    EXPECT_TRUE(lands(otherId, otherSaved));
    EXPECT_EQ(frame(secondId), hidden);
    EXPECT_FALSE(snap.windows().window(secondId)->onCurrentDesktop);
    // The layout has three entries. Notes and the first fixture window count as placed, although
    // notes had not moved since the last restore, which makes 2; the window on the other desktop
    // is the 1 missing.
    EXPECT_TRUE(lastToast().startsWith(QStringLiteral("“Both”: 2 windows placed · 1 window missing")))
        << lastToast().toStdString();
}

TEST_F(LayoutsDesktop, ThePageSavesTheRealWindowsAndMovesSlots) {
    // Desk takes slot 3 and index 0, so the layout saved from the page comes second, at index 1.
    ASSERT_TRUE(store.saveCurrent(QStringLiteral("Desk"), 3));
    SnappingPage page(snapping, store, snap.shortcuts, true, [] {});
    page.resize(610, 1200);
    page.show();
    auto* field = page.body()->findChild<QLineEdit*>(QStringLiteral("kuvo.layouts.name"));
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("Evening"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(store.layouts().size(), 2u);
    EXPECT_EQ(store.layouts()[1].name, QStringLiteral("Evening"));
    EXPECT_TRUE(entryTitled(store.layouts()[1], notes->title()));
    ASSERT_TRUE(waitUntil([&] {
        // The field is looked up again on each pass, because the page may rebuild its body after a
        // save and the earlier pointer may no longer be valid. Two slot pickers mean that both
        // layouts are listed.
        field = page.body()->findChild<QLineEdit*>(QStringLiteral("kuvo.layouts.name"));
        return field && field->text().isEmpty() &&
               page.body()->findChildren<KuvoPicker*>(QStringLiteral("kuvo.layouts.slot")).size() == 2;
    }));

    // Picker 1 belongs to Evening. Choosing 3 there takes the slot from Desk, as a slot belongs to
    // one layout at a time: Desk goes from 3 to none and Evening from none to 3.
    page.body()->findChildren<KuvoPicker*>(QStringLiteral("kuvo.layouts.slot"))[1]->choose(3);
    EXPECT_EQ(store.layouts()[0].hotKey, std::nullopt);
    EXPECT_EQ(store.layouts()[1].hotKey, 3);
    // The move has to be in the file as soon as choose() returns, with the order of the layouts
    // unchanged.
    const auto onDisk = layoutsOnDisk();
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[1].hotKey, 3);
}

} // namespace
