/*
 * Drives the shortcut recorder at three levels: the static decide function that sorts one key
 * press into cancel, clear, ignore or a new shortcut; the recorder widget that applies the outcome
 * to stored settings; and the setting rows that warn about trouble. The fixture's platform
 * supplies one shortcut registry and one defaults store, so a key recorded through the widget can
 * be read back as stored text. Bindings are remembered in the registry before a recorder or row is
 * built on them. The last test covers the tail of standard items appended to a status menu.
 */
#include "Fakes/TestPlatform.h"
#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoStatusMenu.h"
#include "KuvoKit/ShortcutRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

constexpr std::uint32_t keyK = 40;

TEST(ShortcutRecorder, DecidesEachKeyAsTheStoredFormNeeds) {
    using R = ShortcutRecorder;
    EXPECT_TRUE(std::holds_alternative<R::Cancel>(R::decide(53, Shortcut::command, true)));
    // The last argument tells whether a modifier flag of some kind is down, even one absent from
    // the second argument. Bare Delete therefore clears, while 0 with true falls under the rule
    // for ordinary keys.
    EXPECT_TRUE(std::holds_alternative<R::Clear>(R::decide(51, 0, false)));
    // Delete with any flag (Caps Lock included) is an ordinary key.
    EXPECT_TRUE(std::holds_alternative<R::Ignore>(R::decide(51, 0, true)));
    EXPECT_EQ(std::get<Shortcut>(R::decide(51, Shortcut::command, true)), (Shortcut{51, Shortcut::command}));
    // Shift alone isn't enough to make a shortcut, but shift joined to control is, and then both
    // flags are kept in the result.
    EXPECT_TRUE(std::holds_alternative<R::Ignore>(R::decide(keyK, Shortcut::shift, true)));
    EXPECT_TRUE(std::holds_alternative<R::Ignore>(R::decide(keyK, 0, false)));
    EXPECT_EQ(std::get<Shortcut>(R::decide(keyK, Shortcut::control | Shortcut::shift, true)),
              (Shortcut{keyK, Shortcut::control | Shortcut::shift}));
    // A key press with no key code is ignored even though command is held, as there would be
    // nothing to store.
    EXPECT_TRUE(std::holds_alternative<R::Ignore>(R::decide(std::nullopt, Shortcut::command, true)));
}

struct RecorderFixture : ::testing::Test {
    TestPlatform test;
    ShortcutBinding paste{"paste", 1, "Paste", Shortcut{9, Shortcut::command | Shortcut::shift}};
    ShortcutBinding grab{"grab", 2, "Grab", Shortcut{keyK, Shortcut::option}};

    void press(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&target, &event);
    }
};

