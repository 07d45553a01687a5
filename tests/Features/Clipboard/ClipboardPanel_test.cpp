// The history panel's logic: the key map, its heights, the search, keeping the selection through an
// update, the hover rule and the age texts; the panel made ready where it opens, and a list that the
// focus it takes does not draw again; and the built-in rows of the clipboard page.

#include "Features/Clipboard/ClipboardListView.h"
#include "Features/Clipboard/ClipboardPage.h"
#include "Features/Clipboard/ClipboardPanelController.h"
#include "Features/Clipboard/ClipboardRow.h"
#include "Features/Clipboard/ClipboardRowsView.h"

#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeFloatingPanels.h"
#include "Platform/Shortcut.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWindow>
#include <gtest/gtest.h>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

using Kind = PanelKey::Kind;

// Only the content is set; the other fields keep what a fresh ClipItem has, so a test that needs a
// date or a pin must set it itself.
ClipItem entry(const QString& text) {
    ClipItem item;
    item.content = text;
    return item;
}

// The literals are decoded as UTF-8, so accented texts, and the decomposed one in the search test,
// arrive as written.
std::vector<ClipItem> entries(std::initializer_list<const char*> texts) {
    std::vector<ClipItem> result;
    for (const char* text : texts)
        result.push_back(entry(QString::fromUtf8(text)));
    return result;
}

// Reduces items to their texts, so one comparison checks both which entries are left and their
// order.
QStringList shown(const std::vector<ClipItem>& items) {
    QStringList result;
    for (const ClipItem& item : items)
        result.append(item.text());
    return result;
}

} // namespace

