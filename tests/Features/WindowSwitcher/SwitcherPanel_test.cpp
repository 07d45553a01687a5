// The switcher's grid controller: its layout numbers, moving the selection, the query, the window actions,
// the hover gate and the previews of each session.

#include "Fakes/TestPlatform.h"
#include "Features/WindowSwitcher/SwitcherHoverGate.h"
#include "Features/WindowSwitcher/SwitcherPanelController.h"
#include "Features/WindowSwitcher/SwitcherView.h"

#include "Features/WindowSwitcher/SwitcherItem.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using Side = FakePointerEvents::Side;

// The process id falls back to the window id, so windows made without one each count as their own
// application. Hiding and quitting act on the windows that share a process, so tests of those pass
// the pid explicitly.
SwitcherWindow switcherWindow(WindowId id, const QString& title, const QString& app,
                              std::optional<std::int32_t> pid = std::nullopt) {
    SwitcherWindow window;
    window.id = id;
    window.pid = pid.value_or(static_cast<std::int32_t>(id));
    window.title = title;
    window.appName = app;
    return window;
}

// Ids run from 1 while the grid counts from 0, so the window at index i has id i + 1: selection 2
// means window 3. A count of 0 gives an empty list.
std::vector<SwitcherWindow> numbered(int count) {
    std::vector<SwitcherWindow> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(switcherWindow(static_cast<WindowId>(i), QStringLiteral("Window %1").arg(i),
                                      QStringLiteral("App %1").arg(i)));
    return list;
}

// Reads the list left after the query, in grid order. The model's allWindows still holds what the
// query hides.
std::vector<WindowId> shownIds(const SwitcherModel& model) {
    std::vector<WindowId> ids;
    for (const SwitcherWindow& window : model.windows())
        ids.push_back(window.id);
    return ids;
}

// Drives the panel controller against fakes on one 1440 × 900 screen. Tests call show() to begin a
// session with a list, act on the selection or the query, and read the result back from the model,
// the panel frame or the requests the fakes recorded.
class SwitcherPanelTest : public ::testing::Test {
protected:
    void SetUp() override { test.displays->setSingleScreen(1440, 900); }

    // The pointer moves to a point of the panel given in its top-left coordinates.
    void pointAt(const QPointF& local) {
        // Screen points measure y upwards, and QRectF::bottom() is y + height, which is therefore
        // the panel's top edge on screen. With a frame from y 100 that is 300 high, local y 30
        // becomes 400 - 30 = 370.
        const QRectF frame = panel.panelFrame();
        test.pointerEvents->send(Side::local, PointerEventType::mouseMoved,
                                 QPointF(frame.left() + local.x(), frame.bottom() - local.y()));
    }

    // Declared before the panel because the panel's initialiser dereferences these fakes. It also
    // outlives the panel, as members are destroyed in reverse order.
    TestPlatform test;
    SwitcherPanelController panel{
        {*test.windows, *test.screenCapture, *test.displays, *test.pointerEvents, *test.floatingPanels}};
};

// The index is held within the list: 5 of 3 windows becomes 2, and -1 becomes 0. An empty list
// also reports 0, so the index alone does not say that a window is selected; selectedWindow()
// does.
TEST_F(SwitcherPanelTest, ShowClampsTheInitialSelection) {
    struct Case {
        int count, initial, expected;
    };
    for (const Case c : {Case{3, 5, 2}, Case{3, -1, 0}, Case{0, 3, 0}, Case{4, 1, 1}}) {
        panel.show(numbered(c.count), c.initial, false);
        EXPECT_EQ(panel.model().selection(), c.expected) << c.count << " windows from " << c.initial;
    }
    panel.show({}, 0, true);
    EXPECT_FALSE(panel.selectedWindow());
    // The 50 beside the cell is 34 above the first row and 16 below the last. An empty grid keeps
    // the height of one row, 34 + 168 + 16 = 218.
    EXPECT_EQ(panel.panelFrame().size(), QSizeF(420, 168 + 50)) << "one cell's height, the minimum width";
}

