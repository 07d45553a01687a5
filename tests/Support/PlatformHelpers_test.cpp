/*
 * Checks small platform helpers: mirroring and setting window frames, repairing wrongly decoded
 * text, short error codes, the close key, the file picker and the script thread. The frame tests
 * run against fake displays and windows, while the window and picker tests drive real Qt widgets
 * and send events to them directly. The script thread tests share one process-wide instance, so
 * the test that checks its creation must come before the other one that uses it.
 */
#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeWindows.h"
#include "Platform/SystemText.h"
#include "Support/AX.h"
#include "Support/ClosableWindow.h"
#include "Support/ErrorCode.h"
#include "Support/FilePicker.h"
#include "Support/ScriptThread.h"
#include "Support/WindowKeyEquivalent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace kuvo {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// --- AX -----------------------------------------------------------------------------------------------

TEST(AXFlip, MirrorsAboutThePrimaryScreen) {
    FakeDisplays displays;
    // The primary screen is 900 high and sets the mirror line: the new y is 900 - y - height, so
    // the first case gives 900 - 0 - 50 = 850. On the side screen 900 + 300 - 100 = 1100, and that
    // screen's own height of 1200 plays no part.
    displays.setScreens({DisplayInfo{QStringLiteral("main"), QRectF(0, 0, 1440, 900), {}, 1.0, true},
                         DisplayInfo{QStringLiteral("side"), QRectF(1440, 0, 1920, 1200), {}, 1.0, false}});
    struct Case {
        QRectF in;
        QRectF out;
    };
    for (const Case& c : {Case{QRectF(0, 0, 100, 50), QRectF(0, 850, 100, 50)},
                          Case{QRectF(20, 850, 100, 50), QRectF(20, 0, 100, 50)},
                          Case{QRectF(1500, -300, 200, 100), QRectF(1500, 1100, 200, 100)}}) {
        EXPECT_EQ(AX::flip(c.in, displays), c.out) << c.in.x() << "," << c.in.y();
        // Mirroring twice gives the start value back, so the same function converts in both
        // directions.
        EXPECT_EQ(AX::flip(AX::flip(c.in, displays), displays), c.in);
    }
}

TEST(AXFlip, WithoutAScreenMirrorsAboutZero) {
    FakeDisplays displays;
    // The missing screen height counts as 0, so y becomes 0 - 0 - 50 = -50.
    EXPECT_EQ(AX::flip(QRectF(0, 0, 100, 50), displays), QRectF(0, -50, 100, 50));
}

TEST(AXSetFrame, MovesThenResizesThenMovesAgain) {
    FakeWindows windows;
    windows.add(WindowInfo{7, 42, QStringLiteral("Editor"), QRectF(300, 300, 200, 100), false});
    const QRectF target(0, 0, 800, 600);
    // With y growing upwards, the target's top edge is at 0 + 600, so the window of height 100
    // first goes to y = 600 - 100 = 500.
    AX::setFrame(windows, 7, target);
    // First the current size placed under the target's top edge, then the whole frame, twice.
    EXPECT_THAT(windows.frameRequests,
                ElementsAre(Pair(7u, QRectF(0, 500, 200, 100)), Pair(7u, target), Pair(7u, target)));
    EXPECT_EQ(windows.window(7)->frame, target);
}

TEST(AXSetFrame, AnUnreadableWindowSkipsTheFirstMove) {
    FakeWindows windows;
    // The fake holds no window 9, so there is no current size to place first, and just the two
    // requests for the whole frame remain.
    AX::setFrame(windows, 9, QRectF(1, 2, 3, 4));
    EXPECT_THAT(windows.frameRequests,
                ElementsAre(Pair(9u, QRectF(1, 2, 3, 4)), Pair(9u, QRectF(1, 2, 3, 4))));
}

// --- SystemText ---------------------------------------------------------------------------------------

