// The slot keys and the automatic apply: tap, hold and their timings on a fake clock, the display
// debounce, and what a stopped store leaves behind.

#include "Features/Windows/LayoutTestSupport.h"
#include "Features/Windows/WindowLayoutKeys.h"

namespace kuvo::layouts {
namespace {

using namespace std::chrono_literals;

// The slot keys are tested by pressing fake hot keys and moving a fake scheduler, so no test waits
// in real time. Pressing starts a hold that frees the slot after 800 ms; a release before that is
// a tap, which saves into a free slot or applies the layout of a held one. Display changes go
// through a 2 s delay that starts again with each change, after which the number of screens is
// compared with the last one known. Keys and store report into the same toast list, which shows
// the order of their messages.
DisplayInfo screen(double x) {
    const QRectF frame(x, 0, 1440, 900);
    return {QStringLiteral("S%1").arg(x), frame, frame, 1.0, x == 0};
}

struct WindowLayoutKeysTest : LayoutFixture {
    WindowLayoutKeysTest() {
        add(appWindow(1, 10, QStringLiteral("Editor"), QStringLiteral("Notes"), {0, 0, 700, 500}));
        keys.start();
    }
    // Hot key ids are 500 plus the slot, so slot 3 is 503. Id 510 is the undo key.
    void press(int slot) { test.hotKeys->pressId(500 + slot); }
    void release(int slot) { test.hotKeys->releaseId(500 + slot); }
    void tap(int slot) {
        press(slot);
        // Well below the 800 ms at which a press becomes a hold.
        test.scheduler->advance(100ms);
        release(slot);
    }
    // "Work" in slot 3, saved with the window where it is now.
    void saveWork() { ASSERT_TRUE(store().saveCurrent(QStringLiteral("Work"), 3)); }