// Preview cells are 210 × 168 and plain ones 152 × 132, with gaps of 8 and 32 of side insets in
// total. Twelve previews make 5 columns, 5 × 210 + 4 × 8 + 32 = 1114 wide, and 3 rows, 3 × 168 + 2
// × 8 + 50 = 570 high. A sixth column would need 1332, so the limit is tighter than the 1440 of
// the screen.
TEST_F(SwitcherPanelTest, LaysTheGridOutOnTheScreen) {
    struct Case {
        int count;
        bool previews;
        int columns;
        QSizeF size;
    };
    // The 21 windows need five rows, but the height stops at four: 672 + 24 + 50 = 746. A single
    // preview would come to 210 + 32 = 242 wide and is raised to 420, while two reach 460 on their
    // own.
    const std::vector<Case> cases{
        {12, true, 5, {1114, 570}},                  // 3 rows of 168
        {5, true, 5, {1114, 218}},                   // one row
        {21, true, 5, {1114, 4 * 168 + 3 * 8 + 50}}, // a fifth row scrolls
        {1, true, 1, {420, 218}},                    // never narrower than 420
        {2, true, 2, {460, 218}},
        {9, false, 7, {7 * 152 + 6 * 8 + 32, 2 * 132 + 8 + 50}},
    };
    for (const Case& c : cases) {
        panel.show(numbered(c.count), 0, c.previews);
        EXPECT_EQ(panel.model().columns(), c.columns) << c.count;
        EXPECT_EQ(panel.panelFrame().size(), c.size) << c.count;
        EXPECT_EQ(panel.panelFrame().center(), QPointF(720, 450)) << "centred on the screen";
        // The widget must have taken the computed size too, since panelFrame() alone would not
        // show a panel that was never resized.
        EXPECT_EQ(QRectF(panel.panel()->geometry()).size(), c.size);
    }
}

// Moving along the list wraps by its length, whatever the step: 1 + 9 = 10 lands on 10 mod 4 = 2.
// Steps below zero need care because % keeps the sign in C++: -1 % 4 is -1, where index 3 is
// wanted. Moving by rows does not wrap.
TEST_F(SwitcherPanelTest, AdvanceWrapsAndRowsStayInside) {
    struct Step {
        int count, from, step, expected;
    };
    for (const Step s : {Step{4, 0, -1, 3}, Step{4, 1, 9, 2}, Step{4, 3, 1, 0}, Step{4, 2, -6, 0}}) {
        panel.show(numbered(s.count), s.from, true);
        panel.advance(s.step);
        EXPECT_EQ(panel.model().selection(), s.expected) << s.from << " by " << s.step;
    }

    // Three columns take 678 of the 800, and a fourth would need 896. Five windows then lie as 0 1
    // 2 over 3 4: down from 1 gives 4, while down from 2 would be 5, past the end, so the
    // selection stays at 2.
    test.displays->setSingleScreen(800, 600); // 3 columns of previews
    for (const Step s : {Step{5, 1, 1, 4}, Step{5, 2, 1, 2}, Step{5, 1, -1, 1}, Step{5, 4, -1, 1}}) {
        panel.show(numbered(s.count), s.from, true);
        ASSERT_EQ(panel.model().columns(), 3);
        panel.advanceRow(s.step);
        EXPECT_EQ(panel.model().selection(), s.expected) << "row " << s.step << " from " << s.from;
    }
    // With no windows there is no length to wrap by, and a modulo by zero would be undefined. Both
    // moves have to leave the index at 0.
    panel.show({}, 0, true);
    panel.advance(1);
    panel.advanceRow(1);
    EXPECT_EQ(panel.model().selection(), 0);
}

