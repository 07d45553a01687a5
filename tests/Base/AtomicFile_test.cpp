/*
 * Exercises file replacement on a real temporary folder: content, permission bits, error codes,
 * links and the cleaning up of temporary files. A write either puts the complete new content at
 * the path or leaves the old file whole, so the tests look at the folder's listing as well as at
 * the file. Options change how the mode is chosen, whether links are followed and whether data is
 * flushed to disk.
 */
#include "Base/AtomicFile.h"

#include "Fakes/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace kuvo {
namespace {

// A file that can't be opened gives an empty string too, so an empty result alone doesn't prove
// that the file exists.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Keeps the permission, set-id and sticky bits and drops the file type. stat follows links, so for
// a link this is the mode of its target.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Every name in the folder, hidden ones too.
QStringList entries(const QTemporaryDir& folder) {
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct AtomicFileTest : ::testing::Test {
    // An empty name gives the folder's path with a trailing slash, which serves as the target
    // without a file name further down.
    std::string path(const char* name) const {
        return (folder.path() + QLatin1Char('/')).toStdString() + name;
    }
    QTemporaryDir folder;
};

TEST_F(AtomicFileTest, WritesAndReplacesWithTheModeAskedOrTheOneAlreadyThere) {
    // With this mask a file created with 0644 would end up 0600, so the modes below hold only if
    // they are set explicitly. The mask belongs to the whole process, hence the restoring at the
    // end; the checks before it are EXPECTs, which don't leave the test early.
    const mode_t mask = ::umask(077); // the mode asked is applied whatever the umask
    const std::string target = path("settings.json");

    EXPECT_TRUE(AtomicFile::write(target, "first"));
    EXPECT_EQ(contents(target), "first");
    EXPECT_EQ(modeOf(target), 0600u);

    ::chmod(target.c_str(), 0640);
    // The file being replaced has 0640, and keepMode carries that over to the new one.
    EXPECT_TRUE(AtomicFile::write(target, "second", {.keepMode = true}));
    EXPECT_EQ(contents(target), "second");
    EXPECT_EQ(modeOf(target), 0640u);

    // Without keepMode the default 0600 comes back, even though the file there had 0640.
    EXPECT_TRUE(AtomicFile::write(target, "third"));
    EXPECT_EQ(modeOf(target), 0600u);

    const std::string shared = path("shared.json");
    // No file exists here yet, so keepMode has nothing to keep and the mode asked for applies.
    EXPECT_TRUE(AtomicFile::write(shared, std::string(70'000, 'x'), {.mode = 0644, .keepMode = true}));
    EXPECT_EQ(modeOf(shared), 0644u);
    EXPECT_EQ(contents(shared).size(), 70'000u);

    EXPECT_TRUE(AtomicFile::write(path("empty"), ""));
    EXPECT_EQ(contents(path("empty")), "");
    // Without the flush to disk (an event read at once) it is still one rename, mode and all.
    EXPECT_TRUE(AtomicFile::write(path("event"), "fresh", {.durable = false}));
    EXPECT_TRUE(AtomicFile::write(path("event"), "fresher", {.durable = false}));
    EXPECT_EQ(contents(path("event")), "fresher");
    EXPECT_EQ(modeOf(path("event")), 0600u);
    ::umask(mask);
    // Proves that the empty file was really made, and that none of the writes left a temporary
    // file behind.
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("empty"), QStringLiteral("event"),
                                            QStringLiteral("settings.json"), QStringLiteral("shared.json")}));
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryBehind) {
    const std::string target = path("history.enc");
    ASSERT_TRUE(AtomicFile::write(target, "old content"));
    ::mkdir(path("folder").c_str(), 0700);

    // Targets that can't be replaced by a file, each with the errno the result must report.
    struct {
        const char* what;
        std::string target;
        int error;
    } const cases[] = {
        {"missing folder", path("missing/file"), ENOENT},
        {"a folder in the way", path("folder"), EISDIR},
        {"no name", path(""), EISDIR},
    };
    for (const auto& c : cases) {
        const AtomicFile::Result result = AtomicFile::write(c.target, "new");
        EXPECT_FALSE(result) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        // The same number also has to be available as a standard error code, in the generic
        // category that errno values belong to.
        EXPECT_EQ(result.code(), std::error_code(c.error, std::generic_category())) << c.what;
    }

    {
        // The disk refuses the bytes half way: the old content stays, whole.
        const FileSizeLimit limit(4096);
        // 10,000 bytes against a limit of 4096, so the failure comes after part of the data could
        // be written. The limit is confined to this block, and the checks after it run without it.
        const AtomicFile::Result result = AtomicFile::write(target, std::string(10'000, 'n'));
        EXPECT_EQ(result.error, EFBIG);
    }
    EXPECT_EQ(contents(target), "old content");
    // Only what the test made itself is left: no partial file, and no "missing" folder created
    // along the way.
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("folder"), QStringLiteral("history.enc")}));
}

TEST_F(AtomicFileTest, ALinkAtThePathIsReplacedNotFollowed) {
    const std::string outside = path("outside");
    ASSERT_TRUE(AtomicFile::write(outside, "theirs"));
    ASSERT_EQ(::symlink(outside.c_str(), path("link").c_str()), 0);
    EXPECT_TRUE(AtomicFile::write(path("link"), "ours"));
    // contents() would read through a link, so the old text here and the new one at the link's
    // path show that they are now two separate files.
    EXPECT_EQ(contents(outside), "theirs");
    EXPECT_EQ(contents(path("link")), "ours");
}

// The chain is settings.json to middle to dotfiles/real.json, with one absolute and one relative
// link, so both kinds have to be resolved.
TEST_F(AtomicFileTest, ThroughLinksReplacesTheFileALinkChainEndsAtAndKeepsTheLinks) {
    ASSERT_EQ(::mkdir(path("dotfiles").c_str(), 0700), 0);
    ASSERT_TRUE(AtomicFile::write(path("dotfiles/real.json"), "old"));
    ASSERT_EQ(::symlink("dotfiles/real.json", path("middle").c_str()), 0); // relative to its own folder
    ASSERT_EQ(::symlink(path("middle").c_str(), path("settings.json").c_str()), 0);

    EXPECT_TRUE(AtomicFile::write(path("settings.json"), "new", {.throughLinks = true}));
    EXPECT_EQ(contents(path("dotfiles/real.json")), "new");
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and report a regular file either way.
    ASSERT_EQ(::lstat(path("settings.json").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The end of the chain is returned, not the next step, which would be "middle".
    EXPECT_EQ(AtomicFile::linkTarget(path("settings.json")), path("dotfiles/real.json"));

    // A link that leads nowhere yet: the file is made where it points.
    ASSERT_EQ(::symlink("dotfiles/later.json", path("later.json").c_str()), 0);
    EXPECT_TRUE(AtomicFile::write(path("later.json"), "made", {.throughLinks = true}));
    EXPECT_EQ(contents(path("dotfiles/later.json")), "made");

    // Never a device through a link.
    ASSERT_EQ(::symlink("/dev/null", path("device").c_str()), 0);
    // Renaming a file onto the target would replace the device node itself wherever the process
    // has the rights, so the write is refused and the node is checked afterwards.
    EXPECT_EQ(AtomicFile::write(path("device"), "x", {.throughLinks = true}).error, EINVAL);
    struct stat device {};
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    ASSERT_EQ(::symlink(path("loop").c_str(), path("loop").c_str()), 0);
    // The link points at itself. Resolving it has to end with an error instead of going round
    // forever.
    EXPECT_EQ(AtomicFile::write(path("loop"), "x", {.throughLinks = true}).error, ELOOP);
}

// A leftover is recognised by its name, a dot, the target's name, another dot and six letters or
// digits, and by being older than this process. One character too many or an underscore is enough
// to spare a file.
TEST_F(AtomicFileTest, LeftoversOfEarlierRunsAreRemovedByName) {
    struct Case {
        const char* name;
        bool old;
        bool removedForTarget; // removeLeftovers(folder, "history.enc")
        bool removedForAll;    // removeLeftovers(folder)
    } cases[] = {
        {".history.enc.Ab12Cd", true, true, true},
        {".history.enc.Ab12Cd-not", true, false, false},
        {".pins.enc.x9Y8z7", true, false, true},
        {".history.enc.Zz99Yy", false, false, false}, // younger than this process: a write under way
        {"history.enc.Ab12Cd", true, false, false},   // not hidden: not a temporary file of ours
        {".history.enc.Ab_2Cd", true, false, false},
    };
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            // The stream is a temporary that writes and closes by the end of the line. That has to
            // happen before the time is set back, as a later write would renew it.
            std::ofstream(path(c.name)) << "half";
            if (c.old) {
                // Leaves the access time alone and sets the modification time to long before this
                // process started.
                const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
                ::utimensat(AT_FDCWD, path(c.name).c_str(), times, 0);
            }
        }
        // An empty name stands for every target, so .pins.enc.x9Y8z7 goes in the second pass but
        // stays in the first.
        AtomicFile::removeLeftovers(folder.path().toStdString(), all ? "" : "history.enc");
        for (const Case& c : cases) {
            // access fails once the file is gone. Whatever survived is deleted after the check, so
            // the second pass starts from an empty folder.
            EXPECT_EQ(::access(path(c.name).c_str(), F_OK) != 0, all ? c.removedForAll : c.removedForTarget)
                << c.name << (all ? " (all)" : " (history.enc)");
            ::unlink(path(c.name).c_str());
        }
    }
}

} // namespace
} // namespace kuvo
