// The welcome steps as the snapshot renderer draws them and the what's-new window's cover and a highlight
// page, in every interface language, written under <build>/pictures/welcome/<language>/ for review.

#include "App/FeatureManager.h"
#include "App/Snapshots.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoOnboardingPanelChrome.h"
#include "KuvoKit/Symbols.h"
#include "Support/Localization.h"
#include "Support/StringCatalog.h"
#include "UI/WelcomeView.h"
#include "UI/WhatsNewView.h"
#include "UI/WhatsNewWindowController.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

struct PictureLanguage {
    AppLanguage language;
    const char* folder;
};

// Runs each picture test once per language, with the catalog and interface language overridden for
// the whole process. The shared catalog is a plain pointer to a member, so the destructor body
// must unset it before the members are destroyed. Since members are built before the constructor
// body runs, the manager and navigation already exist when the overrides go in.
class WelcomePictures : public ::testing::TestWithParam<PictureLanguage> {
protected:
    WelcomePictures() : catalog(StringCatalog::load(StringCatalog::defaultURL, GetParam().language)) {
        StringCatalog::setSharedForTesting(&catalog);
        Localization::setCurrentForTesting(GetParam().language);
        folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/welcome/") + GetParam().folder;
        // mkpath creates missing parent folders and also succeeds when the folder is already
        // there, so repeated runs overwrite the earlier pictures.
        EXPECT_TRUE(QDir().mkpath(folder));
    }
    ~WelcomePictures() override {
        Localization::setCurrentForTesting(std::nullopt);
        StringCatalog::setSharedForTesting(nullptr);
    }

    StringCatalog catalog;
    QString folder;
    TestPlatform test;
    // Declaration order matters here: the manager takes the platform's context and navigation
    // takes the address of scratch, so both sources must be declared first.
    FeatureManager manager{test.context};
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
};

TEST_P(WelcomePictures, BothStepsInTheOnboardingCard) {
    for (const Snapshots::Job& job : {Snapshots::Job{QStringLiteral("welcome-intro"), false},
                                      Snapshots::Job{QStringLiteral("welcome-permissoes"), false},
                                      Snapshots::Job{QStringLiteral("welcome-intro"), true}}) {
        SettingsPictures::draw(job, manager.all(), test.defaults, navigation, folder + '/' + job.fileName());
        const QImage picture(folder + '/' + job.fileName());
        ASSERT_EQ(picture.size(), QSize(610, 1500));
        // The black card is centred on the canvas, its corners rounded at the bottom only.
        const QPoint card((610 - 380) / 2, (1500 - 245) / 2);
        // With integer division the card's corner is at (115, 627) on the 610 by 1500 canvas, so
        // this samples (305, 629). The bottom sample lies one pixel in from the left and bottom
        // edges, where rounding lets the canvas show through; it must therefore not be black.
        EXPECT_EQ(QColor(picture.pixel(card + QPoint(190, 2))).lightness(), 0) << "the card's top edge";
        EXPECT_EQ(QColor(picture.pixel(card + QPoint(1, 1))).lightness(), 0) << "a square top corner";
        EXPECT_NE(QColor(picture.pixel(card + QPoint(1, 243))).lightness(), 0) << "a rounded bottom corner";
    }
}

TEST_P(WelcomePictures, TheWhatsNewCoverAndAHighlightPageInBothLooks) {
    // Passing false rules out falling back to another version's section, so the running version
    // needs its own entry in this language.
    const auto notes = WhatsNewWindowController::currentNotes({GetParam().language, Brand::version()}, false);
    ASSERT_TRUE(notes);
    for (const bool dark : {false, true}) {
        // The palette belongs to the whole application, so it is set before the view is built and
        // put back to the light one after the loop.
        QApplication::setPalette(KuvoAppearances::palette(dark));
        WhatsNewView view(*notes, notes->highlights(false, &Symbols::isDrawn), notes->isOnlyFixes(),
                          GetParam().language, [] {});
        // Must be set before show: the view is then laid out and can be grabbed without appearing
        // on the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        const char* look = dark ? "-escuro" : "-claro";
        for (const int page : {0, 1, 3}) {
            view.goTo(page, false);
            view.grab().save(folder +
                             QStringLiteral("/whatsnew-%1%2.png").arg(page).arg(QLatin1String(look)));
        }
        EXPECT_EQ(view.size(), QSize(480, 560));
    }
    QApplication::setPalette(KuvoAppearances::palette(false));
}

// The folder doubles as the test name's suffix, so it has to be unique and made of characters that
// GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Languages, WelcomePictures,
                         ::testing::Values(PictureLanguage{AppLanguage::english, "en"},
                                           PictureLanguage{AppLanguage::portuguese, "pt"},
                                           PictureLanguage{AppLanguage::spanish, "es"}),
                         [](const auto& info) { return std::string(info.param.folder); });

} // namespace
} // namespace kuvo