TEST_F(SwitcherPanelTest, TheQueryNarrowsByTitleOrApplication) {
    const std::vector<SwitcherWindow> all{
        switcherWindow(1, "Inbox — Mail", "Thunderbird"), switcherWindow(2, "notes.txt", "Text Editor"),
        switcherWindow(3, "Release notes", "Firefox"), switcherWindow(4, "Terminal", "xterm")};
    struct Case {
        const char* typed;
        std::vector<WindowId> shown;
    };
    const std::vector<Case> cases{
        {"NOTES", {2, 3}},    // any case, title
        {" \tfire\t ", {3}},  // spaces and tabs around it do not count
        {"text editor", {2}}, // the application's name; a space inside matches a space
        {"texteditor", {}},   // and nothing else
        {"e", {1, 2, 3, 4}},  // in order
    };
    for (const Case& c : cases) {
        // Showing the panel again clears the previous case's query, so the texts do not add up.
        // Starting from index 2 makes the later 0 proof that the query moved the selection.
        panel.show(all, 2, true);
        panel.filterAppend(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownIds(panel.model()), c.shown) << c.typed;
        EXPECT_EQ(panel.model().selection(), 0) << "every change selects the first match";
    }

    // No title or application here contains a q. The empty result keeps the panel at its minimum
    // size, the same as for an empty list.
    panel.show(all, 1, true);
    panel.filterAppend(QStringLiteral("q"));
    EXPECT_TRUE(panel.model().windows().empty());
    EXPECT_FALSE(panel.selectedWindow());
    EXPECT_EQ(panel.panelFrame().size(), QSizeF(420, 218));
    // Taking the character back restores the full list in its first order, but the selection goes
    // to the first window and not back to index 1, where the session began.
    panel.filterBackspace();
    EXPECT_EQ(shownIds(panel.model()), (std::vector<WindowId>{1, 2, 3, 4}));
    EXPECT_EQ(panel.selectedWindow()->id, 1u);

    // The layout counter shows whether the controller did any work. Backspace on an empty query
    // has to return before laying the grid out again.
    const int layouts = panel.layouts();
    panel.filterBackspace();
    EXPECT_EQ(panel.layouts(), layouts) << "an empty query changes nothing";
    // An e and a combining acute accent are two QChars but one character to the reader. Removing a
    // single code unit would leave a bare e in the query.
    panel.filterAppend(QStringLiteral("e\u0301"));
    panel.filterBackspace();
    EXPECT_EQ(panel.model().filter(), QString()) << "one user-perceived character goes";
}

