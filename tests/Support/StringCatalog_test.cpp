#include "Fakes/SettingsPictures.h"
#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoLanguage.h"
#include "Support/CountText.h"
#include "Support/LocalizedText.h"
#include "Support/StringCatalog.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace kuvo {
namespace {

QByteArray catalogue(const char* strings) {
    return QByteArray(R"({"sourceLanguage":"en","version":"1.0","strings":)") + strings + "}";
}

TEST(StringCatalogTest, UnreadableCataloguesGiveAnEmptyTable) {
    const QByteArray cases[] = {
        "",
        "{not json",
        R"(["strings"])",
        R"("text")",
        R"({"sourceLanguage":"en"})",
        R"({"strings":[]})",
        R"({"strings":"Tools"})",
    };
    for (const QByteArray& data : cases)
        EXPECT_TRUE(StringCatalog::table(data, QStringLiteral("pt-BR")).isEmpty()) << data.constData();
}

TEST(StringCatalogTest, TakesPlainStringUnitsOfTheLanguageInAnyState) {
    const QByteArray data = catalogue(R"({
        "Tools": {"localizations": {
            "pt-BR": {"stringUnit": {"state": "needs_review", "value": "Ferramentas"}},
            "es": {"stringUnit": {"state": "translated", "value": "Herramientas"}}}},
        "Sound": {"localizations": {"pt-BR": {"stringUnit": {"state": "new", "value": "Som"}}}},
        "No state": {"localizations": {"pt-BR": {"stringUnit": {"value": "Sem estado"}}}},
        "%@ items": {"localizations": {"pt-BR": {"variations": {"plural": {
            "one": {"stringUnit": {"state": "translated", "value": "%@ item"}},
            "other": {"stringUnit": {"state": "translated", "value": "%@ itens"}}}}}}},
        "On device": {"localizations": {"pt-BR": {"variations": {"device": {
            "mac": {"stringUnit": {"state": "translated", "value": "No Mac"}}}}}}},
        "Number value": {"localizations": {"pt-BR": {"stringUnit": {"state": "translated", "value": 3}}}},
        "Unit is text": {"localizations": {"pt-BR": {"stringUnit": "Texto"}}},
        "Localizations list": {"localizations": [{"pt-BR": "x"}]},
        "Only English": {"extractionState": "manual"},
        "Entry is text": "Texto",
        "Empty value": {"localizations": {"pt-BR": {"stringUnit": {"state": "translated", "value": ""}}}}
    })");

    const StringCatalog::Table portuguese = StringCatalog::table(data, QStringLiteral("pt-BR"));
    EXPECT_EQ(
        portuguese,
        (StringCatalog::Table{
            {"Tools", "Ferramentas"}, {"Sound", "Som"}, {"No state", "Sem estado"}, {"Empty value", ""}}));
    EXPECT_EQ(StringCatalog::table(data, QStringLiteral("es")),
              (StringCatalog::Table{{"Tools", "Herramientas"}}));
    EXPECT_TRUE(StringCatalog::table(data, QStringLiteral("en")).isEmpty());
}

TEST(StringCatalogTest, TakesPluralFormsOfTheLanguage) {
    const QByteArray data = catalogue(R"({
        "%@ items": {"localizations": {
            "en": {"variations": {"plural": {
                "one": {"stringUnit": {"state": "translated", "value": "%@ item"}},
                "other": {"stringUnit": {"state": "translated", "value": "%@ items"}}}}},
            "pt-BR": {"variations": {"plural": {
                "other": {"stringUnit": {"state": "translated", "value": "%@ itens"}}}}},
            "es": {"variations": {"plural": {
                "one": {"stringUnit": {"state": "translated", "value": "%@ elemento"}}}}}}},
        "Tools": {"localizations": {"pt-BR": {"stringUnit": {"state": "translated", "value": "Ferramentas"}}}}
    })");
    using Forms = StringCatalog::PluralForms;
    EXPECT_EQ(StringCatalog::plurals(data, QStringLiteral("en")),
              (StringCatalog::Plurals{{"%@ items", Forms{"%@ item", "%@ items"}}}));
    // Without a form for one, the other serves; without one for any other count, the entry is not plural.
    EXPECT_EQ(StringCatalog::plurals(data, QStringLiteral("pt-BR")),
              (StringCatalog::Plurals{{"%@ items", Forms{"%@ itens", "%@ itens"}}}));
    EXPECT_TRUE(StringCatalog::plurals(data, QStringLiteral("es")).isEmpty());
    EXPECT_TRUE(StringCatalog::table(data, QStringLiteral("en")).isEmpty());
}

