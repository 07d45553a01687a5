// Capturing, saving, applying and undoing layouts on fake windows: what is captured, how saved names and
// slots combine, how windows are matched to entries, and what the toasts say.

#include "Features/Windows/LayoutTestSupport.h"
#include "Support/ReferenceDate.h"

namespace kuvo::layouts {
namespace {

using Entry = WindowLayout::Entry;

// These tests place fake windows, let the store capture, save, apply and undo layouts, and read
// back window frames and toasts. Saving starts with a capture, then settles the name and the slot
// against the list. Applying takes a layout given directly, pairs its entries with open windows of
// the same application, first by title and then by order, and keeps the previous frames for a
// single undo. The application id built here from the name has to equal the one of the fixture's
// windows, since the pairing rests on it.
Entry entry(const QString& app, const QString& title, const QRectF& frame) {
    return {QStringLiteral("org.example.") + app.toLower(),
            app,
            title,
            frame.x(),
            frame.y(),
            frame.width(),
            frame.height()};
}

// One screen, a savedAt of 0 and no slot. apply() takes such a layout as it is, without it ever
// being in the store's list.
WindowLayout layoutOf(const QString& name, std::vector<Entry> windows) {
    return {QUuid::createUuid(), name, 1, 0, std::move(windows), std::nullopt};
}

struct WindowLayoutStoreTest : LayoutFixture {
    // Two windows of Editor and one of Mail, all capturable.
    void openThree() {
        add(appWindow(1, 10, QStringLiteral("Editor"), QStringLiteral("Notes"), {0, 0, 700, 500}));
        add(appWindow(2, 10, QStringLiteral("Editor"), QStringLiteral("Report"), {700, 0, 700, 500}));
        add(appWindow(3, 20, QStringLiteral("Mail"), QStringLiteral("Inbox"), {0, 500, 1440, 400}));
    }
};

TEST_F(WindowLayoutStoreTest, CaptureTakesVisibleStandardWindowsOfOtherApplications) {
    // A missing title does not keep a window out, and 51 by 51 is large enough; the next window,
    // 50 wide, is not.
    add(appWindow(1, 10, QStringLiteral("Editor"), QString(), {10, 20, 51, 51}));
    add(appWindow(2, 10, QStringLiteral("Editor"), QStringLiteral("Narrow"), {0, 0, 50, 400}));
    WindowInfo minimized = appWindow(3, 10, QStringLiteral("Editor"), QStringLiteral("Hidden"));
    minimized.minimized = true;
    add(minimized);
    WindowInfo dialog = appWindow(4, 10, QStringLiteral("Editor"), QStringLiteral("Find"));
    dialog.standard = false;
    add(dialog);
    // Windows of the program's own process are left out.
    add(appWindow(5, ownPid, QStringLiteral("Kuvo"), QStringLiteral("Settings")));
    WindowInfo anonymous = appWindow(6, 30, QStringLiteral("Tool"), QStringLiteral("Nameless"));
    // Without an application id a saved entry could never be matched to a window again.
    anonymous.applicationId.clear();
    add(anonymous);
    // Added after window 1, so it lies in front of it and comes first in the capture.
    add(appWindow(7, 20, QStringLiteral("Mail"), QStringLiteral("Inbox"), {300, 200, 800, 600}));
    WindowInfo elsewhere = appWindow(8, 20, QStringLiteral("Mail"), QStringLiteral("Drafts"));
    elsewhere.onCurrentDesktop = false;
    add(elsewhere);

    // Front to back: Mail's window is on top.
    EXPECT_EQ(
        store().capture(),
        (std::vector<Entry>{entry(QStringLiteral("Mail"), QStringLiteral("Inbox"), {300, 200, 800, 600}),
                            entry(QStringLiteral("Editor"), QString(), {10, 20, 51, 51})}));
}

TEST_F(WindowLayoutStoreTest, SavingTrimsTheNameAndReplacesTheSameNameInPlace) {
    openThree();
    test.clock->setNow(
        std::chrono::system_clock::time_point(std::chrono::seconds(ReferenceDate::unixOffset + 100)));
    // The spaces and the line break around the name are trimmed before it is stored or shown.
    const auto work = store().saveCurrent(QStringLiteral("  Work\n"), std::nullopt);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->name, QStringLiteral("Work"));
    EXPECT_EQ(work->hotKey, 1) << "the first free slot";
    EXPECT_EQ(work->savedAt, 100);
    EXPECT_EQ(work->screenCount, 1);
    // Three windows, but two of them belong to Editor.
    EXPECT_EQ(work->appCount(), 2);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Layout “Work” saved · 3 windows · Ctrl+Alt+1"));
    EXPECT_EQ(toasts[0].symbol, QStringLiteral("square.grid.2x2.fill"));
    EXPECT_EQ(toasts[0].seconds, 1.6);

