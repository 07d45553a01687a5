/*
 * Checks the settings pages and their rows by building real widgets over fake platform services,
 * then reading back what they show and store. Most tests take a SettingsPageContext from the
 * shared fixture, adjust their own copy and hand it to a page; clicks then go in through the
 * page's switches and buttons. Results are read on both sides, in the widget and in the module,
 * the defaults or the fake service, and several tests also change the model and expect the widget
 * to follow. The current language and the application palette belong to the whole process, so a
 * test that changes one puts it back before it ends.
 */
#include "App/FeatureManager.h"
#include "Core/BaseFeature.h"
#include "Core/KuvoModuleHeader.h"
#include "Core/SettingsNavigation.h"
#include "Core/SettingsPage.h"
#include "Fakes/FakeUpdates.h"
#include "Fakes/TestPlatform.h"
#include "KuvoKit/KuvoAboutView.h"
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsPage.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/PermissionRow.h"
#include "KuvoKit/SettingRow.h"
#include "Support/CacheCleaner.h"
#include "Support/Localization.h"
#include "Support/UpdaterController.h"
#include "UI/AboutPage.h"
#include "UI/AppearanceRow.h"
#include "UI/HomePage.h"
#include "UI/ModuleIconsSection.h"
#include "UI/SettingsPageFactory.h"
#include "UI/StorageSection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The order of the members matters: the manager and the navigation are built from the test
// platform, so it is declared before them and destroyed after them. GoogleTest makes a new fixture
// for each test, so no stored setting carries over.
struct PageFixture : ::testing::Test {
    TestPlatform test;
    FeatureManager manager{test.context};
    SettingsNavigation navigation{&test.defaults};
    FakeLoginItems& login = *test.loginItems;

    // Returns a fresh value each time, so a test can change one field without touching another
    // context. What it refers to is still the fixture's own: pages built from two contexts share
    // the same modules and defaults.
    SettingsPageContext context() {
        SettingsPageContext result{manager.all(), test.defaults, navigation};
        result.loginItems = &login;
        return result;
    }
};

TEST(SettingsPage, CatalogueOrderRawValuesAndFeaturePages) {
    QStringList raws;
    for (const SettingsPage page : SettingsPages::allCases)
        raws << SettingsPages::rawValue(page);
    // List equality covers the order as well as the names, so moving a page in the catalogue fails
    // here too.
    EXPECT_EQ(raws, QStringList({"home", "keepAwake", "switcher", "notch", "snapping", "clipboard", "tools",
                                 "sound", "performance", "commandBar", "about"}));
    // The page is stored as "commandBar", so the lower-case form is refused: reading a stored page
    // is case-sensitive.
    EXPECT_FALSE(SettingsPages::fromRaw("commandbar"));
    EXPECT_EQ(SettingsPages::title(SettingsPage::keepAwake), QStringLiteral("Keep awake"));
    // Module identifiers are a separate set of names: "keepawake" finds the page whose own raw
    // value is "keepAwake".
    EXPECT_EQ(SettingsPages::forModule("keepawake"), SettingsPage::keepAwake);
    EXPECT_FALSE(SettingsPages::forModule("commandbar"));
    EXPECT_EQ(SettingsPages::color(SettingsPage::notch), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
}

TEST(SettingRowLayout, WrappedSubtitlesGrowTheRowInsteadOfOverlappingOrBeingCut) {
    KuvoSettingsPage page;
    auto* section = new KuvoSection(QStringLiteral("Header"));
    const QString longText = QStringLiteral(
        "A subtitle long enough to need three lines in a column of this width, so that the row must grow "
        "to hold it and push the rows below it down instead of drawing over the title or being cut off at "
        "the bottom of a row of fixed height.");
    auto* wrapped = new SettingRow(QStringLiteral("Title"), longText, new KuvoToggle(true));
    auto* below = new SettingRow(QStringLiteral("Next"), QStringLiteral("Short."), new KuvoToggle(false));
    section->addRow(wrapped);
    section->addRow(below);
    page.addSection(section);
    // Lets show() run the usual layout without putting a window on the screen.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(610, 900);
    page.show();
    // Layout work is posted to the event loop, so the sizes and positions below are only read
    // after it has run.
    QApplication::processEvents();

    KuvoLabel* title = wrapped->label()->title();
    KuvoLabel* subtitle = wrapped->label()->subtitle();
    // Guards the test itself: if the text fitted in two lines at this width, the checks that
    // follow would prove little about wrapping.
    ASSERT_GT(subtitle->heightForWidth(subtitle->width()), 2 * subtitle->fontMetrics().lineSpacing());
    EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width()));
    // The labels sit in different parents, so their rectangles are mapped to the page before being
    // compared. QRect::bottom() is the last line inside: a title at y 10 and 20 high ends at 29.
    const QRect titleRect(title->mapTo(&page, QPoint()), title->size());
    const QRect subtitleRect(subtitle->mapTo(&page, QPoint()), subtitle->size());
    EXPECT_GE(subtitleRect.top(), titleRect.bottom());
    // The whole row sits inside its cell, and the next row starts below it.
    const QRect rowRect(wrapped->mapTo(&page, QPoint()), wrapped->size());
    const QRect cellRect(section->rows()->rows()[0]->mapTo(&page, QPoint()),
                         section->rows()->rows()[0]->size());
    EXPECT_TRUE(cellRect.contains(rowRect)) << rowRect.height() << " in " << cellRect.height();
    EXPECT_GT(below->mapTo(&page, QPoint()).y(), subtitleRect.bottom());
}

