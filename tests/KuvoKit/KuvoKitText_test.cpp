/*
 * Checks text lookup in two layers: a table that gives a template for a key and a language, and a
 * formatter that fills the template's %@ marks from a list of arguments. A language is reached
 * from a raw code, from a preferred list matched against an available one, or from the
 * application's own setting. Larger sets of cases are rows of data run through one assertion, with
 * the input printed on failure.
 */
#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoLanguage.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

TEST(KuvoKitStrings, FormatFillsPlaceholdersInOrderAndNothingElse) {
    struct Row {
        QString templateText;
        QStringList arguments;
        QString expected;
    };
    // Each %@ takes the next argument. With three marks and two arguments the last mark becomes
    // empty text, which leaves the blank after "then"; surplus arguments are dropped, and other
    // percent signs pass through, so "%%" is not folded into one.
    const Row rows[] = {
        {"About %@", {"Kuvo Control"}, "About Kuvo Control"},
        {"Settings…", {"extra"}, "Settings…"},
        {"", {"x"}, ""},
        {"100%@%", {"7"}, "1007%"},
        {"%@ and %@ then %@", {"a", "b"}, "a and b then "},
        {"%% %d %@", {"x"}, "%% %d x"},
        {"%@%@", {"a", "b", "c"}, "ab"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KuvoKitStrings::format(row.templateText, row.arguments), row.expected)
            << qPrintable(row.templateText);
}

TEST(KuvoKitStrings, CreditWithTwoArgumentsLeavesTwoBlanksBeforeTheParenthesis) {
    const QString credit = KuvoKitStrings::text(KuvoKitText::credit, {"Base", "2026"}, KuvoLanguage::en);
    EXPECT_TRUE(credit.contains(QStringLiteral("2026  ("))) << qPrintable(credit);
}

TEST(KuvoKitText, TableHasThirtyKeysInThreeLanguages) {
    ASSERT_EQ(KuvoKitTexts::allCases().size(), 30u);
    for (const KuvoKitText key : KuvoKitTexts::allCases()) {
        // Going to the raw name and back must give the same key, which would fail if two keys
        // shared a raw name.
        EXPECT_EQ(KuvoKitTexts::fromRaw(KuvoKitTexts::rawValue(key)), key);
        for (const KuvoLanguage language : KuvoLanguages::allCases)
            EXPECT_FALSE(KuvoKitTexts::text(key, language).isEmpty());
    }
    EXPECT_EQ(KuvoKitTexts::text(KuvoKitText::quit, KuvoLanguage::es), QStringLiteral("Salir de %@"));
    EXPECT_EQ(KuvoKitStrings::text(KuvoKitText::settingsWindowTitle, {"Kuvo Control"}, KuvoLanguage::pt),
              QStringLiteral("Ajustes do Kuvo Control"));
    // The enumerator ends in an underscore because continue is a C++ keyword; its raw name has
    // none.
    EXPECT_EQ(KuvoKitTexts::text(KuvoKitText::continue_, KuvoLanguage::en), QStringLiteral("Continue"));
    EXPECT_EQ(KuvoKitTexts::fromRaw("continue"), KuvoKitText::continue_);
    EXPECT_FALSE(KuvoKitTexts::fromRaw("Settings"));
    EXPECT_FALSE(KuvoLanguages::fromRaw("de"));
}

TEST(KuvoLanguage, ResolvesPreferredAgainstAvailable) {
    struct Row {
        QStringList preferred;
        QStringList available;
        KuvoLanguage expected;
    };
    // Case and region are ignored, so "ES-mx" finds "es". Without a match English wins over list
    // order, as in {"pt", "en"}, and "es" is taken when it is the sole choice.
    const Row rows[] = {
        {{"pt-BR", "en-US"}, {"en", "pt-BR", "es"}, KuvoLanguage::pt},
        {{"fr", "de"}, {"pt", "en"}, KuvoLanguage::en},
        {{"fr"}, {"es"}, KuvoLanguage::es},
        {{}, {}, KuvoLanguage::en},
        {{"ES-mx"}, {"es", "en"}, KuvoLanguage::es},
        {{"es"}, {"Base"}, KuvoLanguage::es},
        {{"e"}, {"pt", "en"}, KuvoLanguage::en},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KuvoLanguages::resolve(row.preferred, row.available), row.expected)
            << qPrintable(row.preferred.join(','));
}

TEST(KuvoLanguage, HostsMapTheInterfaceLanguageWithAutomaticAsEnglish) {
    EXPECT_EQ(KuvoLanguages::fromApp(AppLanguage::portuguese), KuvoLanguage::pt);
    EXPECT_EQ(KuvoLanguages::fromApp(AppLanguage::spanish), KuvoLanguage::es);
    EXPECT_EQ(KuvoLanguages::fromApp(AppLanguage::english), KuvoLanguage::en);
    EXPECT_EQ(KuvoLanguages::fromApp(AppLanguage::automatic), KuvoLanguage::en);
}

} // namespace
} // namespace kuvo
