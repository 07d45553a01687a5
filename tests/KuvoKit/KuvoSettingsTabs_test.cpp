/*
 * Checks how the tabbed settings window picks, remembers and shows its panes. The window
 * controller gets the pane list and a memory backed by the defaults store; on opening it reads the
 * stored id, falls back to the first pane, and writes the result back. Selecting a pane then
 * updates the store, the title, the size and the callback together. The tests change the store
 * between windows, so each new window starts from what was last stored.
 */
#include "KuvoKit/KuvoSettingsTabsController.h"
#include "KuvoKit/KuvoSettingsWindowController.h"
#include "Support/Defaults.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The lambda keeps the title pointer, not a copy of the characters, so the text must outlive the
// pane; the string literals passed here do. Each call of the lambda makes a new label.
KuvoSettingsPane pane(const char* id, const char* title, QSize size) {
    return {QString::fromLatin1(id), QString::fromLatin1(title), QStringLiteral("gearshape"), size,
            [title] { return new QLabel(QString::fromLatin1(title)); }};
}

struct TabsFixture : ::testing::Test {
    // Must be declared before the memory, which holds its address: members are built in this order
    // and destroyed in reverse.
    Defaults defaults;
    KuvoPaneMemory memory{QStringLiteral("kit.pane"), &defaults};
    std::vector<KuvoSettingsPane> panes{pane("general", "General", {400, 300}),
                                        pane("advanced", "Advanced", {520, 200})};

    std::unique_ptr<KuvoSettingsWindowController> makeWindow() {
        auto window =
            std::make_unique<KuvoSettingsWindowController>(QStringLiteral("Kuvo Control"), panes, memory);
        window->window().setAttribute(Qt::WA_DontShowOnScreen);
        return window;
    }
};

TEST_F(TabsFixture, OpensOnTheRememberedPaneOrTheFirstAndWritesTheChoiceBack) {
    auto fresh = makeWindow();
    EXPECT_EQ(fresh->tabs().selectedPaneID(), QStringLiteral("general"));
    EXPECT_EQ(fresh->window().windowTitle(), QStringLiteral("General"));
    // Nothing was stored before, so opening alone writes the id of the first pane.
    EXPECT_EQ(defaults.string("kit.pane"), QStringLiteral("general"));
    // The pane is 300 high, so the remainder is what the window adds around it. The same remainder
    // is expected with the other pane, which makes the check independent of the style's tab
    // height.
    const int tabsHeight = fresh->window().height() - 300;
    EXPECT_EQ(fresh->window().width(), 400);

    defaults.set("kit.pane", std::string("advanced"));
    auto remembered = makeWindow();
    EXPECT_EQ(remembered->tabs().selectedPaneID(), QStringLiteral("advanced"));
    EXPECT_EQ(remembered->window().windowTitle(), QStringLiteral("Advanced"));
    EXPECT_EQ(remembered->window().size(), QSize(520, 200 + tabsHeight));

    // An id that matches no pane selects the first one, and the stale value in the store is
    // replaced too.
    defaults.set("kit.pane", std::string("gone"));
    auto replaced = makeWindow();
    EXPECT_EQ(replaced->tabs().selectedPaneID(), QStringLiteral("general"));
    EXPECT_EQ(defaults.string("kit.pane"), QStringLiteral("general"));
}

TEST_F(TabsFixture, SelectingStoresRetitlesResizesFromTheTopLeftAndReports) {
    auto window = makeWindow();
    QStringList reported;
    window->tabs().onSelect = [&](const QString& id) { reported << id; };
    window->window().move(100, 80);
    // Read back after the move instead of assuming (100, 80), so the later comparison only asks
    // that resizing leaves the corner where it was.
    const QPoint corner = window->window().pos();
    const int tabsHeight = window->window().height() - 300;

    // An unknown id leaves the selection alone and is not reported, unlike at opening, where it
    // leads to the first pane.
    window->show(QStringLiteral("nowhere"));
    EXPECT_EQ(window->tabs().selectedPaneID(), QStringLiteral("general"));
    EXPECT_TRUE(reported.isEmpty());

    window->show(QStringLiteral("advanced"));
    EXPECT_EQ(reported, QStringList({"advanced"}));
    EXPECT_EQ(defaults.string("kit.pane"), QStringLiteral("advanced"));
    EXPECT_EQ(window->window().windowTitle(), QStringLiteral("Advanced"));
    EXPECT_EQ(window->window().size(), QSize(520, 200 + tabsHeight));
    EXPECT_EQ(window->window().pos(), corner);
    window->window().close();
}

TEST(KuvoSettingsTabs, WindowTitleUsesTheKitTextForASinglePane) {
    const KuvoSettingsPane only = pane("general", "General", {10, 10});
    using C = KuvoSettingsTabsController;
    // Only a pane count of exactly 1 gives the title made from the program name, worded by
    // language; counts of 2 and 0 give the pane's own title.
    EXPECT_EQ(C::windowTitle("Kuvo Control", only, 1, KuvoLanguage::en),
              QStringLiteral("Kuvo Control Settings"));
    EXPECT_EQ(C::windowTitle("Kuvo Control", only, 1, KuvoLanguage::pt),
              QStringLiteral("Ajustes do Kuvo Control"));
    EXPECT_EQ(C::windowTitle("Kuvo Control", only, 1, KuvoLanguage::es),
              QStringLiteral("Ajustes de Kuvo Control"));
    EXPECT_EQ(C::windowTitle("Kuvo Control", only, 2, KuvoLanguage::en), QStringLiteral("General"));
    EXPECT_EQ(C::windowTitle("Kuvo Control", only, 0, KuvoLanguage::en), QStringLiteral("General"));
}

} // namespace
} // namespace kuvo