// Each case is one key press with the state of the panel it falls on, since the same key can mean
// different things: code 53 closes with an empty query but clears a query that has text.
TEST(PanelKeyTest, KeyMap) {
    constexpr auto super = Shortcut::command;
    constexpr auto alt = Shortcut::option;
    constexpr auto ctrl = Shortcut::control;
    struct Case {
        std::uint32_t code;
        std::uint32_t modifiers;
        // Empty when the key event carried no characters at all, which is a different input from
        // an empty string; both must end in pass.
        std::optional<QString> characters;
        bool queryEmpty;
        // The number of rows shown limits the number keys: 3 with two rows is passed on, while
        // with five rows it chooses index 2, as the index counts from zero.
        int count;
        PanelKey expected;
    };
    // Converted to the optional field, this is a present but null string, not a missing one; the
    // nullopt case is spelled out separately in the table.
    const QString none;
    // Neighbouring cases often differ in one input only, to pin down what decides: code 35 toggles
    // the pin with option and types a "p" without it, and code 51 removes the entry with option
    // but edits the query without it.
    const std::vector<Case> cases{
        {126, super | alt, none, true, 3, {Kind::moveUp}},
        {125, 0, none, true, 3, {Kind::moveDown}},
        {36, 0, QStringLiteral("\r"), true, 3, {Kind::commit}},
        {76, 0, QStringLiteral("\r"), true, 0, {Kind::commit}},
        {51, alt, none, true, 3, {Kind::remove}},
        {51, 0, QStringLiteral("\b"), false, 3, {Kind::deleteBackward}},
        {53, 0, none, true, 3, {Kind::close}},
        {53, 0, none, false, 3, {Kind::clearQuery}},
        {35, alt, QStringLiteral("p"), true, 3, {Kind::togglePin}},
        {35, 0, QStringLiteral("p"), true, 3, {Kind::type, 0, QStringLiteral("p")}},
        {20, super, QStringLiteral("3"), true, 2, {Kind::pass}},
        {20, super, QStringLiteral("3"), true, 5, {Kind::choose, 2}},
        {29, super, QStringLiteral("0"), true, 5, {Kind::pass}},
        {0, super, QStringLiteral("a"), true, 5, {Kind::pass}},
        {0, ctrl, QStringLiteral("a"), true, 5, {Kind::pass}},
        {48, 0, QStringLiteral("\t"), true, 5, {Kind::pass}},
        {0, Shortcut::shift, QStringLiteral("A"), true, 5, {Kind::type, 0, QStringLiteral("A")}},
        {43, 0, QStringLiteral(","), true, 5, {Kind::type, 0, QStringLiteral(",")}},
        {0, 0, std::nullopt, true, 5, {Kind::pass}},
        {0, 0, QString(), true, 5, {Kind::pass}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelKey::action(c.code, c.modifiers, c.characters, c.queryEmpty, c.count), c.expected)
            << "key " << c.code << " modifiers " << c.modifiers;
}

// Rows add 58 each to a fixed 74, so one gives 132 and eight give 538; nine would give 596 and are
// held at 560. An empty list has its own height of 200, taller than a single row.
TEST(ClipboardPanelTest, HeightsAndPlace) {
    EXPECT_EQ(ClipboardPanelController::height(0), 200);
    EXPECT_EQ(ClipboardPanelController::height(1), 132);
    EXPECT_EQ(ClipboardPanelController::height(8), 538);
    EXPECT_EQ(ClipboardPanelController::height(9), 560);
    EXPECT_EQ(ClipboardPanelController::height(500), 560);
    const QRectF frame = ClipboardPanelController::frame(1, QRectF(0, 0, 1440, 900));
    // The frame's y grows upwards from the bottom of the screen: the middle at 450, less half the
    // height, plus 60. That is 444 here, and x is (1440 - 480) / 2 = 480.
    EXPECT_EQ(frame, QRectF(480, 450 - 66 + 60, 480, 132));
}

// Preparing creates the panel while it stays hidden and already gives it the largest size, so that
// opening a long history needs neither a move nor a resize.
TEST(ClipboardPanelTest, PreparedHiddenWhereAFullListOpens) {
    FakeDisplays displays;
    displays.setSingleScreen(1440, 900);
    FakeFloatingPanels floating;
    ClipboardPanelController panel(displays, floating);
    panel.prepare();
    ASSERT_NE(panel.panel(), nullptr);
    EXPECT_FALSE(panel.isVisible());
    // Turns the upward y of the frame into Qt's downward one: the bottom edge is at 450 - 280 + 60
    // = 230, so the top is 900 - 230 - 560 = 110.
    const QRect full(480, 900 - (450 - 280 + 60) - 560, 480, 560);
    EXPECT_EQ(panel.panel()->geometry(), full);

    // Twelve rows would need 12 * 58 + 74 = 770, well over the limit of 560, so this list opens at
    // full height.
    std::vector<ClipItem> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(entry(QString::number(i)));
    panel.show(many);
    EXPECT_EQ(panel.panel()->geometry(), full) << "the first opening moves nothing";
    panel.hide();
}

// Typing narrows the list under the search line, which stays where the opening put it.
TEST(ClipboardPanelTest, TheSearchLineStaysPutWhileTheResultsChange) {
    FakeDisplays displays;
    displays.setSingleScreen(1440, 900);
    FakeFloatingPanels floating;
    ClipboardPanelController panel(displays, floating);
    panel.show(entries({"apple", "apricot", "banana", "cherry"}));
    const QRect opened = panel.panel()->geometry();
    EXPECT_EQ(opened.height(), 58 * 4 + 74);
    // The steps narrow, miss and widen again: 3 rows, 2, 1, none, then 2. The heights go 248, 190,
    // 132, 200 and 190, so the panel both shrinks and grows while its top edge must hold.
    for (const char* query : {"a", "ap", "apr", "aprx", "ap"}) {
        // Each query starts from an empty line, so the strings are not joined to one another.
        panel.perform({Kind::clearQuery});
        panel.perform({Kind::type, 0, QString::fromLatin1(query)});
        const QRect now = panel.panel()->geometry();
        EXPECT_EQ(now.top(), opened.top()) << query;
        EXPECT_EQ(now.height(), int(ClipboardPanelController::height(panel.items().size()))) << query;
    }
    panel.hide();
    // The next opening is placed afresh for its own list.
    panel.show(entries({"one"}));
    // One row puts the bottom edge at 444 and the top at 900 - 444 - 132 = 324; a top kept from
    // the four-row opening would fail here.
    EXPECT_EQ(panel.panel()->geometry(), QRect(480, 900 - (450 - 66 + 60) - 132, 480, 132));
    panel.hide();
}

// Counts the paint events that reach the list while focus goes to its scroll area and back to the
// panel; none may arrive.
TEST(ClipboardPanelTest, TheListIsNotDrawnAgainForTheFocus) {
    FakeDisplays displays;
    displays.setSingleScreen(1440, 900);
    FakeFloatingPanels floating;
    ClipboardPanelController panel(displays, floating);
    panel.show(entries({"one", "two", "three"}));
    QApplication::setActiveWindow(panel.panel());
    // Lets the paints caused by opening and activating finish before the counter is installed, or
    // they would be counted as well.
    QCoreApplication::processEvents();
    auto* list = panel.panel()->findChild<ClipboardListView*>();
    ASSERT_NE(list, nullptr);
    int paints = 0;
    struct Counter : QObject {
        int& count;
        explicit Counter(int& c) : count(c) {}
        // Returning false lets every event go on to the list, so counting does not change what it
        // does.
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    list->installEventFilter(&counter);
    QScrollArea* scroll = list->scrollArea();
    scroll->setFocus();
    ASSERT_TRUE(scroll->hasFocus());
    panel.panel()->setFocus();
    // Repaints asked for by a widget are queued, so the loop has to run before a count of zero
    // proves anything.
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    panel.hide();
}

// A query is trimmed and compared without regard to case; one of spaces only counts as no query
// and keeps all four entries.
TEST(ClipboardPanelTest, Search) {
    const auto all = entries({"Hello World", "café", "cafe\u0301 noir", "other"});
    EXPECT_EQ(ClipboardPanelController::filtered(all, QStringLiteral("   ")).size(), 4u);
    EXPECT_EQ(shown(ClipboardPanelController::filtered(all, QStringLiteral("\t WORLD "))),
              QStringList{QStringLiteral("Hello World")});
    EXPECT_EQ(ClipboardPanelController::filtered(all, QStringLiteral("café")).size(), 2u)
        << "composed and decomposed accents match";
    // Even the decomposed entry, whose letters begin with a plain "cafe", must not match: its e
    // and the combining accent count as one accented letter.
    EXPECT_EQ(ClipboardPanelController::filtered(all, QStringLiteral("cafe")).size(), 0u)
        << "diacritics count";
}

// One long session on a single panel, where each step starts from the list, selection and query
// the previous one left, so a step cannot be moved or dropped alone.
TEST(ClipboardPanelTest, KeysSelectionUpdateAndHover) {
    FakeDisplays displays;
    FakeFloatingPanels floating;
    displays.setSingleScreen(1440, 900);
    ClipboardPanelController panel(displays, floating);
    QPointF pointer(10, 10);
    // Replaces the source of the pointer position, so the test decides whether the pointer has
    // moved between two hover calls.
    panel.pointerLocation = [&] { return pointer; };
    std::vector<ClipItem> deleted;
    std::vector<ClipItem> chosen;
    // The callbacks only record. Any change to the panel's list or visibility below is therefore
    // the panel's own doing.
    panel.onDelete = [&](const ClipItem& item) { deleted.push_back(item); };
    panel.onSelect = [&](const ClipItem& item) { chosen.push_back(item); };
    auto all = entries({"one", "two", "three"});
    panel.show(all);
    ASSERT_TRUE(panel.isVisible());

    EXPECT_TRUE(panel.perform({Kind::moveUp}));
    EXPECT_EQ(panel.selection(), 0) << "no wrap, still taken";
    // Three steps down from index 0 in a list of three: the last one has nowhere to go and the
    // selection stays at 2.
    panel.perform({Kind::moveDown});
    panel.perform({Kind::moveDown});
    panel.perform({Kind::moveDown});
    EXPECT_EQ(panel.selection(), 2);

    // An update keeps the selected entry where it went.
    std::rotate(all.begin(), all.begin() + 2, all.end());
    // The rotation turned one, two, three into three, one, two, so the selected "three" went from
    // index 2 to 0 and the selection must follow the entry, not the index.
    panel.update(all);
    EXPECT_EQ(panel.selection(), 0);
    EXPECT_EQ(panel.items()[0].text(), QStringLiteral("three"));

    // A row sliding under a pointer that did not move takes nothing; a moved pointer selects.
    panel.hovered(2);
    EXPECT_EQ(panel.selection(), 0);
    pointer = {20, 20};
    panel.hovered(2);
    EXPECT_EQ(panel.selection(), 2);
    EXPECT_FALSE(panel.selectionFromKeyboard());

    // The selected third row is "two". The panel drops it from its own list without waiting for an
    // update, and the selection goes back to the first row.
    panel.perform({Kind::remove});
    EXPECT_EQ(deleted.size(), 1u);
    EXPECT_EQ(panel.items().size(), 2u);
    EXPECT_EQ(panel.selection(), 0);

    panel.perform({Kind::type, 0, QStringLiteral("zz")});
    EXPECT_TRUE(panel.items().empty());
    panel.perform({Kind::remove});
    EXPECT_EQ(deleted.size(), 1u) << "nothing to delete";
    panel.perform({Kind::deleteBackward});
    EXPECT_EQ(panel.query(), QStringLiteral("z"));
    panel.perform({Kind::clearQuery});
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.items().size(), 2u);

    // The index refers to the rows now shown, three and one, so index 1 must hand over "one".
    panel.perform({Kind::choose, 1});
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].id, panel.items()[1].id);
    EXPECT_TRUE(panel.isVisible()) << "the module's paste hides it";

    panel.perform({Kind::close});
    EXPECT_FALSE(panel.isVisible());

    // Reopening clears the search and selects the first row; Return with no rows hides it.
    panel.show(all);
    EXPECT_TRUE(panel.query().isEmpty());
    // The text matches no entry, so the commit that follows has no row to hand over.
    panel.perform({Kind::type, 0, QStringLiteral("nothing like it")});
    panel.perform({Kind::commit});
    EXPECT_FALSE(panel.isVisible());
}