TEST_F(PageFixture, HomeModuleSwitchesStoreAndFollowTheModule) {
    HomePage page(context());
    BaseFeature& keepAwake = *manager.all().front();
    std::vector<KuvoToggle*> toggles;
    // The page holds other switches as well, such as the one for login, so the module's is picked
    // by its accessible name.
    for (KuvoToggle* toggle : page.findChildren<KuvoToggle*>())
        if (toggle->accessibleName() == keepAwake.displayName()) toggles.push_back(toggle);
    ASSERT_GE(toggles.size(), 1u);
    KuvoToggle* toggle = toggles.front();
    // Works from whichever state the module starts in: the click must give the opposite, both in
    // the module and in the defaults.
    const bool was = keepAwake.isEnabled();
    toggle->click();
    EXPECT_EQ(keepAwake.isEnabled(), !was);
    EXPECT_EQ(test.defaults.boolean(BaseFeature::enabledKey(keepAwake.featureID())), !was);
    // The other direction: the module is changed behind the page's back and the switch has to
    // follow.
    keepAwake.setEnabled(was);
    EXPECT_EQ(toggle->isChecked(), was);
}

TEST_F(PageFixture, HomeShowsTheAccessibilityWarningOnlyWhileMissing) {
    auto granted = context();
    // The temporary page lives until the end of the full expression, long enough for its children
    // to be counted.
    EXPECT_TRUE(HomePage(granted).findChildren<PermissionRow*>().isEmpty());
    auto missing = context();
    missing.accessibilityGranted = false;
    HomePage page(missing);
    ASSERT_EQ(page.findChildren<PermissionRow*>().size(), 1);
}

TEST_F(PageFixture, LoginSwitchShowsTheRealStateAndTheFailure) {
    HomePage page(context());
    page.setLogin(true);
    EXPECT_TRUE(login.enabled);
    EXPECT_TRUE(page.loginToggle()->toggle()->isChecked());
    // From here the fake refuses changes. The switch must stay on, because login is still on, and
    // the subtitle gives the reason in place of its usual text.
    login.failure = QStringLiteral("disk full");
    page.setLogin(false);
    EXPECT_TRUE(page.loginToggle()->toggle()->isChecked());
    EXPECT_EQ(page.loginToggle()->label()->subtitle()->text(),
              QStringLiteral("Couldn't change it: disk full"));
    // With the failure gone the same request goes through, and the usual subtitle must replace the
    // old error.
    login.failure.reset();
    page.setLogin(false);
    EXPECT_FALSE(page.loginToggle()->toggle()->isChecked());
    EXPECT_EQ(page.loginToggle()->label()->subtitle()->text(),
              QStringLiteral("So the modules are always available."));
}

TEST_F(PageFixture, AppearanceRowStoresAndAppliesAtOnce) {
    // The palette belongs to the application, so without the restore at the end later tests would
    // run in another look.
    const QPalette before = QApplication::palette();
    // Capitalised, this is no known choice, so the row has to fall back to "system".
    test.defaults.set(KuvoAppearances::defaultsKey, "Dark");
    AppearanceRow row(test.defaults, KuvoLanguage::es);
    EXPECT_EQ(row.label()->title()->text(), QStringLiteral("Apariencia"));
    EXPECT_EQ(row.picker()->selection(), QVariant(QStringLiteral("system")));
    row.picker()->choose(QStringLiteral("dark"));
    EXPECT_EQ(test.defaults.string(KuvoAppearances::defaultsKey), QStringLiteral("dark"));
    EXPECT_TRUE(kuvoIsDark(QApplication::palette()));
    // Written straight to the defaults, not through the picker, to show that the row listens for
    // changes made elsewhere.
    test.defaults.set(KuvoAppearances::defaultsKey, "light");
    EXPECT_EQ(row.picker()->selection(), QVariant(QStringLiteral("light")));
    QApplication::setPalette(before);
}