    // Slot 1 is taken by "Work", so this one gets 2.
    ASSERT_TRUE(store().saveCurrent(QStringLiteral("Home"), std::nullopt));
    test.windows->remove(3);
    // Names are compared without regard to case, so this replaces "Work". Position and slot stay;
    // spelling, id and windows are new, and with Mail closed there are two windows.
    const auto again = store().saveCurrent(QStringLiteral("work"), std::nullopt);
    ASSERT_TRUE(again);
    ASSERT_EQ(store().layouts().size(), 2u);
    EXPECT_EQ(store().layouts()[0].name, QStringLiteral("work")) << "in place";
    EXPECT_EQ(store().layouts()[0].hotKey, 1) << "keeps the slot";
    EXPECT_NE(store().layouts()[0].id, work->id);
    EXPECT_EQ(store().layouts()[0].windows.size(), 2u);

    // Asking for slot 2 takes it from "Home"; accents still count as other names.
    ASSERT_TRUE(store().saveCurrent(QStringLiteral("Wörk"), 2));
    EXPECT_EQ(store().layouts()[1].hotKey, std::nullopt);
    // "Wörk" is a third layout, added at the end, and does not replace "work".
    EXPECT_EQ(store().layouts()[2].hotKey, 2);

    // Nothing for a blank name; nothing but a toast without windows.
    toasts.clear();
    EXPECT_FALSE(store().saveCurrent(QStringLiteral(" \n\t"), std::nullopt));
    EXPECT_TRUE(toasts.empty());
    // Names are free to use here; it is the lack of windows that stops the save, and this time
    // with a toast.
    test.windows->stack.clear();
    EXPECT_FALSE(store().saveCurrent(QStringLiteral("Empty"), std::nullopt));
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("No windows to save")});
    EXPECT_EQ(store().layouts().size(), 3u);
}

TEST_F(WindowLayoutStoreTest, WithEverySlotTakenANewLayoutHasNone) {
    openThree();
    for (int slot = 1; slot <= 9; ++slot)
        ASSERT_TRUE(store().saveCurrent(QStringLiteral("L%1").arg(slot), slot));
    // Slots 1 to 9 are all held, each by one layout.
    EXPECT_EQ(store().firstFreeHotKey(), std::nullopt);
    toasts.clear();
    const auto extra = store().saveCurrent(QStringLiteral("Extra"), std::nullopt);
    ASSERT_TRUE(extra);
    // No slot is taken from another layout, and the toast leaves out the shortcut.
    EXPECT_EQ(extra->hotKey, std::nullopt);
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("Layout “Extra” saved · 3 windows")});
}

