// The command bar's page: its sections follow the module, and its help text's example really works.

#include "App/FeatureManager.h"
#include "Fakes/TestPlatform.h"
#include "Features/CommandBar/CommandBarFeature.h"
#include "Features/CommandBar/CommandBarPage.h"
#include "Features/CommandBar/CommandBarPanelController.h"
#include "Features/CommandBar/CommandMatcher.h"
#include "Features/Tools/ToolsFeature.h"
#include "KuvoKit/KuvoSection.h"
#include "Support/Localization.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Checks the command bar's settings page against the live features behind it. The search example
// in the help text is run through the real matcher in three languages, so a reworded title or
// example that no longer fits is noticed. The page's sections are then followed while the module
// goes on and off, and its button is used to open the panel.
TEST(CommandBarPageTest, EachLanguagesExampleFindsThatLanguagesTitle) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::portuguese, AppLanguage::spanish}) {
        Localization::setCurrentForTesting(language);
        TestPlatform test;
        FeatureManager features{test.context};
        features.tools().setEnabled(true);
        QString micTitle;
        for (const Command& command : features.tools().commands())
            if (command.id == QLatin1String("tools.mic")) micTitle = command.title;
        // Picks the first two passages in curly quotes: the letters to type, then the title they
        // should find. A translation must keep both the quotes and that order.
        const auto quoted = QRegularExpression(QStringLiteral("“([^”]+)”[^“]+“([^”]+)”"))
                                .match(CommandBarPage::scatteredExample());
        ASSERT_TRUE(quoted.hasMatch()) << CommandBarPage::scatteredExample().toStdString();
        EXPECT_EQ(quoted.captured(2), micTitle);
        EXPECT_TRUE(CommandMatcher::score(micTitle, quoted.captured(1)).has_value())
            << quoted.captured(1).toStdString() << " / " << micTitle.toStdString();
    }
    Localization::setCurrentForTesting(std::nullopt);
}

TEST(CommandBarPageTest, SectionsFollowTheModuleAndTryItOpensTheBar) {
    Localization::setCurrentForTesting(AppLanguage::english);
    TestPlatform test;
    FeatureManager features{test.context};
    CommandBarFeature& bar = features.commandBar();
    // Discards the application scan, which the panel does not need in order to open.
    bar.setBackground([](auto, auto) {});
    CommandBarPage page(bar);
    // The section pointers are used through the whole test, so the module's switch has to hide and
    // show the same widgets, not rebuild them.
    const auto sections = page.findChildren<KuvoSection*>();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_TRUE(sections[1]->isHidden());
    bar.setEnabled(true);
    EXPECT_FALSE(sections[1]->isHidden());
    EXPECT_FALSE(sections[2]->isHidden());

    // "Try it" works also with the shortcut cleared.
    test.shortcuts.set(std::nullopt, CommandBarFeature::shortcut());
    // The button is found by its visible text, which is why the language is fixed to English
    // above.
    QAbstractButton* tryIt = nullptr;
    for (auto* button : sections[1]->findChildren<QAbstractButton*>())
        if (button->text() == QLatin1String("Try it")) tryIt = button;
    ASSERT_NE(tryIt, nullptr);
    tryIt->click();
    EXPECT_TRUE(bar.panel().shown());
    bar.setEnabled(false);
    EXPECT_TRUE(sections[1]->isHidden());
    EXPECT_FALSE(bar.panel().shown());
    Localization::setCurrentForTesting(std::nullopt);
}

} // namespace
} // namespace kuvo