TEST(StringCatalogTest, CountsPickTheirForm) {
    const StringCatalog catalog(
        {{"Tools", "Ferramentas"}, {"%@ cycles", "%@ ciclos"}},
        {{"%@ items in the history", {"%@ item no histórico", "%@ itens no histórico"}},
         {"“%@”: %@ windows placed", {"“%@”: %@ janela posicionada", "“%@”: %@ janelas posicionadas"}}});
    StringCatalog::setSharedForTesting(&catalog);
    EXPECT_EQ(Tn(1, "%@ items in the history", 1), QStringLiteral("1 item no histórico"));
    EXPECT_EQ(Tn(0, "%@ items in the history", 0), QStringLiteral("0 itens no histórico"));
    EXPECT_EQ(Tn(21, "%@ items in the history", 21), QStringLiteral("21 itens no histórico"));
    // The count need not be the first value.
    EXPECT_EQ(Tn(1, "“%@”: %@ windows placed", "Work", 1), QStringLiteral("“Work”: 1 janela posicionada"));
    // A key without plural forms reads as a plain text, and an unknown one as its English template.
    EXPECT_EQ(Tn(1, "%@ cycles", 1), QStringLiteral("1 ciclos"));
    EXPECT_EQ(Tn(1, "%@ mice", 1), QStringLiteral("1 mice"));
    StringCatalog::setSharedForTesting(nullptr);
}

TEST(StringCatalogTest, CatalogueLanguageColumns) {
    EXPECT_EQ(StringCatalog::catalogueLanguage(AppLanguage::portuguese), QStringLiteral("pt-BR"));
    EXPECT_EQ(StringCatalog::catalogueLanguage(AppLanguage::spanish), QStringLiteral("es"));
    EXPECT_EQ(StringCatalog::catalogueLanguage(AppLanguage::english), QStringLiteral("en"));
}

TEST(StringCatalogTest, MissingFileGivesAnEmptyCatalogue) {
    EXPECT_TRUE(StringCatalog::load(QStringLiteral(KUVO_FIXTURES "/no-such-catalogue.xcstrings"),
                                    AppLanguage::portuguese)
                    .table()
                    .isEmpty());
}

// The shipped catalogue: it parses, every module name and blurb has both translations, and no
// translation changes the placeholders of its key.
class ShippedCatalogueTest : public ::testing::Test {
protected:
    static QByteArray bytes() {
        QFile file(StringCatalog::defaultURL);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "resource missing";
        return file.readAll();
    }
};

TEST_F(ShippedCatalogueTest, ModuleNamesAndBlurbsAreTranslated) {
    const QStringList english{
        "Keep awake",
        "Super+Tab by windows",
        "Dynamic notch",
        "Window shortcuts",
        "Clipboard history",
        "Tools",
        "Sound",
        "Command bar",
        "Keeps your computer awake. Indefinitely or with a timer.",
        "Press Super+Tab and see every window, not just apps. Type to search.",
        "Music, tray, volume and brightness, system notices and AI agents in the notch.",
        "Places windows in halves, quarters, thirds or full screen with Ctrl+Alt and a key, or by dragging "
        "them to the edges.",
        "Saves what you copy (text, images and files) and pastes it whenever you want with Super+Shift+V.",
        "Screenshots (scrolling ones too), copy text from the screen, mute the microphone, lock the keyboard "
        "to "
        "clean it and hide desktop icons.",
        "A different volume for every app, instant switching of speakers or microphone, balance and mute per "
        "device, and a shortcut to cycle the output.",
        "Alt+Space and type: any Kuvo Control feature and any app, without remembering shortcuts.",
    };
    const QByteArray data = bytes();
    for (const QString& language : {QStringLiteral("pt-BR"), QStringLiteral("es")}) {
        const StringCatalog::Table table = StringCatalog::table(data, language);
        for (const QString& text : english) {
            const QString key = LocalizedText::literal(text).templ;
            EXPECT_FALSE(table.value(key).trimmed().isEmpty())
                << language.toStdString() << ": " << key.toStdString();
        }
    }
    EXPECT_EQ(StringCatalog::load(StringCatalog::defaultURL, AppLanguage::spanish).table().value("Tools"),
              QStringLiteral("Herramientas"));
}

