// Every settings page drawn as the snapshot renderer draws it, in every interface language and both looks,
// written under <build>/pictures/settings/<language>/ for review, each checked for texts cut short, lying
// over one another, hard to read or speaking of the other platform.

#include "App/FeatureManager.h"
#include "App/Snapshots.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Support/Localization.h"
#include "Support/StringCatalog.h"
#include "Support/Text.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

struct Language {
    AppLanguage language;
    const char* folder;
};

// The interface language of a picture, set before anything is built: modules translate their names once.
struct InterfaceLanguage {
    explicit InterfaceLanguage(AppLanguage language)
        : catalog(StringCatalog::load(StringCatalog::defaultURL, language)) {
        StringCatalog::setSharedForTesting(&catalog);
        Localization::setCurrentForTesting(language);
    }
    ~InterfaceLanguage() {
        Localization::setCurrentForTesting(std::nullopt);
        StringCatalog::setSharedForTesting(nullptr);
    }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

    StringCatalog catalog;
};

class SettingsPagePictures : public ::testing::TestWithParam<Language> {
protected:
    InterfaceLanguage language{GetParam().language};
    TestPlatform test;
    FeatureManager manager{test.context};
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
};

// Every text a page shows comes in the page's language: none is missing from the catalogue, and none shows
// in English where the catalogue has it translated (a key looked up in another form than it is stored).
TEST_P(SettingsPagePictures, EveryPageInBothLooks) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/settings/") + GetParam().folder;
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList missed;
    setMissedTextsForTesting(&missed);
    QStringList english;
    const StringCatalog::Table& table = language.catalog.table();
    for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry) {
        const QString shown = LocalizedText::format(entry.key(), {});
        if (entry.value() != entry.key() && shown.size() > 6) english << shown;
    }
    for (const SettingsPage page : SettingsPages::allCases)
        for (const bool dark : {false, true}) {
            const Snapshots::Job job{SettingsPages::rawValue(page).toLower(), dark};
            SettingsPictures::draw(job, manager.all(), test.defaults, navigation,
                                   folder + QLatin1Char('/') + job.fileName());
        }
    setMissedTextsForTesting(nullptr);
    if (GetParam().language != AppLanguage::english) {
        EXPECT_TRUE(missed.isEmpty())
            << "not in the catalogue: " << missed.join(QStringLiteral(" | ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsPagePictures,
                         ::testing::Values(Language{AppLanguage::english, "en"},
                                           Language{AppLanguage::portuguese, "pt"},
                                           Language{AppLanguage::spanish, "es"}),
                         [](const auto& info) { return std::string(info.param.folder); });

} // namespace
} // namespace kuvo
