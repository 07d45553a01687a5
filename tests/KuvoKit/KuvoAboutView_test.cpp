/*
 * Checks the about page's wording, links, update row and hidden celebration. One constant set of
 * product facts feeds both the plain text checks and the pages built from it. The fixture turns
 * these facts into a Setup that points back into the fixture and records opened addresses there,
 * so the fixture must be built before the view and outlive it. The celebration is stepped by
 * advancing the fake scheduler, not by waiting.
 */
#include "Fakes/FakeApplications.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "KuvoKit/KuvoAboutView.h"
#include "KuvoKit/KuvoCelebration.h"
#include "KuvoKit/KuvoFamilyRow.h"
#include "KuvoKit/KuvoKitServices.h"
#include "KuvoKit/KuvoSecretIcon.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/Symbols.h"
#include "Support/Defaults.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Shared by the tests below and constant, so a test that needs another slug or author changes a
// copy. The fourth value is the slug, which becomes the path of the first link.
const KuvoAboutInfo info{QStringLiteral("Kuvo Control"), QStringLiteral("Your notch, awake."),
                         QStringLiteral("1.2"),          QStringLiteral("control"),
                         QStringLiteral("Notchlet"),     QStringLiteral("2026"),
                         QStringLiteral("Ada Ferreira")};

TEST(KuvoAboutInfo, LinksPointAtTheMakersSiteInEveryLanguage) {
    const auto english = info.links(KuvoLanguage::en);
    // Stops the test here on a wrong size, because the loop and the checks after it index up to 3.
    ASSERT_EQ(english.size(), 4u);
    const QStringList paths{"/control", "/suporte", "/privacidade", "/termos"};
    const QStringList symbols{"globe", "questionmark.circle", "hand.raised", "doc.text"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(english[i].url, QUrl("https://kelvorand.com" + paths[static_cast<int>(i)]));
        EXPECT_EQ(english[i].systemImage, symbols[static_cast<int>(i)]);
    }
    EXPECT_EQ(english[3].title, QStringLiteral("Terms of Use"));
    const auto spanish = info.links(KuvoLanguage::es);
    // Only the title follows the language; the address stays the same.
    EXPECT_EQ(spanish[0].title, QStringLiteral("Sitio web"));
    EXPECT_EQ(spanish[0].url, english[0].url);
    EXPECT_EQ(info.links(KuvoLanguage::pt)[1].title, QStringLiteral("Suporte"));

    KuvoAboutInfo other = info;
    // An empty slug still gives a path, the single slash. A slug with a space in it is refused and
    // the bare site comes back, without the slash.
    other.slug.clear();
    EXPECT_EQ(other.links(KuvoLanguage::en)[0].url, QUrl("https://kelvorand.com/"));
    other.slug = QStringLiteral("con trol");
    EXPECT_EQ(other.links(KuvoLanguage::en)[0].url, QUrl("https://kelvorand.com"));
    // Simply joined to the site's address, text that begins with @ would turn the site's name into
    // user info and make what follows the host. The result must be the bare site instead.
    EXPECT_EQ(KuvoAboutInfo::url(QStringLiteral("@evil.example/x")), QUrl("https://kelvorand.com"));
}

TEST(KuvoAboutInfo, VersionCreditAndSignatureLines) {
    EXPECT_EQ(info.versionLine(KuvoLanguage::pt), QStringLiteral("Versão 1.2 · gratuito"));
    EXPECT_EQ(info.creditLine(KuvoLanguage::en),
              QStringLiteral("Based on Notchlet · © 2026 Ada Ferreira (MIT licence)"));
    KuvoAboutInfo anonymous = info;
    anonymous.upstreamAuthor.clear();
    // Two spaces before the bracket: the empty author leaves behind the spaces on both sides of
    // its place in the line.
    EXPECT_TRUE(anonymous.creditLine(KuvoLanguage::en).endsWith(QStringLiteral("2026  (MIT licence)")));
    EXPECT_EQ(KuvoAboutInfo::signatureLine(KuvoLanguage::es),
              QStringLiteral("Desarrollado por Kelvorand - @kelvorand"));
}

// Members are built in the order they are declared, so the clock, scheduler and applications must
// stay above the services made from them.
struct AboutFixture {
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeApplications applications;
    KuvoKitServices services{clock, scheduler, applications, [] { return 0.5; }};
    Defaults defaults;
    std::vector<QUrl> opened;

    KuvoAboutView::Setup setup(KuvoLanguage language) {
        KuvoAboutView::Setup result;
        result.info = info;
        result.language = language;
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::darkBlue);
        result.icon = icon;
        // Keeps the address for the test to read, so a click starts no browser. It captures the
        // fixture, which therefore must not move or go away while a view can still call it.
        result.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        result.services = &services;
        result.defaults = &defaults;
        return result;
    }
};

