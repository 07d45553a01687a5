// The matcher's scores and ranking against the reference values.

#include "Features/CommandBar/CommandMatcher.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using CommandMatcher::normalize;
using CommandMatcher::score;

TEST(CommandMatcherTest, ScoresTheReferenceCases) {
    struct Case {
        const char* text;
        const char* query;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"Copy text", "cot", 39},
        {"Copy text", "copy", 86},
        {"Copy text", "ext", 50},
        {"Mute the microphone", "mic", 66},
        {"Mute the microphone", "slmi", std::nullopt},
        {"Copy text", "copy texts", std::nullopt}, // more than the text can supply in order
        {"Copy text", "!!", 0},
        {"Copy text", "", 0},
        // The first run of "ab" sits inside a word: 25, not the 40 of the later word start.
        {"xab ab", "ab", -1 + 6 + 25 + 20 - 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(score(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.expected)
            << c.text << " / " << c.query;
}

TEST(CommandMatcherTest, FoldsCaseAccentsAndPunctuation) {
    EXPECT_EQ(normalize(QStringLiteral("  Écran—Éteint!\t(2) ")), QStringLiteral("ecran eteint 2"));
    EXPECT_EQ(normalize(QStringLiteral("Straße")), QStringLiteral("strasse"));
    EXPECT_EQ(normalize(QStringLiteral("¡¿!!")), QString());
    for (const char* query : {"ÉCRAN", "écran", "ecran", "Ecran"})
        EXPECT_EQ(score(QStringLiteral("Capturar écran"), QString::fromUtf8(query)), -3 + 8 + 6 * 4 + 40 + 13)
            << query;
    // A decomposed accent folds like a composed one.
    EXPECT_EQ(normalize(QStringLiteral("E\u0301cran")), QStringLiteral("ecran"));
    // Characters are user-perceived ones: "कि" is one character of two code points, so its first code
    // point alone is no match.
    EXPECT_EQ(score(QStringLiteral("कि"), QStringLiteral("कि")), 12 + 40 + 20);
    EXPECT_EQ(score(QStringLiteral("कि"), QStringLiteral("क")), std::nullopt);
}

TEST(CommandMatcherTest, LengthBonusEndsAtForty) {
    const auto text = [](int length) { return QStringLiteral("a") + QString(length - 1, QLatin1Char('b')); };
    // "a" at position 0 (+12), contiguous at the start (+40), then the length bonus.
    EXPECT_EQ(score(text(39), "a"), 52 + 1);
    EXPECT_EQ(score(text(40), "a"), 52);
    EXPECT_EQ(score(text(41), "a"), 52);
    EXPECT_EQ(score(text(42), "a"), 52);
    EXPECT_EQ(score(text(200), "a"), 52);
}

struct Item {
    QString name;
    int bonus = 0;
};

std::vector<QString> ranked(const std::vector<Item>& items, const QString& query, int limit = 12) {
    std::vector<QString> names;
    for (const Item& item : CommandMatcher::rank<Item>(
             items, query, limit, [](const Item& i) { return i.bonus; },
             [](const Item& i) { return i.name; }))
        names.push_back(item.name);
    return names;
}

TEST(CommandMatcherTest, RanksWithBonusCutOffTieBreakAndLimit) {
    // Only punctuation: everything scores 0; own commands (bonus 6) keep, the cut-off 12/5 = 2 drops apps.
    const std::vector<Item> mixed{{"zeta", 6}, {"Alpha", 6}, {"app one", 0}, {"beta", 6}};
    EXPECT_EQ(ranked(mixed, "!!"), (std::vector<QString>{"Alpha", "beta", "zeta"}));

    // Equal scores come in the alphabet's order, case ignored, not in list order.
    EXPECT_EQ(ranked({{"Bx", 0}, {"ax", 0}, {"Cx", 0}}, "x"), (std::vector<QString>{"ax", "Bx", "Cx"}));

    // "x" scores 72 in "x": a best of 70 keeps 28 and drops 27.
    EXPECT_EQ(ranked({{"x", -2}, {"x.", -44}, {"x!", -45}}, "x"), (std::vector<QString>{"x", "x."}));

    // Nothing positive: everything kept, ordered by score then text.
    EXPECT_EQ(ranked({{"b", -50}, {"a", -50}, {"c", -60}}, "x y"), std::vector<QString>{});
    EXPECT_EQ(ranked({{"b x", -70}, {"a x", -70}, {"c x", -80}}, "x"),
              (std::vector<QString>{"a x", "b x", "c x"}));

    std::vector<Item> many;
    for (int i = 0; i < 30; ++i)
        many.push_back({QStringLiteral("item %1").arg(i, 2, 10, QLatin1Char('0')), 0});
    EXPECT_EQ(ranked(many, "item").size(), 12u);
    EXPECT_EQ(ranked(many, "item", 3), (std::vector<QString>{"item 00", "item 01", "item 02"}));
}

} // namespace
} // namespace kuvo