TEST_F(ShippedCatalogueTest, SortedAndPlaceholdersKept) {
    const QByteArray data = bytes();
    const auto root = nlohmann::ordered_json::parse(data.begin(), data.end(), nullptr, false);
    ASSERT_TRUE(root.is_object());
    ASSERT_TRUE(root.contains("strings") && root["strings"].is_object());

    // How many literal "%" and how many filled values a text holds; a translation may reorder values
    // ("%2$@ … %1$@") but must keep both counts.
    const QRegularExpression placeholder(QStringLiteral("%(%|@|[0-9]+\\$@)"));
    const auto counts = [&](const QString& text) {
        std::pair<int, int> found{0, 0};
        for (const auto& match : placeholder.globalMatch(text))
            ++(match.captured() == QStringLiteral("%%") ? found.first : found.second);
        return found;
    };
    const QString languages[] = {QStringLiteral("pt-BR"), QStringLiteral("es")};
    const StringCatalog::Plurals english = StringCatalog::plurals(data, QStringLiteral("en"));

    const std::pair<StringCatalog::Table, StringCatalog::Plurals> columns[] = {
        {StringCatalog::table(data, languages[0]), StringCatalog::plurals(data, languages[0])},
        {StringCatalog::table(data, languages[1]), StringCatalog::plurals(data, languages[1])}};

    std::string previous;
    for (const auto& [key, entry] : root["strings"].items()) {
        EXPECT_LT(previous, key) << "keys must be in order: " << key;
        previous = key;
        const QString text = QString::fromStdString(key);
        for (std::size_t column = 0; column < 2; ++column) {
            const QString& language = languages[column];
            const auto& [table, plurals] = columns[column];
            if (english.contains(text)) {
                // A count text has both forms in every language, English too.
                ASSERT_TRUE(plurals.contains(text))
                    << language.toStdString() << " plural missing for " << key;
                for (const QString& form : {plurals[text].one, plurals[text].other, english[text].one})
                    EXPECT_EQ(counts(form), counts(text)) << key;
                continue;
            }
            ASSERT_TRUE(table.contains(text)) << language.toStdString() << " translation missing for " << key;
            EXPECT_EQ(counts(table.value(text)), counts(text)) << key;
        }
    }
}

// Every text that a count of one fills reads in the singular, in the three languages: where a value stands
// before a word that reads as a plural ("%@ itens"), the text must be a count text whose form for one says
// it otherwise. A text about several things only is still asked for its form for one, since a count is
// rarely bound never to be 1.
class CountOfOne {
public:
    // The texts a count of one can fill: each plain text, and the form for one of each count text.
    static QStringList texts(const QByteArray& data, const QString& language) {
        QStringList all;
        const StringCatalog::Plurals plurals = StringCatalog::plurals(data, language);
        for (const StringCatalog::PluralForms& forms : plurals)
            all << forms.one;
        if (language == QLatin1String("en")) {
            const auto root = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
            for (const auto& [key, entry] : root["strings"].items())
                if (!plurals.contains(QString::fromStdString(key))) all << QString::fromStdString(key);
        } else {
            all << StringCatalog::table(data, language).values();
        }
        return all;
    }