TEST(KuvoAboutView, ShowsItsLinesAndLinksInEachKitLanguage) {
    struct Row {
        KuvoLanguage language;
        QStringList expected;
    };
    // The Portuguese and Spanish rows leave out the product name and the tagline, so those two are
    // looked for in English only.
    const Row rows[] = {
        {KuvoLanguage::en,
         {"Kuvo Control", "Your notch, awake.", "Version 1.2 · free", "Links", "Website", "Support",
          "Privacy", "Terms of Use", "Based on Notchlet · © 2026 Ada Ferreira (MIT licence)",
          "Developed by Kelvorand - @kelvorand"}},
        {KuvoLanguage::pt,
         {"Versão 1.2 · gratuito", "Links", "Site", "Suporte", "Privacidade", "Termos de uso",
          "Baseado em Notchlet · © 2026 Ada Ferreira (licença MIT)",
          "Desenvolvido por Kelvorand - @kelvorand"}},
        {KuvoLanguage::es,
         {"Versión 1.2 · gratis", "Enlaces", "Sitio web", "Soporte", "Privacidad", "Términos de uso",
          "Basado en Notchlet · © 2026 Ada Ferreira (licencia MIT)",
          "Desarrollado por Kelvorand - @kelvorand"}},
    };
    for (const Row& row : rows) {
        AboutFixture fixture;
        KuvoAboutView view(fixture.setup(row.language));
        const QStringList texts = view.texts();
        for (const QString& line : row.expected)
            EXPECT_TRUE(texts.contains(line))
                << line.toStdString() << " in " << KuvoLanguages::rawValue(row.language).toStdString();
        // The fixture sets no update action, and without one there is no button at all.
        EXPECT_EQ(view.updateButton(), nullptr);
        ASSERT_EQ(view.linkButtons().size(), 4u);
        // Buttons come in the order of the links, so index 2 is the privacy page.
        view.linkButtons()[2]->click();
        ASSERT_EQ(fixture.opened.size(), 1u);
        EXPECT_EQ(fixture.opened[0], QUrl("https://kelvorand.com/privacidade"));
    }
}

// The link symbols are the program's own drawings, as on every other row: an icon theme knows none of them.
TEST(KuvoAboutView, EachLinkRowLeadsWithItsOwnSymbol) {
    AboutFixture fixture;
    KuvoAboutView view(fixture.setup(KuvoLanguage::en));
    const auto links = info.links(KuvoLanguage::en);
    ASSERT_EQ(view.linkButtons().size(), links.size());
    // The symbol is 16 high in a row of 22, so centred it starts at (22 - 16) / 2 = 3, the top of
    // the rectangle painted below.
    const QSize size(300, 22);
    // Draws both pictures in the same way, on a clear image with the same format and smoothing, so
    // that they can be compared pixel by pixel. Only the left 20 pixels are kept: they hold the 16
    // pixel symbol, and the title further right stays out of the comparison.
    const auto leading = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without the fill, two equal drawings could differ.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        return image.copy(0, 0, 20, size.height());
    };
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i].systemImage.toStdString());
        QAbstractButton* row = view.linkButtons()[i];
        row->resize(size);
        const QImage shown = leading(
            [&](QPainter& painter) { row->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags()); });
        const QImage expected = leading([&](QPainter& painter) {
            // The colour is resolved against the row itself, so the expected drawing follows the
            // same widget state as the one shown.
            Symbols::paint(painter, QRectF(0, 3, 16, 16), links[i].systemImage,
                           KuvoSettingsMetrics::textPrimary().resolve(row));
        });
        EXPECT_EQ(shown, expected);
    }
}

// The action decides whether the button exists, and canCheckForUpdates whether it is enabled. The
// two are set apart here to show that a page that cannot check still has its button and its note.
TEST(KuvoAboutView, UpdateRowOnlyWithAnActionAndDisabledWhenItCannotCheck) {
    AboutFixture fixture;
    int checks = 0;
    auto setup = fixture.setup(KuvoLanguage::es);
    setup.onCheckForUpdates = [&] { ++checks; };
    setup.canCheckForUpdates = false;
    KuvoAboutView view(setup);
    ASSERT_NE(view.updateButton(), nullptr);
    EXPECT_FALSE(view.updateButton()->isEnabled());
    EXPECT_EQ(view.updateButton()->text(), QStringLiteral("Buscar actualizaciones"));
    EXPECT_TRUE(view.texts().contains(
        QStringLiteral("Anunciadas desde kelvorand.com; nada se descarga ni se instala solo.")));

    // A second page is built for the changed setup, and the count of 1 comes from its button
    // alone.
    setup.canCheckForUpdates = true;
    KuvoAboutView enabled(setup);
    enabled.updateButton()->click();
    EXPECT_EQ(checks, 1);
}

TEST(KuvoAboutView, TheSecretIconCelebratesWithTheFamilyRow) {
    AboutFixture fixture;
    // Every entry of the family list is installed, seven in all. The row still shows five, because
    // this program and the phone-only entry are left out. The entries must be there before the
    // page is shown, which is when the row looks them up.
    for (const KuvoFamilyApp& app : KuvoFamily::apps())
        fixture.applications.entries.push_back(
            {app.bundleID, app.id, {}, "/apps/" + app.bundleID + ".desktop"});
    KuvoAboutView view(fixture.setup(KuvoLanguage::en));
    view.show();
    ASSERT_EQ(view.familyRow()->items().size(), 5u);
    for (int i = 0; i < 5; ++i)
        view.secretIcon()->click(false);
    EXPECT_TRUE(view.celebration().isCelebrating());
    // After two seconds even the last of the five dots, which start one after another, is nearly
    // full, while the celebration still runs. Two more seconds must end it.
    fixture.scheduler.advance(std::chrono::seconds(2));
    EXPECT_NEAR(view.familyRow()->items()[4]->dotProgress(), 1, 0.05);
    // For review: the page in the middle of the celebration.
    QCoreApplication::processEvents();
    view.resize(560, view.sizeHint().height());
    const QString folder = QStringLiteral(KUVO_BINARY_DIR) + QStringLiteral("/pictures");
    // Saving a picture does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(view.grab().save(folder + QStringLiteral("/kit-about-celebrating.png")));
    fixture.scheduler.advance(std::chrono::seconds(2));
    EXPECT_FALSE(view.celebration().isCelebrating());
}

} // namespace
} // namespace kuvo