TEST_F(SwitcherPanelTest, WindowActionsRemoveWhatTheyActOn) {
    // Closing the third of four selects the one that moved into its place; closing the last, the new last.
    panel.show(numbered(4), 2, true);
    // Index 2 is window 3. Once it goes the index stays and now names window 4; after the second
    // close index 2 is past the end of {1, 2}, so it drops to 1, window 2.
    panel.closeSelected();
    EXPECT_EQ(shownIds(panel.model()), (std::vector<WindowId>{1, 2, 4}));
    EXPECT_EQ(panel.selectedWindow()->id, 4u);
    panel.closeSelected();
    EXPECT_EQ(panel.selectedWindow()->id, 2u);
    EXPECT_EQ(test.windows->closeRequests, (std::vector<WindowId>{3, 4}));

    // A removal keeps the same window selected while it is still listed.
    panel.show(numbered(4), 3, true);
    panel.advance(-2); // window 2
    // Every title contains the word, so the list stays whole but the selection jumps back to
    // window 1. The next step forward returns it to window 2, and minimising that one leaves
    // window 3 at the same index.
    panel.filterAppend(QStringLiteral("window"));
    panel.advance(1);
    panel.minimizeSelected();
    EXPECT_EQ(test.windows->minimizations, (std::vector<WindowId>{2}));
    EXPECT_EQ(panel.selectedWindow()->id, 3u);

    // One application's three windows go at once; a window refusing to close goes from the grid all the same.
    std::vector<SwitcherWindow> apps{switcherWindow(1, "a", "Editor", 40),
                                     switcherWindow(2, "b", "Editor", 40),
                                     switcherWindow(3, "c", "Editor", 40)};
    // Hiding skips a window that is already minimised but still drops it from the grid with the
    // rest of its application.
    apps[2].isMinimized = true;
    panel.show(apps, 1, true);
    panel.hideSelectedApp();
    EXPECT_TRUE(panel.isEmpty());
    // The fake's record runs through the whole test: the leading 2 comes from minimizeSelected()
    // above, and 1, 2 are the two windows hidden here.
    EXPECT_EQ(test.windows->minimizations, (std::vector<WindowId>{2, 1, 2}))
        << "the minimised one is left be";
    panel.show(apps, 0, true);
    // Forgets the requests for windows 3 and 4 made earlier, so that the list below holds what
    // quitting asked for and nothing else.
    test.windows->closeRequests.clear();
    panel.quitSelectedApp();
    EXPECT_TRUE(panel.isEmpty());
    // Quitting, unlike hiding, also reaches the minimised window 3. The grid is already empty
    // although nothing has reported a window as closed.
    EXPECT_EQ(test.windows->closeRequests, (std::vector<WindowId>{1, 2, 3}));

    // Windows that name no process are not one application.
    panel.show({switcherWindow(7, "x", "X", 0), switcherWindow(8, "y", "Y", 0)}, 0, true);
    // Both windows carry pid 0. Grouping by that value would close the two as one application, so
    // a pid of 0 limits the action to the selected window.
    panel.quitSelectedApp();
    EXPECT_EQ(panel.model().allWindows.size(), 1u);
}

// Hover selection passes two checks: the pointer must have moved since the last event, and its
// point must fall on a cell below the header. The moves below fail one check at a time.
TEST_F(SwitcherPanelTest, OnlyARealMoveOverACellSelectsIt) {
    // Puts the pointer at the screen's centre before the panel opens there. With 12 windows in 5
    // columns that point lies over the cell at index 7, so an unchecked event would move the
    // selection from 0 to 7.
    test.pointerEvents->send(Side::global, PointerEventType::mouseMoved, QPointF(720, 450));
    panel.show(numbered(12), 0, true);
    // A reference into the model, so later reads see the frames as the view last reported them.
    // They are in the panel's top-left coordinates.
    const auto& frames = panel.model().cellFrames;
    ASSERT_EQ(frames.size(), 12u) << "the view reports every cell";
    // The pointer rests where the panel appeared: moves that do not move select nothing.
    test.pointerEvents->send(Side::local, PointerEventType::mouseMoved, QPointF(720, 450));
    EXPECT_EQ(panel.model().selection(), 0);

    // Copied by value because it is used again after hide(), when the model's own frames need not
    // be there.
    const QRectF second = frames.at(1);
    EXPECT_EQ(second.top(), 34) << "below the header and the grid's top inset";
    EXPECT_EQ(second.left() - frames.at(0).right(), 8);
    pointAt(second.center());
    EXPECT_EQ(panel.model().selection(), 1);
    // The gap is 8 wide, so 4 past the right edge is its middle. A gap leaves the selection as it
    // was and does not clear it or pick the nearest cell.
    pointAt(QPointF(second.right() + 4, second.center().y())); // the gap to the third
    EXPECT_EQ(panel.model().selection(), 1);
    pointAt(QPointF(frames.at(4).center().x(), 20)); // the header
    EXPECT_EQ(panel.model().selection(), 1);
    pointAt(QPointF(frames.at(7).center().x(), frames.at(7).center().y()));
    // The event is a drag and not a plain move, one point to the right of the centre of cell 7 and
    // so still inside it.
    test.pointerEvents->send(Side::local, PointerEventType::leftMouseDragged,
                             test.pointerEvents->location() + QPointF(1, 0));
    EXPECT_EQ(panel.model().selection(), 7);

    panel.hide();
    // Two points off the centre make this a position not used before. It is over cell 1, so a
    // monitor still listening would accept it and select 1.
    pointAt(second.center() + QPointF(2, 2));
    EXPECT_EQ(panel.model().selection(), 7) << "nothing follows the pointer once hidden";
    EXPECT_TRUE(test.pointerEvents->monitors().empty());
}

