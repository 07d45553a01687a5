/*
 * Checks how release notes text is split into sections, how items are cleaned of mark-up, and how
 * items become highlights with a title, a detail and a symbol. Most tests walk a table of inputs
 * and expected results. The link step is also compared with a simpler reference version on random
 * text and timed on very large input. Titles and area names depend on the current language, so the
 * fixture sets English before each test.
 */
#include "Support/Fuzz/LinkPassAsWritten.h"
#include "Support/ReleaseNotes.h"

#include "Support/Localization.h"
#include "Support/StringCatalog.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using Highlights = std::vector<ReleaseNotes::Highlight>;

// The literals hold dashes, accents and flags, so they have to be decoded as UTF-8.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Reduces the sections to their versions, in the order of the text, so that a grammar case fits on
// one row.
std::vector<QString> versions(const QString& text) {
    std::vector<QString> result;
    for (const ReleaseNotes& section : ReleaseNotes::all(text))
        result.push_back(section.version);
    return result;
}

struct ReleaseNotesTest : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
};

TEST_F(ReleaseNotesTest, SectionsFollowTheGrammar) {
    // A section without items is dropped: in the row with asterisk bullets 1.0 has just a
    // paragraph and "* star", neither of which is an item, so 0.9 alone remains. An item needs a
    // hyphen, a space and some text.
    const struct {
        const char* name;
        const char* text;
        std::vector<QString> versions;
    } cases[] = {
        {"empty", "", {}},
        {"no heading", "- a\n- b\n**Fixed**\n", {}},
        {"items only before the first heading", "- early\n## 1.0\nparagraph\n", {}},
        {"paragraphs and asterisk bullets only", "## 1.0\ntext\n* star\n### sub\n## 0.9\n- kept\n", {"0.9"}},
        {"one-sign title and CR LF", "# Title\r\n## 1.1\r\n- a\r\n\r\n## 1.0\r- b", {"1.1", "1.0"}},
        {"Unicode separators", "## 2.0\u2028- a\u2029## 1.0\u0085- b\x0b- c", {"2.0", "1.0"}},
        {"indented heading and item", "   ## 3.0\n\t  - indented", {"3.0"}},
        {"hyphen alone is no item", "## 1.0\n-\n- \n-x\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versions(q(c.text)), c.versions) << c.name;

    // Versions alone would not show whether the vertical tab ended an item; here it must separate
    // b from c.
    const auto sections = ReleaseNotes::all(q("## 2.0\u2028- a\u2029## 1.0\u0085- b\x0b- c"));
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1].items, (QStringList{"b", "c"}));
}

TEST_F(ReleaseNotesTest, HeadingsGiveVersionAndDate) {
    // The heading is cut at its first dash of any kind, and a long dash further on comes out as a
    // hyphen. So "1.0-beta — 2026-01-02" gives version "1.0" and date "beta - 2026-01-02".
    const struct {
        const char* heading;
        const char* version;
        std::optional<const char*> date;
    } cases[] = {
        {"## 0.6 — 2026-12-16", "0.6", "2026-12-16"},
        {"## 0.6 – 16 de diciembre", "0.6", "16 de diciembre"},
        {"## 0.6", "0.6", std::nullopt},
        {"## 0.6 —  ", "0.6", std::nullopt},
        {"## 1.0-beta — 2026-01-02", "1.0", "beta - 2026-01-02"},
        {"##  \t0.7\t", "0.7", std::nullopt},
    };
    for (const auto& c : cases) {
        // The added item keeps the section, which would otherwise be left out for having none.
        const auto sections = ReleaseNotes::all(q(c.heading) + q("\n- item"));
        ASSERT_EQ(sections.size(), 1u) << c.heading;
        EXPECT_EQ(sections[0].version, q(c.version)) << c.heading;
        EXPECT_EQ(sections[0].date, c.date ? std::optional(q(*c.date)) : std::nullopt) << c.heading;
    }
}

