/*
 * Covers the small stored and shared settings: the last settings page, the light or dark look,
 * reduced motion and a counter of active watches. Page and look are kept as text in a Defaults
 * object, and text that does not match exactly falls back to a default. The look and the motion
 * setting also read from replaceable sources that belong to the whole process, as does the
 * application palette. Tests that change these put the palette back and clear the sources, or
 * later tests would start from a different state.
 */
#include "Core/SettingsNavigation.h"
#include "Fakes/FakeDesktopLook.h"
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoPaneMemory.h"
#include "KuvoKit/WatchCount.h"
#include "Support/Defaults.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

TEST(KuvoPaneMemory, RestoresOnlyValidPagesAndStoresEveryWrite) {
    struct Row {
        std::optional<const char*> stored;
        SettingsPage expected;
    };
    // Matching is exact, including case: "commandbar" falls back to home while "commandBar" is
    // restored.
    const Row rows[] = {{std::nullopt, SettingsPage::home},
                        {"commandbar", SettingsPage::home},
                        {"", SettingsPage::home},
                        {"about", SettingsPage::about},
                        {"commandBar", SettingsPage::commandBar}};
    for (const Row& row : rows) {
        Defaults defaults;
        // The first row leaves the key absent, which is a different case from the stored empty
        // text in the third row.
        if (row.stored) defaults.set("kuvo.settings.lastPane", *row.stored);
        SettingsNavigation navigation(&defaults);
        EXPECT_EQ(navigation.page(), row.expected) << row.stored.value_or("(none)");
    }
    Defaults defaults;
    defaults.set("kuvo.settings.lastPane", "sound");
    const KuvoPaneMemory memory(QString::fromLatin1(KuvoPaneMemory::defaultKey), &defaults);
    // "sound" is a valid page, but it is not in the list offered here, so restore gives the
    // fallback. Being known to fromRaw is not enough.
    const std::array<SettingsPage, 1> onlyHome{SettingsPage::home};
    EXPECT_EQ(memory.restore<SettingsPage>(onlyHome, SettingsPage::about, SettingsPages::rawValue,
                                           SettingsPages::fromRaw),
              SettingsPage::about);
    // The same memory works on bare identifiers: the stored one is returned if the list holds it,
    // otherwise the second argument.
    EXPECT_EQ(memory.restoreIdentifier({"sound"}, "x"), QStringLiteral("sound"));
    EXPECT_EQ(memory.restoreIdentifier({"home"}, "x"), QStringLiteral("x"));
}

TEST(KuvoPaneMemory, NavigationStoresOnEveryWriteAndIgnoresAnEmptySelection) {
    Defaults defaults;
    SettingsNavigation navigation(&defaults);
    QSignalSpy changed(&navigation, &SettingsNavigation::pageChanged);
    navigation.setPage(SettingsPage::sound);
    EXPECT_EQ(defaults.string("kuvo.settings.lastPane"), QStringLiteral("sound"));
    // Removing the key shows that setting the page already selected writes it again and does not
    // return early.
    defaults.remove("kuvo.settings.lastPane");
    navigation.setPage(SettingsPage::sound);
    EXPECT_EQ(defaults.string("kuvo.settings.lastPane"), QStringLiteral("sound"));
    navigation.setSelection(std::nullopt);
    EXPECT_EQ(navigation.page(), SettingsPage::sound);
    // Two setPage calls give two signals, even though the second did not change the page. The
    // empty selection adds none.
    EXPECT_EQ(changed.count(), 2);
    SettingsNavigation relaunched(&defaults);
    EXPECT_EQ(relaunched.page(), SettingsPage::sound);
}

TEST(KuvoPaneMemory, NavigationStyleRecommendation) {
    using KuvoSettingsNavigationStyles::recommended;
    // The switch from tabs to a sidebar lies between 7 and 8. A true second argument gives the
    // sidebar even for 3.
    EXPECT_EQ(recommended(7, false), KuvoSettingsNavigationStyle::toolbarTabs);
    EXPECT_EQ(recommended(8, false), KuvoSettingsNavigationStyle::sidebar);
    EXPECT_EQ(recommended(3, true), KuvoSettingsNavigationStyle::sidebar);
}

TEST(KuvoAppearance, StoredValuesReadExactlyAndAnythingElseIsSystem) {
    const std::pair<std::optional<const char*>, KuvoAppearance> rows[] = {
        {std::nullopt, KuvoAppearance::system}, {"Dark", KuvoAppearance::system},
        {"", KuvoAppearance::system},           {"sepia", KuvoAppearance::system},
        {"dark", KuvoAppearance::dark},         {"light", KuvoAppearance::light},
    };
    for (const auto& [stored, expected] : rows) {
        Defaults defaults;
        if (stored) defaults.set(KuvoAppearances::defaultsKey, *stored);
        EXPECT_EQ(KuvoAppearances::stored(defaults), expected) << stored.value_or("(none)");
    }
    Defaults defaults;
    KuvoAppearances::store(KuvoAppearance::dark, defaults);
    EXPECT_EQ(defaults.string(KuvoAppearances::defaultsKey), QStringLiteral("dark"));
}