TEST_F(WindowLayoutStoreTest, ApplyMatchesTitlesFirstThenOrder) {
    add(appWindow(1, 10, QStringLiteral("Editor"), QStringLiteral("Inbox")));
    add(appWindow(2, 10, QStringLiteral("Editor"), QStringLiteral("Notes")));
    // Its title matches none of the three entries, so it goes to the first of them, A.
    add(appWindow(3, 20, QStringLiteral("Mail"), QStringLiteral("Mail"))); // one window, three entries
    WindowInfo panel = appWindow(4, 30, QStringLiteral("Palette"), QStringLiteral("Colors"));
    panel.standard = false;
    add(panel);
    const QRectF report(0, 0, 600, 400), notes(600, 0, 600, 400), m1(10, 10, 300, 300);
    const auto layout =
        layoutOf(QStringLiteral("Work"),
                 {entry(QStringLiteral("Editor"), QStringLiteral("Report"), report),
                  entry(QStringLiteral("Editor"), QStringLiteral("Notes"), notes),
                  entry(QStringLiteral("Mail"), QStringLiteral("A"), m1),
                  entry(QStringLiteral("Mail"), QStringLiteral("B"), {20, 20, 300, 300}),
                  entry(QStringLiteral("Mail"), QStringLiteral("C"), {30, 30, 300, 300}),
                  entry(QStringLiteral("Palette"), QStringLiteral("Colors"), {0, 0, 200, 200})});
    store().apply(layout);
    // "Report" comes first in the layout but matches no title. Giving it a window by order
    // straight away could hand it the "Notes" window, so the title pass has to finish first.
    EXPECT_EQ(frameOf(2), notes) << "matched by title in the first pass";
    EXPECT_EQ(frameOf(1), report) << "the remaining window in the second";
    EXPECT_EQ(frameOf(3), m1);
    EXPECT_EQ(frameOf(4), QRectF(100, 100, 400, 300)) << "a panel is never a candidate";
    ASSERT_EQ(toasts.size(), 1u);
    // Placed are the two Editor windows and one of Mail. Missing are Mail's B and C and the
    // Palette entry, which is not listed as closed because its application is running.
    EXPECT_EQ(toasts[0].text,
              QStringLiteral("“Work”: 3 windows placed · 3 windows missing · Ctrl+Alt+0 undoes"));
    EXPECT_EQ(toasts[0].seconds, 2.2);
    EXPECT_TRUE(store().canUndo());
}

// One process per window, as terminals run: every window of the application is a candidate. Windows on
// another desktop are not, so a restore never moves what the user cannot see.
TEST_F(WindowLayoutStoreTest, ApplyTakesEveryWindowOfTheApplicationInViewWhateverItsProcess) {
    // Same application but another process id than the next window; the pairing goes by
    // application id.
    add(appWindow(1, 10, QStringLiteral("Term"), QStringLiteral("one")));
    add(appWindow(2, 11, QStringLiteral("Term"), QStringLiteral("two")));
    // Its title matches an entry exactly, yet it is no candidate, and that entry is reported as
    // missing.
    WindowInfo away = appWindow(3, 12, QStringLiteral("Term"), QStringLiteral("three"));
    away.onCurrentDesktop = false;
    add(away);
    const QRectF a(0, 0, 600, 400), b(600, 0, 600, 400), c(0, 400, 600, 400);
    store().apply(
        layoutOf(QStringLiteral("Terms"), {entry(QStringLiteral("Term"), QStringLiteral("one"), a),
                                           entry(QStringLiteral("Term"), QStringLiteral("two"), b),
                                           entry(QStringLiteral("Term"), QStringLiteral("three"), c)}));
    EXPECT_EQ(frameOf(1), a);
    EXPECT_EQ(frameOf(2), b);
    EXPECT_EQ(frameOf(3), QRectF(100, 100, 400, 300)) << "not in view, not moved";
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral(
                                "“Terms”: 2 windows placed · 1 window missing · Ctrl+Alt+0 undoes")});
}

TEST_F(WindowLayoutStoreTest, ApplyNamesClosedApplicationsAndUnminimisesMatches) {
    WindowInfo hidden = appWindow(1, 10, QStringLiteral("Editor"), QStringLiteral("Notes"));
    // Capturing skips minimised windows, but applying does consider them and restores the one it
    // matches.
    hidden.minimized = true;
    add(hidden);
    const QRectF target(50, 60, 700, 500);
    // The closed applications are given as Zed and then Calc; the toast lists them in alphabetical
    // order.
    store().apply(
        layoutOf(QStringLiteral("Work"), {entry(QStringLiteral("Zed"), QString(), target),
                                          entry(QStringLiteral("Editor"), QStringLiteral("Notes"), target),
                                          entry(QStringLiteral("Calc"), QString(), target)}));
    EXPECT_FALSE(test.windows->window(1)->minimized);
    EXPECT_EQ(frameOf(1), target);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text,
              QStringLiteral("“Work”: 1 window placed · not open: Calc, Zed · Ctrl+Alt+0 undoes"));
    // A toast that names closed applications stays longer than the 2.2 s of one that does not.
    EXPECT_EQ(toasts[0].seconds, 3.5);

    toasts.clear();
    WindowInfo anonymous = appWindow(2, 30, QStringLiteral("Tool"), QStringLiteral("Tool"));
    // This window and the entry below both have an empty id. Two empty ids must not count as the
    // same application, or the window would be moved.
    anonymous.applicationId.clear();
    add(anonymous);
    Entry blank = entry(QStringLiteral("Blank"), QString(), target);
    blank.bundleID.clear(); // as a hand-edited file may hold
    store().apply(layoutOf(QStringLiteral("Away"), {entry(QStringLiteral("Zed"), QString(), target), blank}));
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("“Away”: 0 windows placed · not open: Blank, Zed")});
    EXPECT_NE(frameOf(2), target);
    // The first apply had placed a window and could be undone. After an apply that places nothing
    // there is no undo left, which is also why the toast lacks the hint.
    EXPECT_FALSE(store().canUndo());
}