TEST_F(ReleaseNotesTest, NotesPickTheFirstExactVersion) {
    // The version is compared exactly, so neither another case, as in "1.0B", nor a prefix such as
    // "1" finds a section. When a version occurs twice, the first section wins.
    const QString text = q("## 1.0\n- first\n## 1.0\n- second\n## 1.0b\n- third\n");
    EXPECT_EQ(ReleaseNotes::notes(q("1.0"), text)->items, QStringList{"first"});
    EXPECT_EQ(ReleaseNotes::notes(q("1.0b"), text)->items, QStringList{"third"});
    EXPECT_FALSE(ReleaseNotes::notes(q("1.0B"), text));
    EXPECT_FALSE(ReleaseNotes::notes(q("1"), text));
}

TEST_F(ReleaseNotesTest, MarkersSplitNewsFromFixes) {
    const struct {
        const char* name;
        const char* body;
        // Index of the first item that is a fix; the items before it are news. It can equal the
        // number of items, as for a marker after the last one, and then there are no fixes.
        std::optional<int> fixedFrom;
        bool onlyFixes;
        QStringList items;
    } cases[] = {
        {"no marker", "- a\n- b", std::nullopt, false, {"a", "b"}},
        {"after one item", "- a\n**Fixed**\n- b", 1, false, {"a", "b"}},
        {"before the first item", "**FIXED in this version**\n- a\n- b", 0, true, {"a", "b"}},
        {"Spanish and Portuguese words", "- a\n**Corregido**\n- b", 1, false, {"a", "b"}},
        {"arreglado", "**Arreglado**\n- a", 0, true, {"a"}},
        {"marker without the words", "- a\n**Improved**\n- b", std::nullopt, false, {"a", "b"}},
        {"a later marker replaces", "**Fixed**\n- a\n**fixed again**\n- b", 1, false, {"a", "b"}},
        {"marker after the last item", "- a\n**Fixed**", 1, false, {"a"}},
    };
    // A later marker moves the border: in the row with two markers the first sets 0 and the second
    // sets 1, so item a counts as news again.
    for (const auto& c : cases) {
        const auto sections = ReleaseNotes::all(q("## 1.0\n") + q(c.body));
        ASSERT_EQ(sections.size(), 1u) << c.name;
        EXPECT_EQ(sections[0].fixedFrom, c.fixedFrom) << c.name;
        EXPECT_EQ(sections[0].isOnlyFixes(), c.onlyFixes) << c.name;
        EXPECT_EQ(sections[0].items, c.items) << c.name;
    }
    const auto onlyFixes = *ReleaseNotes::notes(q("1.0"), q("## 1.0\n**Fixed**\n- crash on start\n"));
    // Without fixes there is nothing to show for a section that has only fixes, so the result is
    // empty.
    EXPECT_TRUE(onlyFixes.highlights(false).empty());
    ASSERT_EQ(onlyFixes.highlights(true).size(), 1u);
    EXPECT_EQ(onlyFixes.highlights(true)[0].detail, q("crash on start"));
}

TEST_F(ReleaseNotesTest, CleaningRemovesMarkUpAndReducesLinks) {
    // A link's text starts at the earliest open bracket and its target ends at the first closing
    // parenthesis. In "[a](b[c](d)e)" the target is therefore "b[c](d", and "ae)" remains. The
    // search then repeats on the result, which is how "[[[x](a)](b)](c) end" shrinks step by step
    // to "x end".
    const struct {
        const char* item;
        const char* cleaned;
    } cases[] = {
        {"**Bold** and `code`", "Bold and code"},
        {"see [the site](https://x.y) and [docs](d)", "see the site and docs"},
        {"a [word] then [link](u)", "a [word] then [link](u)"},
        {"[a[b](c)", "a[b"},
        {"[a](b[c](d)e)", "ae)"},
        {"[x](y", "[x](y"},
        {"[x] (y)", "[x] (y)"},
        {"*single* and _under_", "*single* and _under_"},
        {"  \tpadded\t ", "padded"},
        {"[[[x](a)](b)](c) end", "x end"},
        {"[]()", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReleaseNotes::clean(q(c.item)), q(c.cleaned)) << c.item;
}

TEST_F(ReleaseNotesTest, TheOneSweepLinkPassAgreesWithTheRepeatedSearch) {
    // The fixed seed gives the same texts on each run, so a failing one can be repeated.
    QRandomGenerator random(34);
    // Few characters make brackets meet often. There are no asterisks, backticks or blanks among
    // them, so the link step is what the comparison tests.
    const QString alphabet = q("[]()ab");
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // The upper bound is excluded, so lengths run from 1 to 23.
        const int length = random.bounded(1, 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(alphabet.size())];
        ASSERT_EQ(ReleaseNotes::clean(text), reduceLinksAsWritten(text).trimmed()) << text.toStdString();
    }
}

