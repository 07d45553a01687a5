// Every settings page drawn as the snapshot renderer draws it, in every interface language and both looks,
// written under <build>/pictures/settings/<language>/ for review, each checked for texts cut short, lying
// over one another, hard to read or speaking of the other platform.

#include "App/FeatureManager.h"
#include "App/Snapshots.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/InterfaceLanguage.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Support/Localization.h"
#include "Support/StringCatalog.h"
#include "Support/Text.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace kuvo {
namespace {

struct Language {
    AppLanguage language;
    const char* folder;
};

class SettingsPagePictures : public ::testing::TestWithParam<Language> {
protected:
    InterfaceLanguage language{GetParam().language};
    TestPlatform test;
    FeatureManager manager{test.context};
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
};

// Texts that read the same in every language: the mascot's name, durations in units every language writes
// alike, and a word the three share. Any other text of the catalogue that a translated page shows in
// English is untranslated, or was looked up in another form than it is stored.
const QStringList sameInEveryLanguage{"Pilwick", "15 min", "30 min", "1 h", "2 h", "4 h", "8 h", "Normal"};

// Words one language writes as English does.
bool sameInThatLanguage(AppLanguage language, const QString& text) {
    return (language == AppLanguage::portuguese && text == QLatin1String("Volume")) ||
           (language == AppLanguage::spanish && text == QLatin1String("General"));
}

// Every text a page shows comes in the page's language: none is missing from the catalogue, and none shows
// in English unless it reads the same in every language.
TEST_P(SettingsPagePictures, EveryPageInBothLooks) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/settings/") + GetParam().folder;
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList missed;
    setMissedTextsForTesting(&missed);
    QStringList english;
    const StringCatalog::Table& table = language.catalog().table();
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry) {
        const QString shown = LocalizedText::format(entry.key(), {});
        if (!sameInEveryLanguage.contains(entry.key()) &&
            !sameInThatLanguage(GetParam().language, entry.key()) && shown.contains(letter))
            english << shown;
    }
    for (const SettingsPage page : SettingsPages::allCases)
        for (const bool dark : {false, true}) {
            const Snapshots::Job job{SettingsPages::rawValue(page).toLower(), dark};
            SettingsPictures::draw(job, manager.all(), test.defaults, navigation,
                                   folder + QLatin1Char('/') + job.fileName(), [&](const QString& text) {
                                       EXPECT_FALSE(english.contains(text))
                                           << "shown in English: " << text.toStdString();
                                   });
        }
    setMissedTextsForTesting(nullptr);
    if (GetParam().language != AppLanguage::english) {
        EXPECT_TRUE(missed.isEmpty())
            << "not in the catalogue: " << missed.join(QStringLiteral(" | ")).toStdString();
    }
}

// The switcher's picture shows its permissions missing only where the platform can withhold them.
TEST(SettingsPagePermissions, TheSwitcherIsDrawnMissingPermissionsOnlyWhereTheyCanBeWithheld) {
    const InterfaceLanguage english(AppLanguage::english);
    for (const bool grantsAll : {false, true}) {
        TestPlatform platform;
        platform.permissions->grantsAll = grantsAll;
        FeatureManager features{platform.context};
        SettingsNavigation pages{&platform.defaults};
        const std::unique_ptr<QWidget> canvas(Snapshots::buildCanvas(
            {QStringLiteral("switcher"), false}, features.all(), platform.defaults, nullptr, pages));
        ASSERT_TRUE(canvas);
        QStringList texts;
        for (const QLabel* label : canvas->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_EQ(texts.join(QLatin1Char('\n')).contains(QStringLiteral("permission missing")), !grantsAll)
            << (grantsAll ? "granted by the platform" : "withheld");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsPagePictures,
                         ::testing::Values(Language{AppLanguage::english, "en"},
                                           Language{AppLanguage::portuguese, "pt"},
                                           Language{AppLanguage::spanish, "es"}),
                         [](const auto& info) { return std::string(info.param.folder); });

} // namespace
} // namespace kuvo