    // The text as a count of one puts it where it reads as several, or none. The noun may follow the value
    // at once ("%@ itens") or after a word that describes it ("%@ open windows").
    static std::optional<QString> pluralAfterOne(const QString& text) {
        // Words that follow a value without counting it: verbs after a key's name, a size freed.
        static const QStringList notCounts{"undoes", "dims", "brightens", "starts", "was", "liberados"};
        static const QRegularExpression words(QStringLiteral("%(?:[0-9]+\\$)?@ (\\p{L}+)(?: (\\p{L}+))?"),
                                              QRegularExpression::UseUnicodePropertiesOption);
        const auto plural = [](const QString& word) {
            return word.size() >= 3 && word.endsWith(u's') && !notCounts.contains(word);
        };
        for (const auto& match : words.globalMatch(text)) {
            const QString first = match.captured(1), second = match.captured(2);
            const bool describes = !plural(first) && first == first.toLower() && !notCounts.contains(first);
            const int noun = plural(first) ? 1 : describes && plural(second) ? 2 : 0;
            if (noun == 0) continue;
            const QString counted =
                text.mid(match.capturedStart(1), match.capturedEnd(noun) - match.capturedStart(1));
            return QString(text).replace(match.capturedStart(),
                                         match.capturedEnd(noun) - match.capturedStart(),
                                         QStringLiteral("1 ") + counted);
        }
        return std::nullopt;
    }
};

TEST_F(ShippedCatalogueTest, ACountOfOneReadsInTheSingular) {
    // The check itself: what it must catch, and what it must leave alone.
    EXPECT_EQ(CountOfOne::pluralAfterOne(QStringLiteral("%@ itens no histórico")),
              QStringLiteral("1 itens no histórico"));
    EXPECT_TRUE(CountOfOne::pluralAfterOne(QStringLiteral("hace %@ días")));
    EXPECT_TRUE(CountOfOne::pluralAfterOne(QStringLiteral("“%@”: %2$@ windows placed")));
    EXPECT_TRUE(CountOfOne::pluralAfterOne(QStringLiteral("%@ pomodoros")));
    EXPECT_EQ(CountOfOne::pluralAfterOne(QStringLiteral("%@ of %@ rated cycles")),
              QStringLiteral("%@ of 1 rated cycles"));
    EXPECT_EQ(CountOfOne::pluralAfterOne(QStringLiteral("%@ open windows")),
              QStringLiteral("1 open windows"));
    for (const char* text :
         {"%@ item no histórico", "%@ GB free of %@", "%@ s ago", "%@ dims and %@ brightens", "%@ min",
          "%@ is available", "%@ de %@ ciclo previsto", "Keeps your computer awake."})
        EXPECT_FALSE(CountOfOne::pluralAfterOne(QString::fromUtf8(text))) << text;

    const QByteArray data = bytes();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("pt-BR")})
        for (const QString& text : CountOfOne::texts(data, language))
            if (const auto shown = CountOfOne::pluralAfterOne(text))
                ADD_FAILURE() << language.toStdString() << " reads “" << shown->toStdString()
                              << "” for a count of one";
}

// On Linux no text names the other platform or shows its key signs: every key of the catalogue, each of
// its translations, and the kit's own table in its three languages.
TEST_F(ShippedCatalogueTest, NoTextSpeaksOfTheOtherPlatform) {
    const QByteArray data = bytes();
    const StringCatalog::Table tables[] = {StringCatalog::table(data, QStringLiteral("pt-BR")),
                                           StringCatalog::table(data, QStringLiteral("es"))};
    for (const StringCatalog::Table& table : tables)
        for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry) {
            EXPECT_FALSE(SettingsPictures::speaksOfTheOtherPlatform(entry.key()))
                << entry.key().toStdString();
            EXPECT_FALSE(SettingsPictures::speaksOfTheOtherPlatform(entry.value()))
                << entry.value().toStdString();
        }
    for (const KuvoKitText key : KuvoKitTexts::allCases())
        for (const KuvoLanguage language : KuvoLanguages::allCases)
            EXPECT_FALSE(SettingsPictures::speaksOfTheOtherPlatform(KuvoKitTexts::text(key, language)))
                << KuvoKitTexts::text(key, language).toStdString();
    // The check itself: what it must catch, and what it must leave alone.
    for (const char* text : {"Keeps your Mac awake.", "macOS will ask", "⌘Tab", "⌥Space", "⌃⌥ + keys", "⇧⌘V"})
        EXPECT_TRUE(SettingsPictures::speaksOfTheOtherPlatform(QString::fromUtf8(text))) << text;
    for (const char* text : {"Super+Shift+V", "Machine", "Ctrl+Alt+←", "Keeps your computer awake."})
        EXPECT_FALSE(SettingsPictures::speaksOfTheOtherPlatform(QString::fromUtf8(text))) << text;
}