TEST(SystemTextRepaired, RepairsUtf8ReadAsMacRoman) {
    // Each broken form is the UTF-8 bytes of the name read back as Mac OS Roman by another decoder.
    const std::pair<const char*, const char*> cases[] = {
        {"Caf√© ‚Äî M√ºller‚Äôs ‚ÄúNotes‚Äù", "Café — Müller’s “Notes”"},
        {"S√£o Paulo", "São Paulo"},
        {"A√±o ¬©2024 Gr√∂√üe", "Año ©2024 Größe"},
        {"A√ß√£o ‚úì 100¬∞", "Ação ✓ 100°"},
        {"na√Øve fa√ßade‚Ä¶", "naïve façade…"},
    };
    // For example, "é" is C3 A9 in UTF-8, and Mac OS Roman shows these bytes as "√" and "©".
    // Encoding "√©" back to Mac OS Roman and decoding the bytes as UTF-8 therefore gives "é".
    for (const auto& [broken, name] : cases)
        EXPECT_EQ(SystemText::repaired(QString::fromUtf8(broken)), QString::fromUtf8(name)) << name;
}

// The repair must be all or nothing: if the text cannot be encoded back, or its bytes are not
// valid UTF-8, the input returns unchanged. One emoji is enough to leave a "√©" elsewhere in the
// text as it is.
TEST(SystemTextRepaired, LeavesOtherTextAlone) {
    for (const char* text : {
             "",
             "Terminal",    // ASCII
             "Café Müller", // accented, no marker sequence
             "√2 ≈ 1.41",   // a marker, but its bytes (C3 32 …) are no UTF-8
             "A√",          // a marker cut off at the end
             "¬ 漢字",      // a character Mac OS Roman cannot encode
             "Caf√© 😀",     // the same, outside the basic plane
         }) {
        const QString input = QString::fromUtf8(text);
        EXPECT_EQ(SystemText::repaired(input), input) << text;
    }
}

// --- ErrorCode ----------------------------------------------------------------------------------------

TEST(ErrorCodeOf, CompactFormWithOneLevelOfCause) {
    // The description is filled in to show that it stays out of the code.
    const Error plain{QStringLiteral("NSCocoaErrorDomain"), 4, QStringLiteral("gone"), nullptr};
    EXPECT_EQ(ErrorCode::of(plain), QStringLiteral("NSCocoaErrorDomain#4"));

    // This third level must not appear in the result, which stops at the direct cause.
    const auto deepest = std::make_shared<const Error>(Error{QStringLiteral("deep"), 1, {}, nullptr});
    const auto cause = std::make_shared<const Error>(Error{QStringLiteral("errno"), -2, {}, deepest});
    const Error wrapped{QStringLiteral("kuvo.launch"), 17, QStringLiteral("could not start"), cause};
    EXPECT_EQ(ErrorCode::of(wrapped), QStringLiteral("kuvo.launch#17 (errno#-2)"));
}

TEST(ErrorCodeOf, FromErrno) {
    const Error error = Error::fromErrno(ENOENT);
    EXPECT_EQ(ErrorCode::of(error), QStringLiteral("errno#%1").arg(ENOENT));
    // The wording comes from the system and can vary, so the test asks just for some text.
    EXPECT_FALSE(error.description.isEmpty());
}

// --- Close key ----------------------------------------------------------------------------------------

