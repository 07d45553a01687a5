#include "Base/AtomicFile.h"

#include "Fakes/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace kuvo {
namespace {

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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
    std::string path(const char* name) const {
        return (folder.path() + QLatin1Char('/')).toStdString() + name;
    }
    QTemporaryDir folder;
};

TEST_F(AtomicFileTest, WritesAndReplacesWithTheModeAskedOrTheOneAlreadyThere) {
    const mode_t mask = ::umask(077); // the mode asked is applied whatever the umask
    const std::string target = path("settings.json");

    EXPECT_TRUE(AtomicFile::write(target, "first"));
    EXPECT_EQ(contents(target), "first");
    EXPECT_EQ(modeOf(target), 0600u);

    ::chmod(target.c_str(), 0640);
    EXPECT_TRUE(AtomicFile::write(target, "second", {.keepMode = true}));
    EXPECT_EQ(contents(target), "second");
    EXPECT_EQ(modeOf(target), 0640u);

    EXPECT_TRUE(AtomicFile::write(target, "third"));
    EXPECT_EQ(modeOf(target), 0600u);

    const std::string shared = path("shared.json");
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
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("empty"), QStringLiteral("event"),
                                            QStringLiteral("settings.json"), QStringLiteral("shared.json")}));
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryBehind) {
    const std::string target = path("history.enc");
    ASSERT_TRUE(AtomicFile::write(target, "old content"));
    ::mkdir(path("folder").c_str(), 0700);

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
        EXPECT_EQ(result.code(), std::error_code(c.error, std::generic_category())) << c.what;
    }

    {
        // The disk refuses the bytes half way: the old content stays, whole.
        const FileSizeLimit limit(4096);
        const AtomicFile::Result result = AtomicFile::write(target, std::string(10'000, 'n'));
        EXPECT_EQ(result.error, EFBIG);
    }
    EXPECT_EQ(contents(target), "old content");
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("folder"), QStringLiteral("history.enc")}));
}

TEST_F(AtomicFileTest, ALinkAtThePathIsReplacedNotFollowed) {
    const std::string outside = path("outside");
    ASSERT_TRUE(AtomicFile::write(outside, "theirs"));
    ASSERT_EQ(::symlink(outside.c_str(), path("link").c_str()), 0);
    EXPECT_TRUE(AtomicFile::write(path("link"), "ours"));
    EXPECT_EQ(contents(outside), "theirs");
    EXPECT_EQ(contents(path("link")), "ours");
}

} // namespace
} // namespace kuvo