TEST_F(ReleaseNotesTest, DeepNestingAndLongLinesStayFast) {
    // Quadratic work here would take minutes; the whole test runs in well under a second.
    const int depth = 200'000;
    // Each reduced link completes the next one around it, so a search that restarted from the
    // front would go over the text once per level.
    QString nested = QString(depth, u'[') + q("x");
    for (int i = 0; i < depth; ++i)
        nested += q("](u)");
    EXPECT_EQ(ReleaseNotes::clean(nested), q("x"));
    QString links;
    for (int i = 0; i < depth; ++i)
        links += q("[a](b)");
    EXPECT_EQ(ReleaseNotes::clean(links), QString(depth, u'a'));
    // None of these brackets is ever closed. Looking ahead to the end of the line from each one
    // would be quadratic, and the line must come back whole.
    const auto sections = ReleaseNotes::all(q("## 1.0\n- ") + QString(4'000'000, u'['));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].items[0].size(), 4'000'000);
}

TEST_F(ReleaseNotesTest, HighlightTitlesComeFromAShortTextBeforeTheColon) {
    // A title may have up to 42 characters. One more, and the whole item becomes the detail under
    // the title "New".
    const QString title42(42, u'a');
    const QString title43(43, u'a');
    const struct {
        QString item;
        ReleaseNotes::Highlight expected;
    } cases[] = {
        {q("Mixer: each app gets its own volume"),
         {q("Mixer"), q("Each app gets its own volume"), q("slider.horizontal.3")}},
        {q(": leading colon"), {q("New"), q(": leading colon"), q("sparkles")}},
        {title42 + q(": rest"), {title42, q("Rest"), q("sparkles")}},
        {title43 + q(": rest"), {q("New"), title43 + q(": rest"), q("sparkles")}},
        {q("Empty rest:"), {q("New"), q("Empty rest:"), q("sparkles")}},
        {q("Two: colons: here"), {q("Two"), q("Colons: here"), q("sparkles")}},
        {q("No colon here"), {q("New"), q("No colon here"), q("sparkles")}},
        // Counted in user-perceived characters: 42 flags are 84 code points.
        {QString(q("🇧🇷")).repeated(42) + q(": ok"), {QString(q("🇧🇷")).repeated(42), q("Ok"), q("sparkles")}},
        {q("Título: ébano"), {q("Título"), q("Ébano"), q("sparkles")}},
    };
    for (const auto& c : cases) {
        // The last field is empty, so no fixes are marked and the item counts as news.
        ReleaseNotes notes{q("1.0"), std::nullopt, {c.item}, std::nullopt};
        const Highlights highlights = notes.highlights(false);
        ASSERT_EQ(highlights.size(), 1u) << c.item.toStdString();
        EXPECT_EQ(highlights[0], c.expected) << c.item.toStdString();
        // The id is the title followed directly by the detail.
        EXPECT_EQ(highlights[0].id(), c.expected.title + c.expected.detail);
    }
}

