/*
 * Checks how the program's language is chosen, stored and put into force. Resolving takes the
 * environment first, then "--lang", then the stored preference and last the system's languages.
 * Storing a different preference also sets a flag to reopen the settings, launches a new copy and
 * leaves the quit to a later turn of the event loop. The standard defaults, the relaunch hooks,
 * the environment variable and the forced language belong to the whole process, so the tests put
 * them back when they are done.
 */
#include "Support/Localization.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using L = AppLanguage;

// The environment is optional because an empty variable differs from a missing one: the empty one
// still decides and gives English.
struct ResolveCase {
    const char* name;
    std::optional<QString> environment;
    QStringList arguments;
    AppLanguage preference;
    QStringList system;
    AppLanguage expected;
};

// GoogleTest finds this function through the type's namespace and prints the name when a case
// fails. Without it the failure would show the raw bytes of the struct.
void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, PicksTheLanguage) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(Localization::resolve(c.environment, c.arguments, c.preference, c.system), c.expected);
}

// A program's argument list starts with its own path, so each row adds its options after this
// entry.
const QStringList exe{QStringLiteral("/usr/bin/VezaZezudod")};

// Case and region do not matter: "ES", "pt_BR" and "PT-br" all find their language. An unknown
// code from the environment or "--lang" gives English and does not fall through, so "de" beats a
// stored Spanish. A "--lang" with nothing after it counts as absent, and of two the first wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveTest,
    ::testing::Values(
        ResolveCase{"environment pt-PT", QStringLiteral("pt-PT"), exe, L::english, {"en-US"}, L::portuguese},
        ResolveCase{
            "environment de beats stored es", QStringLiteral("de"), exe, L::spanish, {"es"}, L::english},
        ResolveCase{
            "empty environment still counts", QStringLiteral(""), exe, L::spanish, {"es"}, L::english},
        ResolveCase{"environment beats --lang",
                    QStringLiteral("es"),
                    exe + QStringList{"--lang", "pt"},
                    L::automatic,
                    {},
                    L::spanish},
        ResolveCase{
            "--lang ES", std::nullopt, exe + QStringList{"--lang", "ES"}, L::portuguese, {"pt"}, L::spanish},
        ResolveCase{"first --lang counts",
                    std::nullopt,
                    exe + QStringList{"--lang", "pt_BR", "--lang", "es"},
                    L::automatic,
                    {},
                    L::portuguese},
        ResolveCase{"--lang last falls back to stored",
                    std::nullopt,
                    exe + QStringList{"x", "--lang"},
                    L::spanish,
                    {"pt"},
                    L::spanish},
        ResolveCase{"--lang with an unknown code",
                    std::nullopt,
                    exe + QStringList{"--lang", "fr"},
                    L::spanish,
                    {},
                    L::english},
        ResolveCase{"stored choice is not mapped", std::nullopt, exe, L::english, {"es-ES"}, L::english},
        ResolveCase{"system es-419", std::nullopt, exe, L::automatic, {"es-419", "pt-BR"}, L::spanish},
        ResolveCase{"system PT-br upper case", std::nullopt, exe, L::automatic, {"PT-br"}, L::portuguese},
        ResolveCase{"no system languages", std::nullopt, exe, L::automatic, {}, L::english}));

TEST(AppLanguageTest, RawValuesRoundTrip) {
    const QStringList raws{"auto", "pt", "es", "en"};
    // Checked first, since the loop uses positions in allCases to index `raws`. A language added
    // to one list only would read past the end of the other.
    ASSERT_EQ(AppLanguages::allCases.size(), 4u);
    for (std::size_t i = 0; i < AppLanguages::allCases.size(); ++i) {
        EXPECT_EQ(AppLanguages::rawValue(AppLanguages::allCases[i]), raws[static_cast<qsizetype>(i)]);
        EXPECT_EQ(AppLanguages::fromRaw(raws[static_cast<qsizetype>(i)]), AppLanguages::allCases[i]);
    }
    // Stored values must match exactly. The tolerance for case and region belongs to resolving,
    // not to reading a raw value.
    EXPECT_EQ(AppLanguages::fromRaw(QStringLiteral("PT")), std::nullopt);
    EXPECT_EQ(AppLanguages::fromRaw(QStringLiteral("pt-BR")), std::nullopt);
}

// One recorded request to start a program. The hook only notes it, so no process is started.
struct Launch {
    QString program;
    QStringList arguments;
};

class LocalizationSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old store has to be read before it is replaced, so that TearDown can put it back.
        previous_ = &Defaults::standard();
        Defaults::setStandard(&defaults_);
        // Without these hooks a changed preference would go on to a real relaunch and end the test
        // program.
        Localization::setRelaunchHooks({[this](const QString& program, const QStringList& arguments) {
                                            launches_.push_back({program, arguments});
                                        },
                                        [this] { ++quits_; }});
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture, and so do the standard defaults to its member.
        // Both must be let go before the fixture is destroyed.
        Localization::setRelaunchHooks({});
        Defaults::setStandard(previous_);
    }

    Defaults* previous_ = nullptr;
    Defaults defaults_;
    std::vector<Launch> launches_;
    int quits_ = 0;
};

TEST_F(LocalizationSettingsTest, PreferenceReadsOnlyKnownRawValues) {
    EXPECT_EQ(Localization::preference(), L::automatic);
    defaults_.set(QStringLiteral("app.language"), "es");
    EXPECT_EQ(Localization::preference(), L::spanish);
    // An unknown text and a value of the wrong type read as automatic, the same as nothing stored.
    defaults_.set(QStringLiteral("app.language"), "Spanish");
    EXPECT_EQ(Localization::preference(), L::automatic);
    defaults_.set(QStringLiteral("app.language"), 3);
    EXPECT_EQ(Localization::preference(), L::automatic);
}

