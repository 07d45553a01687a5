// Every settings page drawn as the snapshot renderer draws it, in every interface language and both looks,
// written under <build>/pictures/settings/<language>/ for review, each checked for texts cut short, lying
// over one another, hard to read or speaking of the other platform.

#include "App/FeatureManager.h"
#include "App/Snapshots.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/PageTexts.h"
#include "Fakes/TestPlatform.h"
#include "Support/Localization.h"
#include "Support/StringCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace kuvo {
namespace {

struct PictureFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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

TEST_P(SettingsPagePictures, EveryPageInBothLooks) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/settings/") + GetParam().folder;
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::unique_ptr<std::FILE, PictureFileCloser> quiet(std::fopen("/dev/null", "w"));
    for (const SettingsPage page : SettingsPages::allCases) {
        for (const bool dark : {false, true}) {
            const Snapshots::Job job{SettingsPages::rawValue(page).toLower(), dark};
            SCOPED_TRACE(job.fileName().toStdString());
            const std::unique_ptr<QWidget> canvas(
                Snapshots::buildCanvas(job, manager.all(), test.defaults, nullptr, navigation));
            ASSERT_TRUE(canvas);
            canvas->show();
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_TRUE(Snapshots::save(*canvas, folder + QLatin1Char('/') + job.fileName(), quiet.get()));
            PageTexts::check(*canvas, dark);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsPagePictures,
                         ::testing::Values(Language{AppLanguage::english, "en"},
                                           Language{AppLanguage::portuguese, "pt"},
                                           Language{AppLanguage::spanish, "es"}),
                         [](const auto& info) { return std::string(info.param.folder); });

} // namespace
} // namespace kuvo
