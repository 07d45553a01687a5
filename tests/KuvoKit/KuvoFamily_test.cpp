/*
 * Checks the family of programs from the fixed list up to the row of icons. The list tests pin its
 * make-up, the lookup tests pass in their own function that says what is installed, and one test
 * reads real desktop entries from a temporary folder. The row tests then run on fakes: the row
 * finds its siblings when shown, a click launches one, and a shared celebration lights the dots as
 * the fake scheduler advances.
 */
#include "Fakes/FakeApplications.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "KuvoKit/KuvoCelebration.h"
#include "KuvoKit/KuvoFamily.h"
#include "KuvoKit/KuvoFamilyLevel.h"
#include "KuvoKit/KuvoFamilyRow.h"
#include "KuvoKit/KuvoKitServices.h"
#include "Platform/Linux/XdgApplications.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using P = KuvoFamilyApp::Platform;

TEST(KuvoFamily, TheListHasTheFamilysComposition) {
    const auto& apps = KuvoFamily::apps();
    // Seven entries are six for the desktop and one for the phone only. Two of the six also run on
    // the phone, which leaves four for the desktop alone. A new entry changes several of the
    // counts below together.
    ASSERT_EQ(apps.size(), 7u);
    EXPECT_EQ(apps.front().id, QStringLiteral("control"));
    EXPECT_EQ(apps.front().bundleID, QStringLiteral("com.kelvorand.kuvo.control"));
    EXPECT_EQ(apps.front().platforms, std::vector<P>{P::mac});
    int desktop = 0, both = 0, phoneOnly = 0, phoneIds = 0;
    std::map<KuvoRhythm, int> rhythms;
    QSet<QString> ids, bundles;
    for (const KuvoFamilyApp& app : apps) {
        const bool mac = app.runsOnDesktop();
        const bool phone = std::ranges::find(app.platforms, P::iphone) != app.platforms.end();
        // A bool adds 0 or 1, so each sum counts the entries for which it holds.
        desktop += mac;
        both += mac && phone;
        phoneOnly += phone && !mac;
        phoneIds += app.iphoneBundleID.has_value();
        // This program is left out, so the three rhythm counts add up to the other six: 3 + 2 + 1.
        if (app.id != QLatin1String("control")) ++rhythms[app.rhythm];
        ids.insert(app.id);
        bundles.insert(app.bundleID);
    }
    EXPECT_EQ(desktop, 6);
    EXPECT_EQ(both, 2);
    EXPECT_EQ(phoneOnly, 1);
    EXPECT_EQ(phoneIds, 1);
    EXPECT_EQ(rhythms[KuvoRhythm::crisp], 3);
    EXPECT_EQ(rhythms[KuvoRhythm::serene], 2);
    EXPECT_EQ(rhythms[KuvoRhythm::decisive], 1);
    // A set drops duplicates, so a size of 7 proves that no two entries share an identifier.
    EXPECT_EQ(ids.size(), 7);
    EXPECT_EQ(bundles.size(), 7);
    // Six desktop entries less the program itself.
    EXPECT_EQ(KuvoFamilyLevels::macSiblingsMax(), 5);
}