TEST(KuvoAppearance, TitlesInTheKitLanguages) {
    const auto titles = [](KuvoLanguage language) {
        QStringList result;
        // Titles are gathered in the order of allCases, so the expected lists fix that order as
        // well as the wording.
        for (const KuvoAppearance appearance : KuvoAppearances::allCases)
            result << KuvoAppearances::title(appearance, language);
        return result;
    };
    EXPECT_EQ(titles(KuvoLanguage::en), QStringList({"Light", "Dark", "Auto"}));
    EXPECT_EQ(titles(KuvoLanguage::pt), QStringList({"Claro", "Escuro", "Automático"}));
    EXPECT_EQ(titles(KuvoLanguage::es), QStringList({"Claro", "Oscuro", "Automático"}));
}

TEST(KuvoAppearance, ApplyingRecoloursTheApplicationAndSystemFollowsTheDesktop) {
    const QPalette before = QApplication::palette();
    KuvoAppearances::apply(KuvoAppearance::dark);
    EXPECT_TRUE(kuvoIsDark(QApplication::palette()));
    // A source that returns no value means no preference, which must give the light look. The
    // palette is dark at this point, so an apply that did nothing would be caught.
    KuvoAppearances::setSystemSchemeSource([] { return std::optional<bool>(); });
    KuvoAppearances::apply(KuvoAppearance::system);
    EXPECT_FALSE(kuvoIsDark(QApplication::palette()));
    KuvoAppearances::setSystemSchemeSource([] { return std::optional<bool>(true); });
    KuvoAppearances::apply(KuvoAppearance::system);
    EXPECT_TRUE(kuvoIsDark(QApplication::palette()));
    KuvoAppearances::apply(KuvoAppearance::light);
    EXPECT_FALSE(kuvoIsDark(QApplication::palette()));
    KuvoAppearances::setSystemSchemeSource({});
    QApplication::setPalette(before);
}

TEST(KuvoAppearance, SystemFollowsTheDesktopLookAndItsChangesOnlyWhileChosen) {
    const QPalette before = QApplication::palette();
    Defaults defaults;
    {
        FakeDesktopLook look;
        // Nothing is stored yet, so the look counts as system and follows the desktop. The checks
        // below pass without a call to apply, because a change in the desktop look recolours the
        // application by itself.
        KuvoAppearances::follow(look, defaults);
        look.setPrefersDark(true);
        EXPECT_TRUE(kuvoIsDark(QApplication::palette()));
        // Losing the preference must bring the light palette back, not keep the last dark one.
        look.setPrefersDark(std::nullopt);
        EXPECT_FALSE(kuvoIsDark(QApplication::palette()));

        // A pinned look ignores the desktop.
        KuvoAppearances::store(KuvoAppearance::light, defaults);
        KuvoAppearances::applyStored(defaults);
        look.setPrefersDark(true);
        EXPECT_FALSE(kuvoIsDark(QApplication::palette()));

        EXPECT_FALSE(KuvoMotion::reduceMotion());
        look.setReduceMotion(true);
        EXPECT_TRUE(KuvoMotion::reduceMotion());
        // An animation passed through this call comes back as no value while motion is reduced, so
        // callers have to handle having nothing to run.
        EXPECT_EQ(KuvoMotion::respectingReduceMotion(KuvoMotion::peekIn), std::nullopt);
    }
    // Once the desktop look is gone, nothing is preferred and motion is on.
    EXPECT_FALSE(KuvoAppearances::isDark(KuvoAppearance::system));
    EXPECT_FALSE(KuvoMotion::reduceMotion());
    // Both sources and the palette outlive this test, so they are reset by hand.
    KuvoAppearances::setSystemSchemeSource({});
    KuvoMotion::setReduceMotionSource({});
    QApplication::setPalette(before);
}

TEST(WatchCount, TokensGiveTheirWatchBackExactlyOnce) {
    WatchCount count;
    QSignalSpy changes(&count, &WatchCount::countChanged);
    {
        WatchCount::Token first = count.take();
        WatchCount::Token second = count.take();
        EXPECT_EQ(count.count(), 2);
        first.release();
        // The second release must be a no-op; counting it would take away the watch that the other
        // token still holds.
        first.release();
        EXPECT_FALSE(first.held());
        EXPECT_EQ(count.count(), 1);
        // Moving hands the watch on; the emptied token gives nothing back.
        WatchCount::Token moved = std::move(second);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(moved.held());
        second = count.take();
        EXPECT_EQ(count.count(), 2);
        // Assigning over a token that holds a watch first gives that watch back, then takes over
        // the other one. Two watches become one, and the count drops from 2 to 1.
        second = std::move(moved);
        EXPECT_EQ(count.count(), 1);
    }
    EXPECT_EQ(count.count(), 0);
    // Signals follow changes of the count: take, take, release, take, move assignment and the end
    // of the block make six. The repeated release and the move construction leave the count alone
    // and add none.
    EXPECT_EQ(changes.count(), 6);
    // A token outliving its count does nothing when it goes.
    auto gone = std::make_unique<WatchCount>();
    WatchCount::Token orphan = gone->take();
    gone.reset();
    EXPECT_FALSE(orphan.held());
}

} // namespace
} // namespace kuvo
