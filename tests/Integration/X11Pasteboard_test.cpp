// Reading the clipboard from an owner that never answers: the reader gives up at its deadline with
// nothing, and the program's main thread keeps running meanwhile.

#include "DesktopSupport.h"
#include "Platform/Linux/X11Pasteboard.h"
#include "Platform/Linux/XSelectionReader.h"

#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#include <xcb/xcb.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Another client that takes the clipboard and then never reads its requests.
class SilentOwner {
public:
    SilentOwner() : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "CLIPBOARD";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        xcb_set_selection_owner(connection_, window_, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~SilentOwner() { xcb_disconnect(connection_); }
    SilentOwner(const SilentOwner&) = delete;
    SilentOwner& operator=(const SilentOwner&) = delete;

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
};

TEST(X11PasteboardDesktopTest, AnOwnerThatNeverAnswersCostsTheDeadlineOnly) {
    KUVO_REQUIRE_DESKTOP();
    SilentOwner owner;
    XSelectionReader reader;
    ASSERT_TRUE(reader.isAvailable());
    // Each wait ends at its deadline: not before (the owner was asked; the reader waits in whole
    // milliseconds, so within one of it), and not long after. The slack is for a loaded machine under the
    // sanitizers; an owner that held the reader would take all of it.
    const auto timed = [](const auto& wait) {
        const auto start = std::chrono::steady_clock::now();
        wait(start + 300ms);
        return std::chrono::steady_clock::now() - start;
    };
    const auto targets = timed([&](auto deadline) { EXPECT_TRUE(reader.targets(deadline).isEmpty()); });
    EXPECT_GE(targets, 299ms);
    EXPECT_LT(targets, 300ms + 3s);
    const auto fetch =
        timed([&](auto deadline) { EXPECT_FALSE(reader.fetch("UTF8_STRING", 1024, deadline)); });
    EXPECT_GE(fetch, 299ms);
    EXPECT_LT(fetch, 300ms + 3s);

    // The pasteboard gives a whole read three seconds at most.
    X11Pasteboard pasteboard;
    std::optional<PasteboardContent> answer;
    bool loopRan = false;
    const auto start = std::chrono::steady_clock::now();
    pasteboard.read([&](PasteboardContent content) { answer = std::move(content); });
    QTimer::singleShot(0, [&] { loopRan = answer == std::nullopt; });
    ASSERT_TRUE(desktop::waitUntil([&] { return answer.has_value(); }, 20s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s + 5s);
    EXPECT_TRUE(loopRan) << "the main thread waited for the owner";
    EXPECT_TRUE(answer->types.isEmpty());
    EXPECT_FALSE(answer->text);
}

// Each owner that is not us is read as it comes, off the main thread: two copies made and given up while
// the main thread takes no event are both seen, in order. Our own write moves the count without an
// announcement (the server reports in order, so its notice would have come before the others'), and a
// clipboard left without an owner is not a copy.
TEST(X11PasteboardDesktopTest, OtherOwnersAreReadAsTheyComeAndOurOwnWritesAreNot) {
    KUVO_REQUIRE_DESKTOP();
    X11Pasteboard pasteboard;
    ASSERT_TRUE(pasteboard.announcesChanges());
    QStringList copies;
    QObject::connect(&pasteboard, &Pasteboard::copied, [&](const PasteboardContent& content) {
        copies.append(content.text.value_or(QString()));
    });
    const qint64 before = pasteboard.changeCount();
    pasteboard.writeText(QStringLiteral("ours"));
    EXPECT_EQ(pasteboard.changeCount(), before + 1);

    for (const char* text : {"first", "second"}) {
        // In the foreground until it has given its text once, then gone: only a read made while it was
        // there sees it. Waiting for it runs no event of this thread.
        QProcess owner;
        owner.start(QStringLiteral("xclip"),
                    {QStringLiteral("-quiet"), QStringLiteral("-loops"), QStringLiteral("1"),
                     QStringLiteral("-selection"), QStringLiteral("clipboard")});
        ASSERT_TRUE(owner.waitForStarted(10000));
        owner.write(text);
        owner.closeWriteChannel();
        ASSERT_TRUE(owner.waitForFinished(10000)) << text << " was never read";
    }
    ASSERT_TRUE(desktop::waitUntil([&] { return copies.size() >= 2; }, 10s));
    EXPECT_EQ(copies, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(pasteboard.changeCount(), before + 3);

    pasteboard.writeText(QStringLiteral("ours again"));
    SilentOwner last;
    ASSERT_TRUE(desktop::waitUntil([&] { return copies.size() > 2; }, 10s));
    EXPECT_EQ(copies.size(), 3) << "the owner that went, or our write, was taken for a copy";
}

} // namespace
} // namespace kuvo
