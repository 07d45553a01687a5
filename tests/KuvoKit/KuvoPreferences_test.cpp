#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoPaneMemory.h"
#include "Support/Defaults.h"
#include "UI/SettingsNavigation.h"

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
    const Row rows[] = {{std::nullopt, SettingsPage::home},
                        {"commandbar", SettingsPage::home},
                        {"", SettingsPage::home},
                        {"about", SettingsPage::about},
                        {"commandBar", SettingsPage::commandBar}};
    for (const Row& row : rows) {
        Defaults defaults;
        if (row.stored) defaults.set("kuvo.settings.lastPane", *row.stored);
        SettingsNavigation navigation(&defaults);
        EXPECT_EQ(navigation.page(), row.expected) << row.stored.value_or("(none)");
    }
    Defaults defaults;
    defaults.set("kuvo.settings.lastPane", "sound");
    const KuvoPaneMemory memory(QString::fromLatin1(KuvoPaneMemory::defaultKey), &defaults);
    const std::array<SettingsPage, 1> onlyHome{SettingsPage::home};
    EXPECT_EQ(memory.restore<SettingsPage>(onlyHome, SettingsPage::about, SettingsPages::rawValue,
                                           SettingsPages::fromRaw),
              SettingsPage::about);
    EXPECT_EQ(memory.restoreIdentifier({"sound"}, "x"), QStringLiteral("sound"));
    EXPECT_EQ(memory.restoreIdentifier({"home"}, "x"), QStringLiteral("x"));
}

TEST(KuvoPaneMemory, NavigationStoresOnEveryWriteAndIgnoresAnEmptySelection) {
    Defaults defaults;
    SettingsNavigation navigation(&defaults);
    QSignalSpy changed(&navigation, &SettingsNavigation::pageChanged);
    navigation.setPage(SettingsPage::sound);
    EXPECT_EQ(defaults.string("kuvo.settings.lastPane"), QStringLiteral("sound"));
    defaults.remove("kuvo.settings.lastPane");
    navigation.setPage(SettingsPage::sound);
    EXPECT_EQ(defaults.string("kuvo.settings.lastPane"), QStringLiteral("sound"));
    navigation.setSelection(std::nullopt);
    EXPECT_EQ(navigation.page(), SettingsPage::sound);
    EXPECT_EQ(changed.count(), 2);
    SettingsNavigation relaunched(&defaults);
    EXPECT_EQ(relaunched.page(), SettingsPage::sound);
}

TEST(KuvoPaneMemory, NavigationStyleRecommendation) {
    using KuvoSettingsNavigationStyles::recommended;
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

} // namespace
} // namespace kuvo