TEST_F(RecorderFixture, RecordsStoresClearsAndCancels) {
    test.shortcuts.remember(paste, [] {});
    ShortcutRecorder recorder(paste, test.shortcuts);
    QWidget elsewhere;
    EXPECT_FALSE(recorder.resetButton()->isVisibleTo(&recorder));
    recorder.mainButton()->click();
    EXPECT_EQ(recorder.labelText(), QStringLiteral("Type it…"));
    // The press goes to an unrelated widget, so the recorder has to catch keys beyond its own
    // focus while recording. Shift+K is refused without ending the recording, which lets the next
    // press still count.
    press(elsewhere, Qt::Key_K, Qt::ShiftModifier);
    EXPECT_TRUE(recorder.isRecording());
    press(elsewhere, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(recorder.isRecording());
    // The stored form is the key code, a colon and the combined modifier flags: K is 40, and
    // control with shift gives 4608.
    EXPECT_EQ(test.defaults.string("shortcut.paste"), QStringLiteral("40:4608"));
    EXPECT_EQ(recorder.labelText(), QStringLiteral("Ctrl+Shift+K"));
    EXPECT_TRUE(recorder.resetButton()->isVisibleTo(&recorder));

    recorder.startRecording();
    press(elsewhere, Qt::Key_Escape, Qt::NoModifier);
    // Escape leaves the earlier value untouched, so cancelling must not write to the defaults.
    EXPECT_EQ(test.defaults.string("shortcut.paste"), QStringLiteral("40:4608"));

    recorder.startRecording();
    press(elsewhere, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(test.defaults.string("shortcut.paste"), QString());
    EXPECT_EQ(recorder.labelText(), QStringLiteral("None"));
    // A cleared shortcut counts as a change from the default, so the reset button stays on offer.
    // Reset then removes the stored key altogether, and the label returns to the binding's
    // fallback, shown as Super+Shift+V.
    EXPECT_TRUE(recorder.resetButton()->isVisibleTo(&recorder));

    recorder.resetButton()->click();
    EXPECT_FALSE(test.defaults.contains("shortcut.paste"));
    EXPECT_EQ(recorder.labelText(), QStringLiteral("Super+Shift+V"));
}

TEST_F(RecorderFixture, ClashWarningComesBeforeTheUnavailableOne) {
    test.shortcuts.remember(paste, [] {});
    test.shortcuts.remember(grab, [] {});
    ShortcutSettingRow pasteRow(paste, test.shortcuts);
    ShortcutSettingRow grabRow(grab, test.shortcuts);
    EXPECT_TRUE(pasteRow.warning().isEmpty());
    test.shortcuts.markUnavailable(paste, true);
    EXPECT_TRUE(pasteRow.warning().startsWith(QStringLiteral("Another app already owns this shortcut")));
    // Paste takes Grab's fallback, option with key code 40, so two bindings now share one
    // combination. Each row must name the other binding, and the clash text replaces the warning
    // about another app seen just above.
    test.shortcuts.set(grab.fallback, paste);
    EXPECT_EQ(pasteRow.warning(),
              QStringLiteral(
                  "Clashes with “Grab”, inside Kuvo Control. Give one of the two a different shortcut."));
    EXPECT_EQ(grabRow.warning(),
              QStringLiteral(
                  "Clashes with “Paste”, inside Kuvo Control. Give one of the two a different shortcut."));
}

TEST(KuvoStatusMenu, AppendsTheTailInOrderWithItsTitles) {
    QMenu menu;
    menu.addAction(QStringLiteral("Own item"));
    int settings = 0;
    // Two of the four handlers are empty, yet just the update item drops out, with a null pointer
    // in its place. The second half passes all four and gets four items.
    const KuvoStatusMenuTail tail = KuvoStatusMenu::appendFamilyTail(
        menu, QStringLiteral("Kuvo Control"), {[&] { ++settings; }, {}, [] {}, {}}, KuvoLanguage::es);
    EXPECT_EQ(tail.checkForUpdates, nullptr);
    EXPECT_EQ(KuvoStatusMenu::tailOrder(menu),
              QStringList({"kuvo.menu.settings", "kuvo.menu.about", "kuvo.menu.quit"}));
    EXPECT_EQ(tail.about->text(), QStringLiteral("Acerca de Kuvo Control"));
    EXPECT_EQ(tail.quit->text(), QStringLiteral("Salir de Kuvo Control"));
    // Index 0 is the menu's own item, so a separator divides it from the tail. A menu that starts
    // empty gets no leading separator.
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    tail.settings->trigger();
    EXPECT_EQ(settings, 1);

    QMenu empty;
    const auto full =
        KuvoStatusMenu::appendFamilyTail(empty, "App", {[] {}, [] {}, [] {}, [] {}}, KuvoLanguage::en);
    EXPECT_FALSE(empty.actions().front()->isSeparator());
    EXPECT_EQ(full.checkForUpdates->text(), QStringLiteral("Check for Updates…"));
    EXPECT_EQ(KuvoStatusMenu::tailOrder(empty).size(), 4);
}

} // namespace
} // namespace kuvo