    // Its store() argument creates the store before the constructor body runs. As a member of the
    // derived fixture it is destroyed before the store and the fake platform it refers to.
    WindowLayoutKeys keys{store(), test.hotKeyCenter, *test.displays, *test.scheduler,
                          [this](const QString& text, const QString& symbol, double seconds) {
                              toasts.push_back({text, symbol, seconds});
                          }};
};

TEST_F(WindowLayoutKeysTest, ATapOfAFreeSlotSavesIntoItAndATapOfAHeldOneApplies) {
    tap(3);
    ASSERT_EQ(store().layouts().size(), 1u);
    EXPECT_EQ(store().layouts()[0].name, QStringLiteral("Layout 3"));
    EXPECT_EQ(store().layouts()[0].hotKey, 3);
    // The first toast comes from the store's save, the second from the keys.
    EXPECT_EQ(toastTexts(),
              (QStringList{QStringLiteral("Layout “Layout 3” saved · 1 window · Ctrl+Alt+3"),
                           QStringLiteral("Saved to Ctrl+Alt+3 · tap to apply, hold to free it")}));
    EXPECT_EQ(toasts[1].seconds, 3.0);

    // Moves the window away from its saved frame, so that applying the layout has a visible
    // effect.
    test.windows->setFrame(1, {300, 300, 500, 400});
    toasts.clear();
    press(3);
    test.scheduler->advance(790ms);
    release(3);
    EXPECT_EQ(frameOf(1), QRectF(0, 0, 700, 500)) << "0.79 s is a tap";
    EXPECT_EQ(store().layouts()[0].hotKey, 3);
    // Goes past the point where the hold would have ended: the release must have cancelled it, or
    // the slot would be freed now.
    test.scheduler->advance(1s);
    EXPECT_EQ(store().layouts()[0].hotKey, 3);

    // Ctrl+Alt+0 undoes.
    test.hotKeys->pressId(510);
    EXPECT_EQ(frameOf(1), QRectF(300, 300, 500, 400));
}

TEST_F(WindowLayoutKeysTest, HoldingFreesTheSlotAndTheReleaseDoesNothing) {
    saveWork();
    // Index 2 is slot 3. The toast below has to name this shortcut instead of the default one.
    test.shortcuts.set(Shortcut{20, Shortcut::command}, WindowLayoutStore::shortcuts()[2]); // Super+3
    toasts.clear();
    press(3);
    // The slot is freed at exactly 800 ms, while the key is still down.
    test.scheduler->advance(800ms);
    EXPECT_EQ(store().layouts()[0].hotKey, std::nullopt);
    EXPECT_EQ(store().layouts().size(), 1u);
    EXPECT_EQ(toastTexts(),
              QStringList{QStringLiteral("Super+3 freed · “Work” stays in Settings without a shortcut")});
    // Slot 3 is free by now, so if this release counted as a tap it would save a new layout into
    // it.
    release(3);
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_EQ(store().layouts().size(), 1u) << "the release saves nothing";

    press(5);
    test.scheduler->advance(1s);
    release(5);
    EXPECT_EQ(toasts.back().text, QStringLiteral("Ctrl+Alt+5 was already free"));
    EXPECT_EQ(toasts.back().seconds, 1.6);
    EXPECT_EQ(store().layouts().size(), 1u);
}

TEST_F(WindowLayoutKeysTest, AnotherSlotPressedMeanwhileTakesOverTheHold) {
    saveWork();
    press(3);
    test.scheduler->advance(500ms);
    press(4); // slot 3's hold is dropped
    // One second after the press of 3, whose hold would have ended at 800 ms.
    test.scheduler->advance(500ms);
    EXPECT_EQ(store().layouts()[0].hotKey, 3);
    release(3); // a tap of 3, and 4 can no longer be held
    // The hold of 4 would have ended 1300 ms into the test. The last toast is that of applying
    // "Work", so it never did.
    test.scheduler->advance(2s);
    EXPECT_EQ(store().layouts().size(), 1u);
    EXPECT_EQ(toasts.back().text, QStringLiteral("“Work”: 1 window placed · Ctrl+Alt+0 undoes"));
}

TEST_F(WindowLayoutKeysTest, TheNewestLayoutOfTheNewScreenCountIsAppliedOnceTheDisplaysSettle) {
    test.displays->setScreens({screen(0), screen(1440)});
    // Starting again takes the present number of screens, two, as the one to compare with.
    keys.stop();
    keys.start(); // counts two screens
    const auto saveAt = [&](const QString& name, const QRectF& frame) {
        test.windows->setFrame(1, frame);
        ASSERT_TRUE(store().saveCurrent(name, std::nullopt));
        // Gives each layout a later savedAt, which is what decides between "Older" and "Newer".
        test.clock->advance(1s);
    };
    saveAt(QStringLiteral("Older"), {0, 0, 100, 100});
    saveAt(QStringLiteral("Newer"), {1500, 0, 800, 600});
    test.displays->setScreens({screen(0)});
    saveAt(QStringLiteral("Single"), {0, 0, 300, 300});
    store().setAutoApply(true);

    // Unplugged and plugged back within 2 s: one check, the same count, nothing applied.
    test.displays->setScreens({screen(0)});
    test.scheduler->advance(1500ms);
    test.displays->setScreens({screen(0), screen(1440)});
    // The second change started the 2 s again, so the check is due 3500 ms after the first one;
    // this stops 1 ms short of it.
    test.scheduler->advance(1999ms);
    EXPECT_EQ(frameOf(1), QRectF(0, 0, 300, 300));
    test.scheduler->advance(1ms);
    EXPECT_EQ(frameOf(1), QRectF(0, 0, 300, 300)) << "two screens before, two now";

    test.displays->setScreens({screen(0)});
    test.scheduler->advance(2s);
    // One screen now, so "Single" is the match. The window already has its frame and does not
    // move.
    EXPECT_EQ(frameOf(1), QRectF(0, 0, 300, 300));
    test.displays->setScreens({screen(0), screen(1440)});
    test.scheduler->advance(2s);
    EXPECT_EQ(frameOf(1), QRectF(1500, 0, 800, 600)) << "the later of the two-screen layouts";

    // Off, a change still updates the count: turning it on later does not act on it.
    store().setAutoApply(false);
    test.displays->setScreens({screen(0)});
    test.scheduler->advance(2s);
    store().setAutoApply(true);
    test.scheduler->advance(5s);
    EXPECT_EQ(frameOf(1), QRectF(1500, 0, 800, 600));
}

TEST_F(WindowLayoutKeysTest, StoppingUnbindsAndDropsWhatIsPending) {
    keys.start(); // a second start binds nothing more
    // Nine slots and the undo key.
    EXPECT_EQ(test.hotKeys->registrations().size(), 10u);
    EXPECT_EQ(test.hotKeys->registration(503)->keyCode, 20u);
    saveWork();
    store().setAutoApply(true);
    toasts.clear();
    press(3);
    // Two things are now pending: the hold of slot 3 and the check of the displays.
    test.displays->setScreens({screen(0), screen(1440)});
    keys.stop();
    // Longer than both the 800 ms hold and the 2 s delay, so either would have acted by now.
    test.scheduler->advance(3s);
    EXPECT_EQ(store().layouts()[0].hotKey, 3) << "a stopped module frees no slot";
    EXPECT_TRUE(toasts.empty()) << "nor applies a layout";
    EXPECT_TRUE(test.hotKeys->registrations().empty());
    test.displays->setScreens({screen(0)});
    // A display change after stop() schedules nothing either.
    EXPECT_EQ(test.scheduler->pendingCount(), 0u);
}

} // namespace
} // namespace kuvo::layouts
