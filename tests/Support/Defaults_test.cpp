/*
 * Tests the settings store, from typed reads in memory to the JSON file behind it. A store built
 * with a path loads the file in its constructor, and its changes reach the disk later, by way of
 * the event loop, synchronize or the destructor. The file tests therefore end the store or
 * synchronize it before a second store or a plain read looks at the disk. The rule most of them
 * guard is that content the store could not use is not lost: it is moved aside or left untouched.
 */
#include "Support/Defaults.h"

#include "Fakes/HostileFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// A file that cannot be opened gives empty bytes, just like an empty file, so compare the result
// with content known not to be empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the function returns, so the bytes are written out before a store opens
// the path.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(Defaults, AbsentKeyReadsRegisteredThenCodedDefaultAndClampsBounds) {
    Defaults defaults;
    // 300 is the default in code, and 0 to 2000 is the range a read is held to: the 99999 stored
    // below reads as 2000.
    const Setting<int> delay{"notch.hoverDelay", 300, 0, 2000};
    EXPECT_EQ(defaults.value(delay), 300);
    defaults.registerDefaults({{QStringLiteral("notch.hoverDelay"), 150}});
    EXPECT_EQ(defaults.value(delay), 150);
    // A registered default is not a stored value, so the key still counts as absent.
    EXPECT_FALSE(defaults.contains(QStringLiteral("notch.hoverDelay")));
    defaults.set(QStringLiteral("notch.hoverDelay"), 99999);
    EXPECT_EQ(defaults.value(delay), 2000);
    defaults.set(QStringLiteral("notch.hoverDelay"), "not a number");
    EXPECT_EQ(defaults.value(delay), 150); // unreadable stored value: the registered default
}

TEST(Defaults, TypedReadsConvertLikeUserDefaults) {
    // An empty optional means that the value cannot be read as that type, which is different from
    // false or 0.
    struct Case {
        Defaults::Json stored;
        std::optional<bool> boolean;
        std::optional<qint64> integer;
    };
    // Numbers are true unless zero and lose their fraction as integers, so 2.7 reads as true and
    // 2. Words such as "YES" give a boolean but no integer, "12" gives both, and objects and
    // arrays give neither.
    const std::vector<Case> cases{
        {true, true, 1},
        {false, false, 0},
        {0, false, 0},
        {2.7, true, 2},
        {"YES", true, {}},
        {"true", true, {}},
        {"0", false, 0},
        {"no", false, {}},
        {"12", true, 12},
        {Defaults::Json::object(), {}, {}},
        {Defaults::Json::array(), {}, {}},
    };
    for (const auto& c : cases) {
        Defaults defaults;
        defaults.set(QStringLiteral("k"), c.stored);
        EXPECT_EQ(defaults.boolean(QStringLiteral("k")), c.boolean) << c.stored.dump();
        EXPECT_EQ(defaults.integer(QStringLiteral("k")), c.integer) << c.stored.dump();
    }
}

TEST(Defaults, ChangesAreAnnouncedOnlyWhenTheValueChanges) {
    Defaults defaults;
    QSignalSpy spy(&defaults, &Defaults::changed);
    defaults.set(QStringLiteral("a"), 1);
    defaults.set(QStringLiteral("a"), 1);
    defaults.remove(QStringLiteral("missing"));
    defaults.remove(QStringLiteral("a"));
    // Four calls, two signals: the first set and the removal of "a". Setting an equal value and
    // removing a missing key stay silent. The signal's first argument is the key.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("a"));
}

TEST(Defaults, WritesThroughToAnOwnerOnlyFileThatTheNextRunReads) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("suite"));
    const QString path = folder + QStringLiteral("/defaults.json");
    {
        // The end of this block destroys the store, so both values are on disk before the file is
        // examined.
        Defaults defaults(path);
        defaults.set(QStringLiteral("feature.notch.enabled"), false);
        defaults.set(QStringLiteral("app.language"), "es");
    }
    // The mask keeps Qt's owner, group and other bits and drops the separate bits for the current
    // user. What is left must be read and write for the owner and nothing for group or others.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFile::permissions(folder) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Defaults reread(path);
    EXPECT_EQ(reread.boolean(QStringLiteral("feature.notch.enabled")), false);
    EXPECT_EQ(reread.string(QStringLiteral("app.language")), QStringLiteral("es"));
    // Hidden files are listed too, so a temporary file whose name starts with a dot would be
    // counted.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size() == 1) << "no temporary file left";
}

TEST(Defaults, UnreadableFileIsSetAsideAndNeverOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // The first text is JSON cut off in the middle. The second is valid JSON but an array, which
    // cannot hold keys.
    for (const QByteArray& broken : {QByteArray("{\"a\": tru"), QByteArray("[1, 2]")}) {
        writeAll(path, broken);
        Defaults defaults(path);
        EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
        defaults.set(QStringLiteral("b"), 2);
        EXPECT_TRUE(defaults.synchronize());

        const auto aside =
            QDir(dir.path()).entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files);
        ASSERT_FALSE(aside.isEmpty());
        // On the second pass the folder holds the files set aside by both passes, so all are
        // searched for the bytes of this one.
        bool kept = false;
        for (const QString& name : aside)
            kept = kept || readAll(dir.filePath(name)) == broken;
        EXPECT_TRUE(kept) << "the unreadable content survives beside the new file";
        EXPECT_EQ(Defaults(path).integer(QStringLiteral("b")), 2);
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files).size(), 2)
        << "a second set-aside in the same second takes a fresh name";
}