TEST(KuvoFamily, LooksUpEntriesAndRhythmsByExactBundleIdentifier) {
    const auto own = KuvoFamily::app(QStringLiteral("com.kelvorand.kuvo.control"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->rhythm, KuvoRhythm::elastic);
    // One capital letter is enough to miss: the comparison is exact.
    EXPECT_FALSE(KuvoFamily::app(QStringLiteral("com.kelvorand.kuvo.Control")));
    EXPECT_FALSE(KuvoFamily::app(std::nullopt));
    EXPECT_EQ(KuvoRhythms::current(), KuvoRhythm::elastic);
    EXPECT_EQ(KuvoRhythms::forBundle(QStringLiteral("com.kelvorand.kuvo.keys")), KuvoRhythm::decisive);
    // A bundle outside the family gets crisp as its fallback, not an error.
    EXPECT_EQ(KuvoRhythms::forBundle(QStringLiteral("org.example.other")), KuvoRhythm::crisp);
    EXPECT_EQ(KuvoFamily::platformFromRaw(QStringLiteral("iphone")), P::iphone);
    EXPECT_FALSE(KuvoFamily::platformFromRaw(QStringLiteral("Mac")));
}

TEST(KuvoFamily, SiblingsSkipThisProgramAndPhoneOnlyEntries) {
    std::vector<QString> asked;
    // Claims that everything is installed and notes each question, so whatever is missing from the
    // result was left out by siblings() itself.
    const auto everything = [&](const QString& bundleID) -> std::optional<ApplicationEntry> {
        asked.push_back(bundleID);
        return ApplicationEntry{
            bundleID, {}, {}, QStringLiteral("/apps/") + bundleID + QStringLiteral(".desktop")};
    };
    const auto found = KuvoFamily::siblings(QStringLiteral("com.kelvorand.kuvo.control"), everything);
    // Seven entries less this program and the phone-only one.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found.front().id(), QStringLiteral("agenda"));
    // The name is taken from the installed entry, here filled with the bundle identifier, and not
    // from the family list.
    EXPECT_EQ(found.front().name(), QStringLiteral("com.kelvorand.kuvo.agenda"));
    for (const QString& bundle : asked) {
        EXPECT_NE(bundle, QStringLiteral("com.kelvorand.kuvo.passo"))
            << "phone-only entries are never looked up";
        EXPECT_FALSE(bundle.endsWith(QStringLiteral(".mobile")));
    }
    // No identifier of our own: nothing is skipped for being us.
    EXPECT_EQ(KuvoFamily::siblings(std::nullopt, everything).size(), 6u);
    EXPECT_TRUE(KuvoFamily::siblings(std::nullopt, [](const QString&) { return std::nullopt; }).empty());
}

TEST(KuvoFamilyLevel, GradesTheNumberOfSiblings) {
    // Levels change at 1, 3 and 5. The rows take both sides of each step, and also a negative
    // count, which is graded like 0, and one above the family's size, which stays complete.
    const std::pair<int, KuvoFamilyLevel> rows[] = {
        {-1, KuvoFamilyLevel::alone},   {0, KuvoFamilyLevel::alone},   {1, KuvoFamilyLevel::together},
        {2, KuvoFamilyLevel::together}, {3, KuvoFamilyLevel::glowing}, {4, KuvoFamilyLevel::glowing},
        {5, KuvoFamilyLevel::complete}, {9, KuvoFamilyLevel::complete}};
    for (const auto& [count, level] : rows)
        EXPECT_EQ(KuvoFamilyLevels::forSiblings(count), level) << count;
    using L = KuvoFamilyLevel;
    EXPECT_EQ(KuvoFamilyLevels::mood(L::together), PilwickMood::idle);
    EXPECT_EQ(KuvoFamilyLevels::mood(L::glowing), PilwickMood::happy);
    // Glow begins at the third level, but the hat is kept for the complete family.
    EXPECT_TRUE(KuvoFamilyLevels::glow(L::glowing));
    EXPECT_FALSE(KuvoFamilyLevels::hat(L::glowing));
    EXPECT_EQ(KuvoFamilyLevels::mood(L::complete), PilwickMood::done);
    EXPECT_TRUE(KuvoFamilyLevels::hat(L::complete));
    EXPECT_FALSE(KuvoFamilyLevels::glow(L::alone));
}

// Desktop entries in a temporary XDG data dir, as a sibling's package would install them.
class KuvoFamilyDesktopTest : public ::testing::Test {
protected:
    // The old values are read before they are replaced, so TearDown can put them back. The home
    // and system folders are separate, which lets a test tell where an entry was found.
    void SetUp() override {
        savedHome_ = qgetenv("XDG_DATA_HOME");
        savedDirs_ = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", (root_.path() + "/home").toUtf8());
        qputenv("XDG_DATA_DIRS", (root_.path() + "/system").toUtf8());
    }
    void TearDown() override {
        // qgetenv gives a null array for a variable that was not set. Such a variable is removed
        // again, because setting it to an empty value would leave it defined.
        for (const auto& [name, value] :
             {std::pair{"XDG_DATA_HOME", savedHome_}, std::pair{"XDG_DATA_DIRS", savedDirs_}})
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // Writes one entry whose name is the last part of the identifier in capitals, so an id ending
    // in .pulse is named PULSE. Lines in `extra` join the same group. A failed ASSERT here leaves
    // only this helper; the calling test goes on.
    void install(const QString& where, const QString& id, const QString& extra = {}) {
        const QString folder = root_.path() + "/" + where + "/applications";
        QDir().mkpath(folder);
        QFile file(folder + "/" + id + ".desktop");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/bin/true\nIcon=%2\n%3")
                       .arg(id.section('.', -1).toUpper(), id, extra)
                       .toUtf8());
    }

    QTemporaryDir root_;
    QByteArray savedHome_;
    QByteArray savedDirs_;
};

TEST_F(KuvoFamilyDesktopTest, InstalledSiblingsComeFromTheXdgApplicationFolders) {
    // Six entries go in and two come out. Control is this program, passo is phone-only, lens is
    // marked Hidden, which by the desktop entry standard counts as deleted, and the last is not of
    // the family.
    install("system", "com.kelvorand.kuvo.pulse");
    install("home", "com.kelvorand.kuvo.agenda");
    install("system", "com.kelvorand.kuvo.control");
    install("system", "com.kelvorand.kuvo.passo");
    install("system", "com.kelvorand.kuvo.lens", "Hidden=true\n");
    install("system", "org.example.unrelated");
    const XdgApplications applications(XdgApplications::defaultFolders());
    const auto siblings = KuvoFamily::installedSiblings(applications);
    ASSERT_EQ(siblings.size(), 2u);
    // Agenda comes first although it was installed after pulse.
    EXPECT_EQ(siblings[0].id(), QStringLiteral("agenda"));
    EXPECT_EQ(siblings[0].name(), QStringLiteral("AGENDA"));
    EXPECT_EQ(siblings[0].entry.iconName, QStringLiteral("com.kelvorand.kuvo.agenda"));
    EXPECT_TRUE(siblings[0].entry.path.startsWith(root_.path() + "/home/"));
    EXPECT_EQ(siblings[1].id(), QStringLiteral("pulse"));
}

// The row is given the celebration and the services from here, so the fixture is declared before
// any row and destroyed after it.
struct RowFixture {
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeApplications applications;
    KuvoKitServices services{clock, scheduler, applications, [] { return 0.5; }};
    KuvoCelebration celebration;

    void installAll() {
        for (const KuvoFamilyApp& app : KuvoFamily::apps())
            applications.entries.push_back({app.bundleID, app.id, {}, "/apps/" + app.bundleID + ".desktop"});
    }
};

TEST(KuvoFamilyRow, EmptyWithoutSiblingsAndLaunchesAClickedOne) {
    RowFixture fixture;
    KuvoFamilyRow empty(fixture.celebration, 20, &fixture.services);
    empty.show();
    EXPECT_TRUE(empty.items().empty());
    EXPECT_EQ(empty.sizeHint().width(), 0);

    // Installed only now, so the row above was shown while there was nothing to find.
    fixture.installAll();
    KuvoFamilyRow row(fixture.celebration, 20, &fixture.services);
    EXPECT_TRUE(row.items().empty()) << "looked up only when shown";
    row.show();
    ASSERT_EQ(row.items().size(), 5u);
    // The tooltip is the entry's name, which installAll sets to the short id; launching below goes
    // by the full bundle identifier.
    EXPECT_EQ(row.items()[1]->toolTip(), QStringLiteral("lens"));
    EXPECT_EQ(row.items()[0]->size(), QSize(20, 20));
    row.items()[1]->click();
    EXPECT_EQ(fixture.applications.launched, std::vector<QString>{QStringLiteral("com.kelvorand.kuvo.lens")});
}

TEST(KuvoFamilyRow, DotsLightUpOneAfterAnother) {
    RowFixture fixture;
    fixture.installAll();
    // In force only while the row is constructed. The empty source set afterwards keeps this
    // lambda from reaching later tests.
    KuvoMotion::setReduceMotionSource([] { return false; });
    KuvoFamilyRow row(fixture.celebration, 20, &fixture.services);
    KuvoMotion::setReduceMotionSource({});
    row.show();
    EXPECT_EQ(KuvoFamilyRow::delay(3), 210ms);
    fixture.celebration.set(true, true);
    // At 100 ms the first dot is well on its way, while the fourth, due at 210 ms, must still be
    // at exactly 0.
    fixture.scheduler.advance(100ms);
    EXPECT_GT(row.items()[0]->dotProgress(), 0.3);
    EXPECT_EQ(row.items()[3]->dotProgress(), 0) << "the fourth starts 0.21 s later";
    // Now at 250 ms, 40 ms past the fourth dot's start, so it only has to have left 0.
    fixture.scheduler.advance(150ms);
    EXPECT_GT(row.items()[3]->dotProgress(), 0);
    fixture.scheduler.advance(2s);
    for (const KuvoFamilyRowItem* item : row.items())
        EXPECT_NEAR(item->dotProgress(), 1, 0.01);
    // Switching off is animated too, so it needs time before the dots are back near 0.
    fixture.celebration.set(false, true);
    fixture.scheduler.advance(3s);
    EXPECT_NEAR(row.items()[4]->dotProgress(), 0, 0.01);
    // An animation that went on asking for frames after its end would still have an entry waiting
    // here.
    EXPECT_EQ(fixture.scheduler.pendingCount(), 0u) << "no frames once the dots rest";
}

TEST(KuvoFamilyRow, WithReduceMotionAllDotsSwitchAtOnce) {
    RowFixture fixture;
    fixture.installAll();
    KuvoMotion::setReduceMotionSource([] { return true; });
    KuvoFamilyRow row(fixture.celebration, 20, &fixture.services);
    KuvoMotion::setReduceMotionSource({});
    row.show();
    // The scheduler is not advanced after this, so each dot must reach exactly 1 within the call,
    // without any frame or delay.
    fixture.celebration.set(true, false);
    for (const KuvoFamilyRowItem* item : row.items())
        EXPECT_EQ(item->dotProgress(), 1);
}

} // namespace
} // namespace kuvo
