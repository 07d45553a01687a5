#include "Fakes/SettingsPictures.h"
#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoLanguage.h"
#include "Support/LocalizedText.h"
#include "Support/StringCatalog.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
    const StringCatalog::Table tables[] = {StringCatalog::table(data, QStringLiteral("pt-BR")),
                                           StringCatalog::table(data, QStringLiteral("es"))};

    std::string previous;
    for (const auto& [key, entry] : root["strings"].items()) {
        EXPECT_LT(previous, key) << "keys must be in order: " << key;
        previous = key;
        const QString english = QString::fromStdString(key);
        for (const StringCatalog::Table& table : tables) {
            ASSERT_TRUE(table.contains(english)) << "translation missing for " << key;
            EXPECT_EQ(counts(table.value(english)), counts(english)) << key;
        }
    }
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

} // namespace
} // namespace kuvo
