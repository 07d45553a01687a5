/*
 * Checks that the clipboard history is sealed with a 32-byte key kept in the keyring, and that
 * without a usable key the store stays in memory and makes no folder. The keyring tests start from
 * a cleared item, run a ClipboardStore over a real LibsecretStore and flush before looking at the
 * disk. They then ask secret-tool, with the attributes of the store's own item, what the keyring
 * holds. The case without a Secret Service starts this same binary again on a bare bus. The first
 * two tests work on one shared keyring item, so they must not run side by side.
 */
#include "Integration/DesktopSupport.h"

#include "Fakes/FakeClock.h"
#include "Features/Clipboard/ClipboardSeal.h"
#include "Features/Clipboard/ClipboardStore.h"
#include "Platform/Linux/LibsecretStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kuvo;
using namespace kuvo::desktop;

// The history key against the real Secret Service of scripts/with-desktop (gnome-keyring).

namespace {

const char* childVariable = "KUVO_CLIPBOARD_NO_SECRETS_DIR";

QStringList keyAttributes() {
    const SecretItem item = ClipboardStore::keyItem();
    return {QStringLiteral("service"), item.service, QStringLiteral("account"), item.account};
}

// The result is not looked at, so a keyring that has no such item is as good a start as one that
// had it.
void clearKey() {
    run(QStringLiteral("secret-tool"), QStringList{QStringLiteral("clear")} + keyAttributes());
}

// What `secret-tool search` prints for our item: one block of "label = …", "attribute.x = …" lines per item.
QString searchKey() {
    // Without --all only one match would be printed, and a second item would go unnoticed.
    const auto result = run(QStringLiteral("secret-tool"),
                            QStringList{QStringLiteral("search"), QStringLiteral("--all")} + keyAttributes());
    return QString::fromUtf8(result.out + result.err);
}

ClipItem pin(const QString& text) {
    ClipItem item;
    item.content = text;
    item.pinned = true;
    return item;
}

// The optional tells an empty history from a callback that has not come yet. After 10 s without
// one the test is marked as failed and the caller gets an empty list.
std::vector<ClipItem> load(ClipboardStore& store) {
    std::optional<std::vector<ClipItem>> result;
    store.load(true, [&](std::vector<ClipItem> entries) { result = std::move(entries); });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10s));
    return result.value_or(std::vector<ClipItem>{});
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ClipboardKey, MadeOnceInTheKeyringAndFoundAfterARestart) {
    KUVO_REQUIRE_DESKTOP();
    clearKey();
    QTemporaryDir root;
    const QString dir = root.filePath("Clipboard");
    FakeClock clock;
    QByteArray firstKey;
    {
        // The block ends the first store and its secrets, so the second run has only the disk and
        // the keyring to go by.
        LibsecretStore secrets;
        ClipboardStore store(dir, secrets, clock);
        store.save({{pin(QStringLiteral("kept across runs"))}, std::vector<ClipItem>{}});
        ASSERT_TRUE(store.flush(10));
        EXPECT_FALSE(store.memoryOnly());
        // The variant says whether the call worked, the optional inside it whether an item was
        // found. A missing item becomes empty bytes, and its size of 0 then fails the check for
        // 32.
        auto read = secrets.read(ClipboardStore::keyItem());
        ASSERT_TRUE(std::holds_alternative<std::optional<QByteArray>>(read));
        firstKey = std::get<std::optional<QByteArray>>(read).value_or(QByteArray());
        ASSERT_EQ(firstKey.size(), 32);
        // Opening the file with the key read back from the keyring shows that the store sealed
        // with that very key.
        EXPECT_TRUE(ClipboardSeal::open(fileBytes(dir + "/pins.enc"), QStringLiteral("pins.enc"), firstKey));
    }
    const QString listed = searchKey();
    EXPECT_EQ(listed.count(QStringLiteral("label = ")), 1) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("label = Kuvo Control — histórico da área de transferência")))
        << listed.toStdString();

    {
        LibsecretStore secrets;
        ClipboardStore store(dir, secrets, clock);
        const auto loaded = load(store);
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].text(), QStringLiteral("kept across runs"));
        store.save({{pin(QStringLiteral("second run"))}, std::vector<ClipItem>{}});
        ASSERT_TRUE(store.flush(10));
        auto read = secrets.read(ClipboardStore::keyItem());
        // A replaced key would show here; one added beside the first would show in the count of
        // labels below.
        EXPECT_EQ(std::get<std::optional<QByteArray>>(read), firstKey) << "the same key after a restart";
    }
    const QString after = searchKey();
    EXPECT_EQ(after.count(QStringLiteral("label = ")), 1) << "no second item";
    clearKey();
}

TEST(ClipboardKey, AnItemOfAnotherLengthIsNeverReplaced) {
    KUVO_REQUIRE_DESKTOP();
    clearKey();
    // The secret goes in on standard input: 5 bytes under the store's own attributes, where a key
    // has 32.
    const auto stored =
        run(QStringLiteral("secret-tool"),
            QStringList{QStringLiteral("store"), QStringLiteral("--label=someone else's")} + keyAttributes(),
            10s, "short");
    ASSERT_TRUE(stored.ok()) << stored.err.toStdString();
    QTemporaryDir root;
    const QString dir = root.filePath("Clipboard");
    FakeClock clock;
    LibsecretStore secrets;
    ClipboardStore store(dir, secrets, clock);
    store.save({{pin(QStringLiteral("secret"))}, std::vector<ClipItem>{}});
    // The flush succeeds although nothing reaches the disk, so only memoryOnly() and the absent
    // folder tell the two outcomes apart.
    ASSERT_TRUE(store.flush(10));
    EXPECT_TRUE(store.memoryOnly());
    EXPECT_FALSE(QFileInfo::exists(dir));
    const auto lookup =
        run(QStringLiteral("secret-tool"), QStringList{QStringLiteral("lookup")} + keyAttributes());
    EXPECT_EQ(lookup.out.trimmed(), QByteArray("short"));
    clearKey();
}

// Runs only as the child of the test below, on a private session bus that has no Secret Service.
TEST(ClipboardKey, DISABLED_NoSecretServiceChild) {
    const QByteArray dir = qgetenv(childVariable);
    ASSERT_FALSE(dir.isEmpty()) << "only as the child of NoSecretServiceKeepsTheHistoryInMemory";
    FakeClock clock;
    LibsecretStore secrets;
    ClipboardStore store(QString::fromUtf8(dir), secrets, clock);
    // Both lists hold an item, so neither pins nor the other entries may bring the folder into
    // being.
    store.save({{pin(QStringLiteral("secret"))}, std::vector<ClipItem>{ClipItem{}}});
    ASSERT_TRUE(store.flush(30));
    EXPECT_TRUE(store.memoryOnly());
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(dir)));
}

TEST(ClipboardKey, NoSecretServiceKeepsTheHistoryInMemory) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir root;
    // A session bus with nothing on it and no service activation.
    const QString config = root.filePath("bus.conf");
    {
        // The block closes the file, so the whole configuration is on disk before the bus reads
        // it.
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
)");
    }
    const QString dir = root.filePath("Clipboard");
    ChildProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), dir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // The filter alone would not run a disabled test, so both flags are needed.
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--"),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ClipboardKey.DISABLED_NoSecretServiceChild")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches no test also exits with 0, so the exit code alone would hide a renamed
    // child test.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir));
}