TEST(WindowKeyEquivalentIsClose, OnlyControlW) {
    struct Case {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
        const char* what;
    };
    // Apart from the keypad and layout group flags, the modifiers must be exactly Control, so an
    // extra Shift or Meta stops the match. The release row matters because a single stroke sends
    // both a press and a release.
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, true, "Ctrl+W"},
        {QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier | Qt::KeypadModifier, true, "keypad flag ignored"},
        {QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier | Qt::GroupSwitchModifier, true,
         "layout group ignored"},
        {QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false, "Ctrl+Shift+W"},
        {QEvent::KeyPress, Qt::Key_W, Qt::AltModifier, false, "Alt+W"},
        {QEvent::KeyPress, Qt::Key_W, Qt::MetaModifier, false, "Meta+W"},
        {QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier | Qt::MetaModifier, false, "Ctrl+Meta+W"},
        {QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, false, "bare W"},
        {QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, false, "Ctrl+Q"},
        {QEvent::KeyRelease, Qt::Key_W, Qt::ControlModifier, false, "release"},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(c.type, c.key, c.modifiers);
        EXPECT_EQ(WindowKeyEquivalent::isClose(event), c.closes) << c.what;
    }
    // Caps Lock is no modifier in Qt; it shows only in the text, which the key does not depend on.
    const QKeyEvent capsLock(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17"));
    EXPECT_TRUE(WindowKeyEquivalent::isClose(capsLock));
    const QKeyEvent upper(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("W"));
    EXPECT_TRUE(WindowKeyEquivalent::isClose(upper));
}