// A key reads one way in every text, as the shortcut boxes show it: a key a language names otherwise
// ("Space (key)": "Espacio") never shows there under its English name, and a shortcut's modifiers keep the
// names the boxes give them (no "Mayús+Alt" beside "Super+Shift+V").
class KeyNames {
public:
    // The keys `table`'s language names otherwise: English name to its own.
    static QHash<QString, QString> renamed(const StringCatalog::Table& table) {
        const QString suffix = QStringLiteral(" (key)");
        QHash<QString, QString> names;
        for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry)
            if (entry.key().endsWith(suffix) && entry.value() != entry.key().chopped(suffix.size()))
                names.insert(entry.key().chopped(suffix.size()), entry.value());
        return names;
    }

    // The first key name of `text` that a shortcut box would show otherwise, or none.
    static std::optional<QString> stray(const QString& text, const QHash<QString, QString>& renamed) {
        static const QRegularExpression modifier(QStringLiteral("(\\p{L}+) ?\\+"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
        static const QStringList modifiers{"Super", "Ctrl", "Alt", "Shift"};
        for (const auto& match : modifier.globalMatch(text))
            if (!modifiers.contains(match.captured(1))) return match.captured(1);
        for (auto name = renamed.constBegin(); name != renamed.constEnd(); ++name) {
            const QRegularExpression word(QStringLiteral("(?<!\\p{L})") +
                                              QRegularExpression::escape(name.key()) +
                                              QStringLiteral("(?!\\p{L})"),
                                          QRegularExpression::UseUnicodePropertiesOption);
            if (word.match(text).hasMatch()) return name.key();
        }
        return std::nullopt;
    }
};

TEST_F(ShippedCatalogueTest, KeysAreNamedAsTheShortcutBoxesNameThem) {
    // The check itself: what it must catch, and what it must leave alone.
    const QHash<QString, QString> spanish{{"Space", "Espacio"}, {"Return", "Intro"}};
    for (const char* text : {"Mayús+Alt da pasos finos", "Alt+Space y escribe", "pulsa Return"})
        EXPECT_TRUE(KeyNames::stray(QString::fromUtf8(text), spanish)) << text;
    for (const char* text :
         {"Ctrl+Alt + número", "Super + flechas", "Alt+Espacio", "Esc cancela", "Spacebar"})
        EXPECT_FALSE(KeyNames::stray(QString::fromUtf8(text), spanish)) << text;

    const QByteArray data = bytes();
    for (const QString& language : {QStringLiteral("es"), QStringLiteral("pt-BR")}) {
        const StringCatalog::Table table = StringCatalog::table(data, language);
        const QHash<QString, QString> renamed = KeyNames::renamed(table);
        ASSERT_TRUE(renamed.contains(QStringLiteral("Space"))) << language.toStdString();
        QStringList texts = table.values();
        for (const StringCatalog::PluralForms& forms : StringCatalog::plurals(data, language))
            texts << forms.one << forms.other;
        for (const QString& text : texts)
            if (const auto name = KeyNames::stray(text, renamed))
                ADD_FAILURE() << language.toStdString() << " names “" << name->toStdString()
                              << "” otherwise than a shortcut box: " << text.toStdString();
    }
}

} // namespace
} // namespace kuvo