TEST(Defaults, AFileThatCannotBeReadIsNeverWrittenOverAndABadOneIsSetAside) {
    const std::string sample = R"({"app.language": "es", "clipboard.maxItems": 80})";
    for (const HostileFile& hostile : hostileFiles()) {
        SCOPED_TRACE(hostile.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        const std::string file = path.toStdString();
        hostile.make(file, sample);
        // Taken before the store touches the file, so the comparison at the end shows any change
        // to it.
        const PathState before = stateOf(file);
        std::unique_ptr<Defaults> defaults;
        {
            // The guard lasts only for the load. The changes below are made without it, so it is
            // not what keeps the file from being overwritten.
            const Unprivileged reader(hostile.denied);
            defaults = std::make_unique<Defaults>(path);
        }
        EXPECT_FALSE(defaults->contains(QStringLiteral("app.language")));
        defaults->set(QStringLiteral("b"), 2);
        EXPECT_EQ(defaults->integer(QStringLiteral("b")), 2) << "the program runs on in memory";
        EXPECT_TRUE(defaults->synchronize());
        defaults.reset();

        // The wider filter also lists entries that are not regular files, so one of those moved
        // aside would be noticed.
        const QStringList aside =
            QDir(dir.path())
                .entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::AllEntries | QDir::System);
        // An entry marked regular is moved aside unchanged and a new file takes its path. The
        // others stay in place, and the new value lives in memory only, although synchronize still
        // returns true.
        if (hostile.regular) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(stateOf(dir.filePath(aside[0]).toStdString()), before) << "set aside as it was";
            EXPECT_EQ(Defaults(path).integer(QStringLiteral("b")), 2);
        } else {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(stateOf(file), before) << "left exactly as it was";
        }
    }
}

TEST(Defaults, AnUnreadableFileIsLeftAloneForTheWholeRun) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    writeAll(path, R"({"kept": true})");
    ::chmod(QFile::encodeName(path).constData(), 0);
    std::unique_ptr<Defaults> defaults;
    {
        // Mode 0 alone does not stop a process running as root from reading the file, so the load
        // happens under the guard.
        const Unprivileged reader;
        defaults = std::make_unique<Defaults>(path);
    }
    EXPECT_FALSE(defaults->isWritable());
    ::chmod(QFile::encodeName(path).constData(), 0600); // readable again later: still not written over
    defaults->set(QStringLiteral("b"), 2);
    defaults->remove(QStringLiteral("kept"));
    defaults.reset();
    // The set and the remove were both pending when the store was destroyed, and neither reached
    // the file.
    EXPECT_EQ(readAll(path), QByteArray(R"({"kept": true})"));
}

TEST(Defaults, ALinkedFileIsWrittenThroughItsLink) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("dotfiles"));
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    const QString target = dir.filePath(QStringLiteral("dotfiles/kuvo.json"));
    const QString link = dir.filePath(QStringLiteral("config/defaults.json"));
    writeAll(target, R"({"a": 1})");
    // A relative link is resolved from the folder it lies in, not from the working directory, so
    // the store has to find the target the same way.
    ASSERT_EQ(::symlink("../dotfiles/kuvo.json", QFile::encodeName(link).constData()), 0);
    {
        Defaults defaults(link);
        EXPECT_EQ(defaults.integer(QStringLiteral("a")), 1);
        defaults.set(QStringLiteral("b"), 2);
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the user's link stays";
    // Read by the target's own path: a store that had replaced the link with a new file would
    // leave "b" missing here.
    EXPECT_EQ(Defaults(target).integer(QStringLiteral("b")), 2);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("dotfiles"))).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file left beside the target";
}

TEST(Defaults, ChangesAreWrittenOffTheMainThreadOncePerTurnOfTheEventLoop) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    Defaults defaults(path);
    for (int value = 0; value < 100; ++value)
        defaults.set(QStringLiteral("counter"), value);
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing is written inside the turn that made the changes";
    // This turn of the loop lets the queued change go out. Synchronizing before the read keeps the
    // check from depending on when the write finishes.
    QCoreApplication::processEvents();
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(Defaults(path).integer(QStringLiteral("counter")), 99);
}

TEST(Defaults, TemporaryFilesOfAnEarlierRunAreRemovedAndTheFolderTightened) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("suite"));
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // A temporary name is a dot, the name of the settings file and a suffix. The second file has
    // the same shape but belongs to another name, so it must stay.
    const QString leftover = folder + QStringLiteral("/.defaults.json.Ab12Cd");
    const QString other = folder + QStringLiteral("/.other.json.Ab12Cd");
    writeAll(leftover, "half");
    writeAll(other, "not ours to judge");
    // Older than this process, as a write killed in an earlier run left it.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    // Both get the same old date, so only the name decides between them. The fresh file below has
    // the matching name and is kept by its age alone.
    for (const QString& each : {leftover, other}) {
        QFile file(each);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(old, QFileDevice::FileModificationTime);
    }
    const QString fresh = folder + QStringLiteral("/.defaults.json.Zz99Yy");
    writeAll(fresh, "a write of now");
    Defaults defaults(folder + QStringLiteral("/defaults.json"));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo::exists(fresh)) << "younger than this process: a write in progress";
    // The folder began as 0755, open to group and others. Building the store was enough to close
    // it, since no value has been set.
    EXPECT_EQ(QFile::permissions(folder) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
} // namespace kuvo