TEST(ClosableWindowTest, CtrlWClosesUnlessAChildTakesTheKey) {
    ClosableWindow window;
    // The window is the parent and deletes the field, so the plain pointer stays valid as long as
    // the window does.
    auto* field = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(field);
    window.show();
    ASSERT_TRUE(window.isVisible());

    // Keys the window does not answer to leave it open, also when they reach it through the child.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    // sendEvent delivers at once, so the checks below need no event loop. When the field ignores a
    // key, Qt passes the event on to the parent widget.
    QApplication::sendEvent(field, &shifted);
    QKeyEvent bare(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
    QApplication::sendEvent(field, &bare);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("w")); // the child had its turn first

    // The line edit lets Ctrl+W through, so it reaches the window and closes it.
    QKeyEvent close(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    QApplication::sendEvent(field, &close);
    EXPECT_FALSE(window.isVisible());
}

// --- FilePicker ---------------------------------------------------------------------------------------

QFileDialog* openDialog() {
    // The picker hands back no dialog, so the tests look for it among the top-level widgets.
    // Testing for visibility skips a dialog that was closed but is not deleted yet.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// deleteLater only posts an event, and no event loop runs in these tests, so the pending deletions
// are carried out here.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FilePickerTest, ConfirmingCallsOnceWithThePathsCancellingNever) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The files must exist, since a dialog in ExistingFiles mode does not accept names it cannot
    // find.
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    int calls = 0;
    QStringList chosen;
    FilePicker::choose(QStringLiteral("Pick"), QStringLiteral("Add"), [&](const QStringList& paths) {
        ++calls;
        chosen = paths;
    });
    // QPointer turns null when the dialog is destroyed, which is how the deletion is seen below; a
    // plain pointer would dangle.
    QPointer<QFileDialog> dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Add"));
    dialog->setDirectory(dir.path());
    // The quotes let one string name two files. They are resolved against the dialog's directory,
    // so that has to be set first.
    dialog->selectFile(QStringLiteral("\"a.txt\" \"b.txt\""));
    static_cast<QDialog*>(dialog.data())->accept(); // public there, protected in QFileDialog
    flushDeletes();
    EXPECT_FALSE(dialog) << "the dialog deletes itself";
    EXPECT_EQ(calls, 1);
    // The order in which the dialog reports the paths is not part of the check.
    chosen.sort();
    EXPECT_EQ(chosen,
              QStringList({dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b.txt"))}));

    // This callback raises the same counter, so a call on cancelling would show as 2 below.
    FilePicker::choose(QStringLiteral("Pick"), QStringLiteral("Add"), [&](const QStringList&) { ++calls; });
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    dialog->reject();
    flushDeletes();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(calls, 1);
}

TEST(FilePickerTest, AppsStartInTheFirstApplicationsFolderOfTheDataDirs) {
    QTemporaryDir dir;
    // Just the second data directory gets an applications folder, so the search has to pass over
    // the first one.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("second/applications")));
    // A null result means the variable was not set, which differs from set but empty; the restore
    // at the end relies on this.
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    // The relative entry must be skipped too, which leaves "second" as the first usable directory
    // of the three.
    qputenv("XDG_DATA_DIRS", (QStringLiteral("relative/share:%1/first:%1/second").arg(dir.path())).toUtf8());
    EXPECT_EQ(FilePicker::applicationsFolder(), dir.filePath(QStringLiteral("second/applications")));

    FilePicker::chooseApps(QStringLiteral("Choose apps"), QStringLiteral("Add"), [](const QStringList&) {});
    QPointer<QFileDialog> dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->directory().absolutePath(), dir.filePath(QStringLiteral("second/applications")));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.desktop")});
    dialog->reject();
    flushDeletes();
    qputenv("XDG_DATA_DIRS", saved);
    // qputenv with a null array leaves the variable set but empty, so a variable that was not set
    // before is removed again.
    if (saved.isNull()) qunsetenv("XDG_DATA_DIRS");
}

// --- ScriptThread -------------------------------------------------------------------------------------

int scriptingThreadsInProcess() {
    // The kernel keeps 15 characters of a thread's name.
    int count = 0;
    // On Linux each entry in this folder is one thread of the process, and its comm file holds the
    // thread's name.
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // A thread may end between the listing and the open; the open then fails and the thread is
        // not counted. The name in comm ends with a line break, which is trimmed before comparing.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "com.kelvorand.k") ++count;
    }
    return count;
}

// First of the group, so it is the one that creates the shared instance.
TEST(ScriptThreadTest, TwoThreadsAskingAtOnceGetOneThread) {
    std::promise<void> go;
    // The future is shared because two threads wait on it. Both are held until go is set, so that
    // their first calls come as close together as possible.
    const std::shared_future<void> start = go.get_future().share();
    // Each thread writes its own slot, and the slots are read after both joins, so no lock is
    // needed.
    ScriptThread* seen[2] = {};
    std::thread a([&] {
        start.wait();
        seen[0] = &ScriptThread::shared();
    });
    std::thread b([&] {
        start.wait();
        seen[1] = &ScriptThread::shared();
    });
    go.set_value();
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    // Equal addresses alone would not rule out a second thread that was started and then left
    // behind.
    EXPECT_EQ(scriptingThreadsInProcess(), 1);
}

TEST(ScriptThreadTest, RunsBlocksInOrderOnItsOwnThread) {
    ScriptThread& scripts = ScriptThread::shared();
    EXPECT_EQ(scripts.thread()->objectName(), QStringLiteral("com.kelvorand.kuvo.control.scripting"));
    EXPECT_TRUE(scripts.thread()->isRunning());

    std::mutex mutex;
    std::vector<int> order;
    std::set<QThread*> threads;
    std::promise<void> done;
    // Posted from two threads: each one's blocks keep their order.
    auto postRange = [&](int from) {
        // The number is captured by value, as the loop moves on before the block runs. The rest is
        // captured by reference, so the locals must live until the last block is done.
        for (int i = from; i < from + 200; ++i)
            scripts.post([&, i] {
                const std::lock_guard lock(mutex);
                order.push_back(i);
                threads.insert(QThread::currentThread());
            });
    };
    // The ranges 0 to 199 and 1000 to 1199 do not overlap, so a number tells which thread posted
    // it.
    std::thread other(postRange, 1000);
    postRange(0);
    other.join();
    // Both producers have finished by now, so this block is last in the queue, and once it runs
    // the 400 others have run too.
    scripts.post([&] { done.set_value(); });
    // The limit makes a stuck script thread fail the test rather than hang it.
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    const std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 400u);
    std::vector<int> mine, theirs;
    // How the two sequences interleave is left open, so they are split by origin and the order is
    // checked within each.
    for (const int i : order)
        (i < 1000 ? mine : theirs).push_back(i);
    EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    EXPECT_TRUE(std::is_sorted(theirs.begin(), theirs.end()));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(*threads.begin(), scripts.thread());
    // The blocks must not run on the thread that posted them, which a direct call inside post
    // would do.
    EXPECT_NE(*threads.begin(), QThread::currentThread());
}

} // namespace
} // namespace kuvo