// The hover rule on the pointer the panel itself sees: a move selects, a row arriving under a pointer that
// has not moved since the keyboard chose does not.
TEST(ClipboardPanelTest, HoverFollowsThePointerEventsOfThePanel) {
    FakeDisplays displays;
    displays.setSingleScreen(1440, 900);
    FakeFloatingPanels floating;
    ClipboardPanelController panel(displays, floating);
    const auto all = entries({"one", "two", "three"});
    panel.show(all);
    QCoreApplication::processEvents();
    // The native window exists only once the panel has been shown, so the handle is fetched after
    // that.
    QWindow* window = panel.panel()->windowHandle();
    // Aims at a row through the layout's own constants: past the header, its one-pixel line and
    // the margin, then half a step into the row. Events go to the window, so Qt finds the widget
    // under the point as it would for a real mouse.
    const auto moveTo = [&](int row) {
        const QPointF local(240, ClipboardListView::headerHeight + 1 + ClipboardRowsView::margin +
                                     (row + 0.5) * (ClipboardRow::height + ClipboardRow::spacing));
        QMouseEvent move(QEvent::MouseMove, local, window->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
    };
    moveTo(1);
    EXPECT_EQ(panel.selection(), 1);
    EXPECT_FALSE(panel.selectionFromKeyboard());

    // The keyboard moves the selection from row 1 to row 2, while the last known pointer position
    // stays over row 1.
    panel.perform({Kind::moveDown});
    panel.update(all); // the rows are laid out again under the resting pointer
    moveTo(1);
    EXPECT_EQ(panel.selection(), 2) << "the pointer did not move";
    moveTo(0);
    EXPECT_EQ(panel.selection(), 0);
    panel.hide();
}

// The thumb and its skin tone are two code points, four UTF-16 units in all. One backspace must
// remove all four; removing a single unit would leave half a surrogate pair in the query.
TEST(ClipboardPanelTest, DeleteBackwardTakesAWholeCharacter) {
    FakeDisplays displays;
    FakeFloatingPanels floating;
    ClipboardPanelController panel(displays, floating);
    panel.show({});
    panel.perform({Kind::type, 0, QStringLiteral("a👍🏽")});
    panel.perform({Kind::deleteBackward});
    EXPECT_EQ(panel.query(), QStringLiteral("a"));
    panel.hide();
}

// Each pair of neighbouring values sits on both sides of a unit change, and units are rounded
// down: 3599 s is 59 min and 172799 s is still 1 day. A date in the future, -3, reads as just now.
TEST(ClipboardRowTest, AgeTexts) {
    // A fixed moment, passed in as now, keeps the texts independent of the real clock.
    const ClipItem::Time now(std::chrono::seconds(1'800'000'000));
    const std::vector<std::pair<int, const char*>> cases{
        {-3, "just now"},     {4, "just now"},       {5, "5 s ago"},        {59, "59 s ago"},
        {60, "1 min ago"},    {3599, "59 min ago"},  {3600, "1 h ago"},     {86399, "23 h ago"},
        {86400, "1 day ago"}, {172799, "1 day ago"}, {172800, "2 days ago"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ClipboardRow::timeAgo(now - std::chrono::seconds(seconds), now), QString::fromUtf8(text))
            << seconds;
}

// With the first argument false no rows come back, whatever is installed. With true, the installed
// applications are listed except those already in the user's own list.
TEST(ClipboardPageTest, BuiltInApps) {
    const std::vector<ExcludedApp> installed{
        {QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("KeePassXC"), {}, true},
        {QStringLiteral("bitwarden"), QStringLiteral("Bitwarden"), {}, true}};
    EXPECT_TRUE(ClipboardPage::builtInApps(false, installed, {}).empty());
    EXPECT_EQ(ClipboardPage::builtInApps(true, installed, {}).size(), 2u);
    // The listed identifier differs from the installed one in case, a leading space and a trailing
    // line break, and must still count as the same application.
    const auto rest =
        ClipboardPage::builtInApps(true, installed, {QStringLiteral(" ORG.keepassxc.keepassxc\n")});
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].bundleID, QStringLiteral("bitwarden"));
}