// Rows follow each other every 168 + 8 = 176 points. The sixth starts at 34 + 5 × 176 = 914
// unscrolled, below a panel 746 high, so reaching it needs scrolling.
TEST_F(SwitcherPanelTest, ASelectionOutOfViewScrollsItsRowIn) {
    panel.show(numbered(30), 0, true); // six rows, four shown
    const double bandBottom = panel.panelFrame().height();
    // Tests the frames in the model and not the view's own geometry: they have to be reported
    // afresh after a scroll, or hovering would pick the wrong cell. The map's at() throws if the
    // selected cell has no frame.
    const auto inView = [&] {
        const QRectF cell = panel.model().cellFrames.at(panel.model().selection());
        return cell.top() >= SwitcherPanelController::gridTop && cell.bottom() <= bandBottom;
    };
    for (int row = 0; row < 5; ++row)
        panel.advanceRow(1);
    EXPECT_EQ(panel.model().selection(), 25);
    EXPECT_TRUE(inView());
    EXPECT_GT(panel.view()->scrollOffset(), 0);
    panel.advance(-25);
    EXPECT_TRUE(inView());
    // The first row starts at 34 when unscrolled, so an offset of 4 puts it at 30, the top of the
    // visible band. It is fully in view there and scrolling stops, without going on to 0.
    EXPECT_EQ(panel.view()->scrollOffset(), 4) << "the least scrolling: the first row's top at the band's";
}

// The gate remembers the last position it was given, and a fresh one has none, so its first
// position passes. Finding the cell is a static function that takes the frames and the header's
// height and needs no such memory.
TEST(SwitcherHoverGateTest, AcceptsOnlyANewPositionAndNothingOverTheHeader) {
    SwitcherHoverGate gate;
    EXPECT_TRUE(gate.accept({10, 20}));
    EXPECT_FALSE(gate.accept({10, 20}));
    EXPECT_TRUE(gate.accept({10, 21}));

    const QRectF panelFrame(100, 100, 400, 300); // bottom-left: its top edge is at y 400
    // A cell scrolled under the header reports a frame there; edges count at their minimum only.
    const std::map<int, QRectF> cells{{0, {16, 10, 100, 80}}, {1, {124, 34, 100, 80}}};
    struct Case {
        QPointF local;
        std::optional<int> expected;
    };
    // At y 29.5 the header, 30 high, hides cell 0 although its frame starts at 10; at 30 the cell
    // counts. Cell 1 covers x 124 up to but not including 224, where QRectF::contains() would take
    // 224 as well. The x of 120 falls in the gap between 116 and 124.
    for (const Case c :
         {Case{{20, 29.5}, std::nullopt}, Case{{20, 30}, 0}, Case{{124, 34}, 1},
          Case{{224, 34}, std::nullopt}, Case{{120, 50}, std::nullopt}, Case{{400, 50}, std::nullopt}}) {
        const QPointF screen(panelFrame.left() + c.local.x(), panelFrame.bottom() - c.local.y());
        EXPECT_EQ(SwitcherHoverGate::cell(screen, panelFrame, 30, cells), c.expected)
            << c.local.x() << "," << c.local.y();
    }
}

// The click takes a grid index and not a window id, so 2 is window 3. One click must call onCommit
// once, as a second call would commit the session again.
TEST_F(SwitcherPanelTest, AClickSelectsAndCommitsOnce) {
    int commits = 0;
    panel.onCommit = [&] { ++commits; };
    panel.show(numbered(3), 0, false);
    panel.click(2);
    EXPECT_EQ(panel.model().selection(), 2);
    EXPECT_EQ(commits, 1);
}