TEST_F(ReleaseNotesTest, OneHighlightPerAreaUpToEightWithFixesAppended) {
    // Three clipboard items (the clipboard, "paste", a "link"): only the first is kept.
    ReleaseNotes clipboard{
        q("1.0"), std::nullopt, {q("clipboard history"), q("paste as text"), q("link cleaning")}, {}};
    // The other two items fall into an area that is already taken, so they are left out even
    // though there is room for them.
    ASSERT_EQ(clipboard.highlights(false).size(), 1u);
    EXPECT_EQ(clipboard.highlights(false)[0].detail, q("clipboard history"));

    const QStringList tenAreas{q("notch tabs"),        q("sound page"),        q("window snapping"),
                               q("menu bar icon"),     q("performance graph"), q("screenshot tool"),
                               q("clipboard history"), q("cache cleaner"),     q("brightness keys"),
                               q("temperature alerts")};
    // The first ten items are news and the two from index 10 on are fixes.
    ReleaseNotes ten{q("1.0"), std::nullopt, tenAreas + QStringList{q("crash fix"), q("leak fix")}, 10};
    const Highlights news = ten.highlights(false);
    // Ten different areas are cut to eight, so the items on brightness keys and temperature alerts
    // are missing and the cleaner comes last.
    ASSERT_EQ(news.size(), 8u);
    EXPECT_EQ(news[0].title, q("Notch"));
    EXPECT_EQ(news[7].title, q("Cleaner"));

    ReleaseNotes some{q("1.0"),
                      std::nullopt,
                      {q("notch tabs"), q("sound page"), q("window snapping"), q("crash fix"), q("leak fix")},
                      3};
    // Three news items and two fixes give five, with the fixes at the end.
    const Highlights withFixes = some.highlights(true);
    ASSERT_EQ(withFixes.size(), 5u);
    EXPECT_EQ(withFixes[3].detail, q("crash fix"));
    EXPECT_EQ(withFixes[4].detail, q("leak fix")) << "fixes are not filtered by area";
    EXPECT_EQ(ten.highlights(true).size(), 8u) << "fixes count towards the eight";
}

TEST_F(ReleaseNotesTest, AreasAndSymbolsFollowTheirKeywordOrder) {
    // The first keyword in the list wins, not the first in the text: "Calendar and language
    // settings" gets the globe because language is tried before settings. Area and symbol use
    // separate lists, so "Battery level" has a battery symbol but the area "New". Case is ignored,
    // as "BRIGHTNESS" shows.
    const struct {
        const char* item;
        const char* area;
        const char* symbol;
    } cases[] = {
        {"Notch sound", "Notch", "sparkles.rectangle.stack"},
        {"Volumen con boost", "Sound", "speaker.wave.2.fill"},
        {"Boost only", "Sound", "speaker.wave.3.fill"},
        {"Ventanas en mosaico", "Windows", "rectangle.split.2x1"},
        {"Janela nova", "Windows", "sparkles"},
        {"Battery alerts arrive", "Alerts", "bell.badge"},
        {"Battery level", "New", "battery.75percent"},
        {"Capturas de pantalla", "Screenshots", "camera.viewfinder"},
        {"Downloads of .dmg", "Downloads", "arrow.down.circle"},
        {"Equalizer output", "Sound", "slider.vertical.3"},
        {"Command bar", "New", "command"},
        {"Brilho", "New", "sun.min.fill"},
        {"BRIGHTNESS", "Tools", "sun.min.fill"},
        {"Calendar and language settings", "New", "globe"},
        {"Calendar settings", "New", "gearshape.fill"},
        {"Nothing known", "New", "sparkles"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReleaseNotes::area(q(c.item)), q(c.area)) << c.item;
        EXPECT_EQ(ReleaseNotes::symbol(q(c.item)), q(c.symbol)) << c.item;
    }
    // A symbol the set cannot draw is passed over, and the walk goes on.
    const auto noVolume = [](const QString& name) { return name != q("speaker.wave.2.fill"); };
    EXPECT_EQ(ReleaseNotes::symbol(q("Volumen con boost"), noVolume), q("speaker.wave.3.fill"));
    // No other keyword matches here, so the walk ends at the general symbol.
    EXPECT_EQ(ReleaseNotes::symbol(q("Volumen"), noVolume), q("sparkles"));
}

TEST_F(ReleaseNotesTest, AreaNamesAreTranslatedButNotchIsNot) {
    // Loads the Spanish catalog from its default place, so the expected words below must match its
    // entries.
    const StringCatalog spanish = StringCatalog::load(StringCatalog::defaultURL, AppLanguage::spanish);
    StringCatalog::setSharedForTesting(&spanish);
    EXPECT_EQ(ReleaseNotes::area(q("notch")), q("Notch"));
    EXPECT_EQ(ReleaseNotes::area(q("sound")), q("Sonido"));
    EXPECT_EQ(ReleaseNotes::area(q("nada")), q("Novedad"));
    // The catalog is a local, so the shared pointer to it has to be cleared before the test
    // returns.
    StringCatalog::setSharedForTesting(nullptr);
}

} // namespace
} // namespace kuvo