TEST_F(LocalizationSettingsTest, SameChoiceNeitherWritesNorRelaunches) {
    Localization::setPreference(L::automatic); // nothing stored reads as automatic
    EXPECT_FALSE(defaults_.contains(QStringLiteral("app.language")));
    // Stored directly, so the call below repeats the current choice. The reopen flag must stay
    // absent, or the settings would open at the next start for no reason.
    defaults_.set(QStringLiteral("app.language"), "pt");
    Localization::setPreference(L::portuguese);
    EXPECT_FALSE(defaults_.contains(QStringLiteral("app.reopenSettingsAfterRelaunch")));
    EXPECT_TRUE(launches_.empty());
    EXPECT_EQ(quits_, 0);
}

TEST_F(LocalizationSettingsTest, NewChoiceIsStoredThenRelaunches) {
    defaults_.set(QStringLiteral("app.language"), "pt");
    Localization::setPreference(L::automatic);
    // Automatic is written out as "auto". The key is not removed.
    EXPECT_EQ(defaults_.string(QStringLiteral("app.language")), QStringLiteral("auto"));
    EXPECT_EQ(defaults_.boolean(QStringLiteral("app.reopenSettingsAfterRelaunch")), true);
    ASSERT_EQ(launches_.size(), 1u);
    // Whoever asked (a menu, the page holding it) returns before anything is torn down.
    EXPECT_EQ(quits_, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits_, 1);

    // The path and this process's id are handed to the shell as $0 and $1, outside the command text,
    // which waits for this process to end before it starts the new copy.
    EXPECT_EQ(launches_[0].program, QStringLiteral("/bin/sh"));
    // Passed as a parameter, the path is not parsed by the shell, so spaces or quotes in it need
    // no escaping.
    ASSERT_EQ(launches_[0].arguments.size(), 4);
    EXPECT_EQ(launches_[0].arguments[0], QStringLiteral("-c"));
    // Signal 0 is not delivered. It only reports whether the process still exists, which is what
    // the wait needs to know.
    EXPECT_TRUE(launches_[0].arguments[1].contains(QStringLiteral("kill -0 \"$1\"")));
    // The new copy takes the place of the shell, so no shell stays behind as its parent.
    EXPECT_TRUE(launches_[0].arguments[1].endsWith(QStringLiteral("exec \"$0\"")));
    EXPECT_EQ(launches_[0].arguments.mid(2),
              (QStringList{QCoreApplication::applicationFilePath(),
                           QString::number(QCoreApplication::applicationPid())}));
}

// The new copy reads the settings file as it starts, so the choice is on disk before it is launched.
TEST_F(LocalizationSettingsTest, TheChoiceIsOnDiskBeforeTheNewCopyIsLaunched) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    Defaults onDisk(path);
    // Replaces the fixture's store, which has no file, since the order of writing and launching
    // can only be seen on disk.
    Defaults::setStandard(&onDisk);
    QByteArray atLaunch;
    // The file is read inside the hook, at the moment the new copy would start. Reading it after
    // setPreference returned would also accept a write that came too late.
    Localization::setRelaunchHooks({[&](const QString& program, const QStringList& arguments) {
                                        QFile file(path);
                                        if (file.open(QIODevice::ReadOnly)) atLaunch = file.readAll();
                                        launches_.push_back({program, arguments});
                                    },
                                    [this] { ++quits_; }});
    Localization::setPreference(L::spanish);
    // The store above is local to this test and is gone before TearDown runs, so the standard
    // pointer must leave it here.
    Defaults::setStandard(&defaults_);
    EXPECT_TRUE(atLaunch.contains(R"("app.language": "es")")) << atLaunch.toStdString();
    EXPECT_TRUE(atLaunch.contains(R"("app.reopenSettingsAfterRelaunch": true)")) << atLaunch.toStdString();
    QCoreApplication::processEvents(); // the queued quit, while the counter still exists
}

TEST_F(LocalizationSettingsTest, ProcessResolutionReadsTheEnvironmentVariable) {
    defaults_.set(QStringLiteral("app.language"), "es");
    const QByteArray saved = qgetenv("VEZAZEZUDOD_LANG");
    // Kept apart from the value, because an unset variable and an empty one both come back as
    // empty bytes.
    const bool wasSet = qEnvironmentVariableIsSet("VEZAZEZUDOD_LANG");
    qputenv("VEZAZEZUDOD_LANG", "pt-PT");
    EXPECT_EQ(Localization::resolveFromProcess(), L::portuguese);
    // Set but empty still counts, so the stored Spanish is passed over and English results.
    qputenv("VEZAZEZUDOD_LANG", "");
    EXPECT_EQ(Localization::resolveFromProcess(), L::english);
    qunsetenv("VEZAZEZUDOD_LANG");
    // The test runner is not started with "--lang", so the stored choice decides.
    EXPECT_EQ(Localization::resolveFromProcess(), L::spanish);
    if (wasSet) qputenv("VEZAZEZUDOD_LANG", saved);
}

TEST(LocalizationTest, CurrentIsNeverAutomaticAndCanBeForced) {
    // Automatic is a preference only. What is in force is the language it resolved to.
    EXPECT_NE(Localization::current(), L::automatic);
    Localization::setCurrentForTesting(L::spanish);
    EXPECT_EQ(Localization::current(), L::spanish);
    // Lifts the forced language, so Spanish does not carry over into later tests.
    Localization::setCurrentForTesting(std::nullopt);
    EXPECT_NE(Localization::current(), L::automatic);
}

} // namespace
} // namespace kuvo