// Captures finish later than they are asked for, in any order. The fake keeps its requests in a
// list, and finish(n, images) completes the n-th, which lets a test deliver a result after its
// session is gone.
TEST_F(SwitcherPanelTest, OnlyTheCurrentSessionsPreviewsReachTheGrid) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    panel.show(numbered(3), 0, true);
    ASSERT_EQ(test.screenCapture->requests.size(), 1u);
    // One request covers the whole list, in grid order, with no separate call for each window.
    EXPECT_EQ(test.screenCapture->requests[0].ids, (std::vector<WindowId>{1, 2, 3}));
    EXPECT_EQ(test.screenCapture->requests[0].maxPoints, 400);

    // The first session's capture ends after the second began: its pictures are not the second's.
    panel.hide();
    // Hiding the panel also lets go of the capture it had started, even though that capture has
    // not finished.
    EXPECT_EQ(test.screenCapture->releases, 1);
    panel.show(numbered(2), 0, true);
    // Window 1 is listed in the second session too, so its id cannot tell this picture apart. It
    // must be turned down because it belongs to request 0.
    test.screenCapture->finish(0, {{1, picture}});
    EXPECT_TRUE(panel.model().thumbnails().empty());
    test.screenCapture->finish(1, {{2, picture}});
    EXPECT_EQ(panel.model().thumbnails().size(), 1u);
    panel.hide();
    EXPECT_TRUE(panel.model().thumbnails().empty()) << "dropped with the session";

    // One that ends after its panel was hidden leaves the previews as they were.
    panel.show(numbered(2), 0, true);
    panel.hide();
    // No session is open now, so taking this picture would leave it in the model for the next one
    // to show.
    test.screenCapture->finish(2, {{1, picture}});
    EXPECT_TRUE(panel.model().thumbnails().empty());

    panel.show(numbered(2), 0, false);
    // Three sessions above asked for previews, one request each. The fourth was shown without them
    // and adds none.
    EXPECT_EQ(test.screenCapture->requests.size(), 3u) << "no previews asked for without them";
}

// Icons named by a file are loaded after the first drawing, so that reading files does not hold
// the panel back. The test follows one from the file to the model, on to the drawn cell and
// through a query.
TEST_F(SwitcherPanelTest, EntryIconsArriveAfterTheGridIsDrawnAndStayThroughTheQuery) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("viewer.png"));
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));
    std::vector<SwitcherWindow> windows = numbered(3);
    // Two windows share one file, and both have to receive the icon when it arrives. The window
    // between them brings an icon of its own and names no file.
    windows[0].iconName = path;
    windows[2].iconName = path;
    QImage own(16, 16, QImage::Format_ARGB32);
    own.fill(Qt::red);
    windows[1].icon = own;

    panel.show(windows, 0, false);
    // Checked before any event is processed, so a load that reports through the event loop cannot
    // have arrived yet.
    EXPECT_TRUE(panel.model().windows()[0].icon.isNull()) << "the first frame has the placeholder";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.model().windows()[2].icon.isNull(); }, 10000));
    // The 128 × 128 file is reduced to 64 × 64, while the window's own 16 × 16 icon below is kept
    // as it came and not enlarged.
    EXPECT_EQ(panel.model().windows()[0].icon.size(), QSize(64, 64));
    EXPECT_EQ(panel.model().windows()[2].icon.size(), QSize(64, 64));
    EXPECT_EQ(panel.model().windows()[1].icon, own);
    EXPECT_EQ(panel.view()->items()[0]->window().icon.size(), QSize(64, 64)) << "the cell draws it";
    // The query builds the shown list anew. An icon stored just in the rows on screen would be
    // lost here, so it has to be kept with the full list too.
    panel.filterAppend(QStringLiteral("Window 3"));
    ASSERT_EQ(panel.model().windows().size(), 1u);
    EXPECT_EQ(panel.model().windows()[0].icon.size(), QSize(64, 64));
}

} // namespace
} // namespace kuvo
