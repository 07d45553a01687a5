/*
 * Checks how percent templates are filled and how texts are looked up in a string catalog first.
 * The table cases call the formatter directly with a template and its arguments. The lookup cases
 * go through T, which takes the translation from the shared catalog and then fills it, so their
 * fixture must install a catalog before each test and remove it afterwards. Literal text has its
 * percent signs doubled, so filling gives the text back unchanged.
 */
#include "Support/LocalizedText.h"
#include "Support/StringCatalog.h"
#include "Support/Text.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

struct FormatCase {
    const char* text;
    QStringList arguments;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a case is printed as its
// template rather than as the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FillsPlaceholders) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(LocalizedText::format(QString::fromUtf8(c.text), c.arguments), QString::fromUtf8(c.expected))
        << c.text;
}

// A numbered placeholder does not move the running position: "%@ %1$@ %@" with a and b gives "a a
// b", since the last "%@" still takes the second argument. A plain "%@" with no argument left
// becomes empty, while a numbered one out of range stays as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTest,
    ::testing::Values(FormatCase{"100%%", {}, "100%"}, FormatCase{"50% off", {}, "50% off"},
                      FormatCase{"%@ of %@", {"3", "5"}, "3 of 5"}, FormatCase{"%@ and %@", {"x"}, "x and "},
                      FormatCase{"%2$@ · %1$@", {"a", "b"}, "b · a"},
                      FormatCase{"%@ %1$@ %@", {"a", "b"}, "a a b"}, FormatCase{"%0$@", {"a"}, "%0$@"},
                      FormatCase{"%3$@", {"a"}, "%3$@"}, FormatCase{"%d items", {"3"}, "%d items"},
                      FormatCase{"done 100%", {}, "done 100%"}, FormatCase{"%", {"a"}, "%"},
                      FormatCase{"%001$@!", {"a"}, "a!"},
                      FormatCase{"%99999999999999999999999$@", {"a"}, "%99999999999999999999999$@"},
                      FormatCase{"%1$", {"a"}, "%1$"}, FormatCase{"%1@", {"a"}, "%1@"},
                      // After a "%" that is not a placeholder, what follows is ordinary text again.
                      FormatCase{"%1$%@", {"a"}, "%1$a"}, FormatCase{"%%@", {"a"}, "%@"},
                      FormatCase{"%%%@", {"a"}, "%a"},
                      // Arguments are inserted as they are, never scanned.
                      FormatCase{"%@ and %@", {"%@", "50%%"}, "%@ and 50%%"},
                      // A "%" or placeholder character carrying a combining mark is another character.
                      FormatCase{"%\u0301@", {"a"}, "%\u0301@"}, FormatCase{"%@\u0301", {"a"}, "%@\u0301"},
                      FormatCase{"%%\u0301", {}, "%%\u0301"}, FormatCase{"%1\u0301$@", {"a"}, "%1\u0301$@"},
                      FormatCase{"%1$@\u20DD x", {"a"}, "%1$@\u20DD x"}, FormatCase{"%@ é", {"ü"}, "ü é"}));

TEST(LocalizedTextTest, TextWithoutPercentIsReturnedWithoutCopy) {
    const QString text = QString::fromUtf8("Keep awake");
    // constData does not detach, so equal addresses show that the result shares the input's
    // buffer.
    EXPECT_EQ(LocalizedText::format(text, {QStringLiteral("unused")}).constData(), text.constData());
}

TEST(LocalizedTextTest, LiteralDoublesEveryPercent) {
    const LocalizedText text = LocalizedText::literal(QStringLiteral("Boost above 100% (50%%)"));
    // The "%%" already in the input becomes four signs, so that filling brings it back to two.
    EXPECT_EQ(text.templ, QStringLiteral("Boost above 100%% (50%%%%)"));
    EXPECT_TRUE(text.arguments.isEmpty());
}

class TextLookupTest : public ::testing::Test {
protected:
    void SetUp() override { StringCatalog::setSharedForTesting(&catalog_); }
    // The shared pointer refers to a fixture member, and TearDown runs before the members are
    // destroyed.
    void TearDown() override { StringCatalog::setSharedForTesting(nullptr); }

    StringCatalog catalog_{{
        {QStringLiteral("Tools"), QStringLiteral("Ferramentas")},
        {QStringLiteral("Active · %@ left"), QStringLiteral("Ativo · faltam %@")},
        {QStringLiteral("%@ of %@"), QStringLiteral("%2$@ para %1$@")},
        {QStringLiteral("Boost at %@%%"), QStringLiteral("Reforço em %@%%")},
        {QStringLiteral("menu.short"), QStringLiteral("Curto %@")},
    }};
};

TEST_F(TextLookupTest, TranslatesAndFills) {
    EXPECT_EQ(T("Tools"), QStringLiteral("Ferramentas"));
    EXPECT_EQ(T("Active · %@ left", QStringLiteral("5 min")), QStringLiteral("Ativo · faltam 5 min"));
    // The translation swaps the order: 3 is argument 1 and 5 is argument 2, so "%2$@ para %1$@"
    // starts with 5.
    EXPECT_EQ(T("%@ of %@", 3, 5), QStringLiteral("5 para 3"));
    EXPECT_EQ(T("Boost at %@%%", 150), QStringLiteral("Reforço em 150%"));
}

TEST_F(TextLookupTest, MissingTranslationShowsEnglish) {
    EXPECT_EQ(T("Boost above 100%"), QStringLiteral("Boost above 100%"));
    EXPECT_EQ(T("Sound"), QStringLiteral("Sound"));
    EXPECT_EQ(T("%@ left", QStringLiteral("2%")), QStringLiteral("2% left"));
}

TEST_F(TextLookupTest, ExplicitKeyWinsAndFallsBackToTheTemplate) {
    const LocalizedText text = LocalizedText::withTemplate(QStringLiteral("Short %@"), {QStringLiteral("x")});
    EXPECT_EQ(T(text, QStringLiteral("menu.short")), QStringLiteral("Curto x"));
    // With no entry for the key, the template itself is filled.
    EXPECT_EQ(T(text, QStringLiteral("menu.missing")), QStringLiteral("Short x"));
}

TEST_F(TextLookupTest, LiteralWithPercentLooksUpItsDoubledForm) {
    // The key has to hold "100%%", because the literal is doubled before the lookup; filling the
    // translation then reduces it to one sign.
    const StringCatalog withPercent(
        {{QStringLiteral("Boost above 100%%"), QStringLiteral("Acima de 100%%")}});
    StringCatalog::setSharedForTesting(&withPercent);
    EXPECT_EQ(T("Boost above 100%"), QStringLiteral("Acima de 100%"));
}

} // namespace
} // namespace kuvo
