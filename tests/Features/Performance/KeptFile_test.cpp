// The statistics file kept open between readings: always what its path names now.

#include "Features/Performance/KeptFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

void keptWrite(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(KeptFileTest, ReadsWhatThePathNamesNow) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stat"));
    KeptFile file(path.toStdString());
    std::string buffer = "left over";
    EXPECT_FALSE(file.read(buffer)); // not there yet
    EXPECT_TRUE(buffer.empty());

    keptWrite(path, "first");
    ASSERT_TRUE(file.read(buffer));
    EXPECT_EQ(buffer, "first");
    keptWrite(path, "rewritten where it is, and longer"); // the same file, truncated
    ASSERT_TRUE(file.read(buffer));
    EXPECT_EQ(buffer, "rewritten where it is, and longer");

    // Another file moved over the name, then none at all.
    keptWrite(dir.filePath(QStringLiteral("next")), "moved over");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("next")), path));
    ASSERT_TRUE(file.read(buffer));
    EXPECT_EQ(buffer, "moved over");
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(file.read(buffer));
    EXPECT_TRUE(buffer.empty());

    // Longer than one read, and back again after it was gone.
    const QByteArray big(10'000, 'x');
    keptWrite(path, big);
    ASSERT_TRUE(file.read(buffer));
    EXPECT_EQ(buffer, big.toStdString());
}

// The first figure of /proc/self/io: the bytes this process has read, reading that file included.
std::uint64_t keptBytesRead(const std::string& text) {
    const std::size_t colon = text.find(": ");
    std::uint64_t value = 0;
    if (colon != std::string::npos)
        std::from_chars(text.data() + colon + 2, text.data() + text.size(), value);
    return value;
}

TEST(KeptFileTest, AProcFileIsReadAfreshThroughOneDescriptor) {
    KeptFile file("/proc/self/io");
    std::string buffer;
    if (!file.read(buffer)) GTEST_SKIP() << "no I/O accounting in this kernel";
    const auto descriptors = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size();
    };
    const auto open = descriptors();
    const std::uint64_t first = keptBytesRead(buffer);
    const std::size_t firstSize = buffer.size();
    ASSERT_TRUE(file.read(buffer));
    // The first reading's own bytes count in the second.
    EXPECT_GE(keptBytesRead(buffer), first + firstSize);
    EXPECT_EQ(descriptors(), open);
}

} // namespace
} // namespace kuvo