TEST_F(WindowLayoutStoreTest, UndoReturnsToBeforeTheLastApplyAndCountsWhatItPutBack) {
    openThree();
    const QRectF notesBefore = frameOf(1), reportBefore = frameOf(2);
    const auto first =
        layoutOf(QStringLiteral("One"),
                 {entry(QStringLiteral("Editor"), QStringLiteral("Notes"), {0, 0, 500, 500}),
                  entry(QStringLiteral("Editor"), QStringLiteral("Report"), {500, 0, 500, 500})});
    const auto second =
        layoutOf(QStringLiteral("Two"),
                 {entry(QStringLiteral("Editor"), QStringLiteral("Notes"), {10, 10, 900, 800}),
                  entry(QStringLiteral("Editor"), QStringLiteral("Report"), {20, 20, 900, 800})});
    // Leaves both Editor windows at the frames of "Two", which is where the undo below has to
    // return to, not to the frames they opened with.
    store().apply(second);
    store().apply(first);
    toasts.clear();
    // The record still holds this window. The undo passes over it and counts just the one it could
    // put back.
    test.windows->remove(2); // closed since
    store().undoLast();
    EXPECT_EQ(frameOf(1), QRectF(10, 10, 900, 800)) << "where it was before the second apply";
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("Undone · 1 window back in place")});
    EXPECT_FALSE(store().canUndo());
    // There is a single step of undo: the first call used up the record and did not go back to
    // before "Two".
    store().undoLast();
    EXPECT_EQ(toasts.back().text, QStringLiteral("No layout to undo"));
    EXPECT_NE(notesBefore, reportBefore);
}

TEST_F(WindowLayoutStoreTest, TheUndoSuffixNamesTheUndoShortcutInForce) {
    openThree();
    // The entry has no title, so the "Inbox" window is matched by order in the second pass.
    const auto layout =
        layoutOf(QStringLiteral("W"), {entry(QStringLiteral("Mail"), QString(), {0, 0, 300, 300})});
    test.shortcuts.set(Shortcut{32, Shortcut::control | Shortcut::shift}, WindowLayoutStore::undoShortcut());
    store().apply(layout);
    EXPECT_EQ(toasts.back().text, QStringLiteral("“W”: 1 window placed · Ctrl+Shift+U undoes"));
    // With no undo shortcut set, the toast leaves the hint out rather than naming the default.
    test.shortcuts.set(std::nullopt, WindowLayoutStore::undoShortcut());
    store().apply(layout);
    EXPECT_EQ(toasts.back().text, QStringLiteral("“W”: 1 window placed"));
}

TEST_F(WindowLayoutStoreTest, ApplyWithoutPermissionAsksAndKeepsTheUndoRecord) {
    openThree();
    // Done with the permission in place, so there is a record that the refused apply could wrongly
    // replace.
    store().apply(
        layoutOf(QStringLiteral("W"), {entry(QStringLiteral("Mail"), QString(), {0, 0, 300, 300})}));
    test.permissions->accessibility = false;
    store().apply(
        layoutOf(QStringLiteral("W"), {entry(QStringLiteral("Mail"), QString(), {5, 5, 300, 300})}));
    EXPECT_EQ(test.permissions->accessibilityRequests, 1);
    EXPECT_EQ(toasts.back().text, QStringLiteral("Needs the Accessibility permission"));
    // The refused apply moved nothing: this is still the frame set by the first one.
    EXPECT_EQ(frameOf(3), QRectF(0, 0, 300, 300));
    // The record of the first apply is still there, so it can be undone once the permission is
    // back.
    EXPECT_TRUE(store().canUndo());
}

} // namespace
} // namespace kuvo::layouts