TEST_F(PageFixture, ModuleIconsListsFiveModulesAndGreysOutSwitchedOffOnes) {
    // Switching everything on first leaves the clipboard as the one module that is off, whatever
    // the defaults were.
    for (BaseFeature* feature : manager.all())
        feature->setEnabled(true);
    manager.all()[4]->setEnabled(false); // clipboard
    ModuleIconsSection section(manager.all(), test.defaults, &test.moduleIcons);
    QStringList titles;
    for (SettingRow* row : section.moduleRows())
        titles << row->label()->title()->text();
    EXPECT_EQ(titles, QStringList({"Keep awake", "Clipboard history", "Tools", "Sound", "Window shortcuts"}));
    // Positions differ between the two lists: the clipboard is module 4 in the manager but row 1
    // here, since this section lists only five modules.
    SettingRow* clipboard = section.moduleRows()[1];
    EXPECT_FALSE(clipboard->control()->isEnabled());
    // isHidden() reads the label's own flag. The section is never shown, so isVisible() would be
    // false for every row and tell nothing.
    EXPECT_FALSE(clipboard->label()->subtitle()->isHidden());
    EXPECT_TRUE(section.moduleRows()[0]->label()->subtitle()->isHidden());
    // The cast relies on this row's control being a KuvoToggle; a different control needs a change
    // here as well.
    static_cast<KuvoToggle*>(section.moduleRows()[0]->control())->click();
    EXPECT_EQ(test.defaults.boolean(ModuleIconsSection::iconKey("keepawake")), true);
    EXPECT_TRUE(test.moduleIcons.enabled().contains(QStringLiteral("keepawake")))
        << "the status item hears it";
}

TEST_F(PageFixture, UnbuiltModulePagesShowTheHeaderWhoseSwitchDrivesTheModule) {
    QWidget* page = SettingsPageFactory::build(SettingsPage::clipboard, context());
    // The factory hands back a plain pointer and the page gets no parent here, so the test takes
    // ownership.
    std::unique_ptr<QWidget> owner(page);
    const auto headers = page->findChildren<KuvoModuleHeader*>();
    ASSERT_EQ(headers.size(), 1);
    BaseFeature& clipboard = *manager.all()[4];
    const bool was = clipboard.isEnabled();
    headers.front()->toggle()->click();
    EXPECT_EQ(clipboard.isEnabled(), !was);
    clipboard.setEnabled(was);
    EXPECT_EQ(headers.front()->toggle()->isChecked(), was);
}

TEST_F(PageFixture, DrawnEnabledPagesNeitherStartNorStoreModules) {
    // On and then off leaves a stored value for each module to compare with later, and every
    // module stopped.
    for (BaseFeature* feature : manager.all()) {
        feature->setEnabled(true);
        feature->setEnabled(false);
    }
    // The stored value is kept as text, so the comparison at the end notices any rewrite that
    // changes it.
    const std::string before = test.defaults.object(BaseFeature::enabledKey("clipboard"))->dump();
    auto drawn = context();
    drawn.drawEnabled = true;
    std::unique_ptr<QWidget> page(SettingsPageFactory::build(SettingsPage::clipboard, drawn));
    HomePage home(drawn);
    // Clicks every switch on the page. With drawEnabled set they are only a picture, so no module
    // may start.
    for (KuvoToggle* toggle : home.findChildren<KuvoToggle*>())
        toggle->click();
    for (BaseFeature* feature : manager.all())
        EXPECT_FALSE(feature->isEnabled()) << qPrintable(feature->featureID());
    EXPECT_EQ(test.defaults.object(BaseFeature::enabledKey("clipboard"))->dump(), before);
    // The drawn header shows its switch on although the module is off, which is the purpose of
    // drawEnabled.
    EXPECT_TRUE(page->findChildren<KuvoModuleHeader*>().front()->toggle()->isChecked());
}

