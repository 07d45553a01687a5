/*
 * Checks how processOwner() goes from a process id to the program it belongs to, climbing through
 * parents while they run the same executable. A small proc tree in a temporary folder fixes ids
 * and parents; the last test reads the running system instead.
 */
#include "Platform/Linux/ProcessOwner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <unistd.h>

using namespace kuvo;

namespace {

// A proc tree: each process with its executable link, its stat line and its comm name.
class ProcessOwnerTest : public testing::Test {
protected:
    void process(int pid, int parent, const char* exe, const char* comm) {
        const QString dir = root.filePath(QString::number(pid));
        QDir().mkpath(dir);
        // The target need not exist: a dangling link can still be read.
        std::filesystem::create_symlink(exe, (dir + QStringLiteral("/exe")).toStdString());
        write(dir + QStringLiteral("/stat"),
              QStringLiteral("%1 (%2) S %3 1 1 0").arg(pid).arg(comm).arg(parent));
        write(dir + QStringLiteral("/comm"), QString::fromUtf8(comm) + QLatin1Char('\n'));
    }
    static void write(const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir root;
};

} // namespace

// From 220 the climb goes over 210 to 200 and stops there, because 100 runs bash. The name is then
// the one of 200, "browser", and not "Web Content".
TEST_F(ProcessOwnerTest, HelpersRiseToTheTopmostAncestorRunningTheSameProgram) {
    process(1, 0, "/sbin/init", "init");
    process(100, 1, "/usr/bin/bash", "bash");
    process(200, 100, "/usr/lib/browser/browser", "browser");
    // The stat line becomes "210 (browser) S 9) S 200 1 1 0". Only a reader that looks for the
    // last closing bracket finds parent 200; the first one would give 9.
    process(210, 200, "/usr/lib/browser/browser", "browser) S 9"); // a name that looks like fields
    process(220, 210, "/usr/lib/browser/browser", "Web Content");
    process(300, 100, "/usr/bin/paplay", "paplay");

    struct Case {
        int pid;
        ProcessOwner want;
    };
    for (const Case& c : std::vector<Case>{
             {220, {200, QStringLiteral("/usr/lib/browser/browser"), QStringLiteral("browser")}},
             {300, {300, QStringLiteral("/usr/bin/paplay"), QStringLiteral("paplay")}},
             {999, {999, {}, {}}}, // gone
             {0, {0, {}, {}}},
         }) {
        const ProcessOwner owner = processOwner(c.pid, root.path());
        EXPECT_EQ(owner.pid, c.want.pid) << c.pid;
        EXPECT_EQ(owner.executable, c.want.executable) << c.pid;
        EXPECT_EQ(owner.name, c.want.name) << c.pid;
    }
    // A loop in a corrupt tree ends.
    process(400, 401, "/x", "a");
    // Each is the other's parent and both run /x, so neither the root nor a different program ends
    // the climb. Either id is accepted as the answer.
    process(401, 400, "/x", "b");
    EXPECT_TRUE(processOwner(400, root.path()).pid == 400 || processOwner(400, root.path()).pid == 401);
}

TEST_F(ProcessOwnerTest, ReadsTheRealProcFileSystem) {
    // The test may itself be started by a process with the same executable, so the exact id is not
    // compared.
    const ProcessOwner self = processOwner(::getpid());
    EXPECT_GT(self.pid, 0);
    EXPECT_FALSE(self.executable.isEmpty());
    EXPECT_FALSE(self.name.isEmpty());
}