TEST_F(PageFixture, StorageRowMeasuresOnShowingAndGreysCleanNowWhileTheCacheIsEmpty) {
    // The texts below are compared in English, so the language is fixed here and the override
    // cleared at the end.
    Localization::setCurrentForTesting(AppLanguage::english);
    QTemporaryDir home;
    // The last entry runs the work at once on the calling thread, so a measurement is finished by
    // the time the next line reads the text or the button.
    CacheCleaner cache(CacheCleaner::Setup{*test.clock,
                                           *test.scheduler,
                                           test.defaults,
                                           home.filePath(QStringLiteral("cache")),
                                           {},
                                           {},
                                           [](std::function<void()> work) { work(); }});
    auto withCache = context();
    withCache.cache = &cache;
    HomePage page(withCache);
    const auto sections = page.findChildren<StorageSection*>();
    ASSERT_EQ(sections.size(), 1);
    StorageSection& storage = *sections.front();
    EXPECT_FALSE(storage.cleanButton()->isEnabled());
    EXPECT_EQ(storage.diskSpaceText(),
              QStringLiteral(
                  "The app takes up 0 KB. Downloaded artwork and update leftovers: 0 KB. Not cleaned yet."));

    // QFile::open() creates a file but no folders, so the cache folder has to exist first.
    QDir().mkpath(cache.folder());
    QFile file(cache.folder() + QStringLiteral("/Cache.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2500, 'x'));
    // Closing flushes the buffered bytes, so the file has its full 2500 bytes on disk before it is
    // measured; the row reports them as 3 KB.
    file.close();
    page.show(); // coming on screen measures again
    EXPECT_TRUE(storage.cleanButton()->isEnabled());
    EXPECT_TRUE(storage.diskSpaceText().contains(QStringLiteral("leftovers: 3 KB.")));

    // The automatic switch starts on, so a single click must store false.
    storage.automaticRow()->toggle()->click();
    EXPECT_EQ(test.defaults.boolean(QString::fromUtf8(CacheCleaner::autoCleanKey)), false);
    Localization::setCurrentForTesting(std::nullopt);
}

TEST_F(PageFixture, AboutShowsUpdateControlsOnlyWithAFeedAndKeepsTheAutomaticChoice) {
    Localization::setCurrentForTesting(AppLanguage::english);
    // An empty feed address stands for a build without updates: the page must then offer neither
    // the button nor the automatic switch.
    UpdaterController unconfigured(*test.updates, *test.clock, *test.platform.scheduler, test.defaults, {},
                                   QStringLiteral("1.0"));
    auto plain = context();
    plain.updater = &unconfigured;
    EXPECT_EQ(AboutPage(plain).findChildren<KuvoAboutView*>().front()->updateButton(), nullptr);
    EXPECT_TRUE(AboutPage(plain).findChildren<SettingToggle*>().isEmpty());

    UpdaterController updater(*test.updates, *test.clock, *test.platform.scheduler, test.defaults,
                              QStringLiteral("file:///feed.xml"), QStringLiteral("1.0"));
    auto withFeed = context();
    withFeed.updater = &updater;
    {
        // The inner block destroys this page before another is built, so the choice checked
        // afterwards can't come from a widget still alive.
        AboutPage page(withFeed);
        const auto rows = page.findChildren<SettingToggle*>();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.front()->label()->subtitle()->text(), QStringLiteral("Once a day. Not checked yet."));
        rows.front()->toggle()->click();
        EXPECT_FALSE(updater.automaticChecks());

        // A check by hand says what it found, nothing newer included.
        KuvoAboutView* view = page.findChildren<KuvoAboutView*>().front();
        EXPECT_EQ(
            view->updateDetail(),
            QStringLiteral("Announced from kelvorand.com; nothing is downloaded or installed on its own."));
        // A feed that can be read but lists no item counts as up to date, not as an error.
        test.updates->feed = QByteArray("<rss><channel></channel></rss>");
        view->updateButton()->click();
        // Exactly one fetch: building the pages and flipping the switch must not have contacted
        // the feed, only the click.
        EXPECT_EQ(test.updates->fetched, QStringList{QStringLiteral("file:///feed.xml")});
        EXPECT_EQ(rows.front()->label()->subtitle()->text(), QStringLiteral("Once a day. Last check: now."));
        EXPECT_EQ(view->updateDetail(), QStringLiteral("Kuvo Control is up to date."));
        // With no feed to return, the fake makes the fetch fail, and the earlier "up to date" must
        // give way to the error.
        test.updates->feed.reset();
        view->updateButton()->click();
        EXPECT_EQ(view->updateDetail(), QStringLiteral("Couldn't read the update feed. Try again later."));
        // The updater was told it runs 1.0, so an entry with 1.2 is newer and gets announced.
        test.updates->feed = QByteArray(R"(<rss><channel><item><enclosure shortVersionString="1.2"/></item>
                                              </channel></rss>)");
        view->updateButton()->click();
        EXPECT_EQ(view->updateDetail(), QStringLiteral("Version 1.2 is available."));
    }
    // Built anew from the same updater, so the switch shows the choice the updater kept.
    AboutPage reopened(withFeed);
    EXPECT_FALSE(reopened.findChildren<SettingToggle*>().front()->toggle()->isChecked());
    // For review: the page with its update controls.
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/about");
    QDir().mkpath(folder);
    reopened.resize(610, 900);
    reopened.show();
    QCoreApplication::processEvents();
    reopened.grab().save(folder + QStringLiteral("/updates-claro.png"));
    Localization::setCurrentForTesting(std::nullopt);
}

} // namespace
} // namespace kuvo
