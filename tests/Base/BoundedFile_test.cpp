// Reading a file of bounded size: the limit itself, one byte more, and paths that are no regular file.

#include "Base/BoundedFile.h"

#include <QTemporaryDir>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kuvo {
namespace {

TEST(BoundedFile, ReadsUpToTheLimitAndRefusesMore) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("f")).toStdString();
    std::ofstream(path) << "12345";
    const auto exact = BoundedFile::read(path, 5);
    EXPECT_TRUE(exact.ok());
    EXPECT_EQ(exact.bytes, "12345");
    const auto over = BoundedFile::read(path, 4);
    EXPECT_FALSE(over.ok());
    EXPECT_EQ(over.tooLarge, 5);
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_EQ(BoundedFile::read(dir.filePath(QStringLiteral("missing")).toStdString(), 4).error, ENOENT);
}

TEST(BoundedFile, RefusesWhatIsNoRegularFile) {
    QTemporaryDir dir;
    const std::string fifo = dir.filePath(QStringLiteral("fifo")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(BoundedFile::read(fifo, 100).error, EINVAL);
    EXPECT_EQ(BoundedFile::read(dir.path().toStdString(), 100).error, EINVAL);
    EXPECT_EQ(BoundedFile::read("/dev/zero", 100).error, EINVAL);
}

TEST(BoundedFile, AGrowingFileIsCutAtTheLimitPlusOne) {
    // /proc files report size 0 yet hold more: read as a file grown after the size was asked.
    const auto result = BoundedFile::read("/proc/self/maps", 16);
    EXPECT_EQ(result.tooLarge, 17);
}

TEST(BoundedFile, NestingIsCountedOutsideStringsOnly) {
    struct Case {
        std::string json;
        std::size_t limit;
        bool deeper;
    } cases[] = {
        {R"({"a":[1]})", 2, false},
        {R"({"a":[[1]]})", 2, true},
        {R"({"a":"[[[[[[[[[["})", 1, false},
        {R"({"a":"\"[[[["})", 1, false},
        {R"({"a":"\\"}[[)", 1, true}, // an escaped backslash ends the string before the quote
        {"]]]]][[", 1, true},         // stray closers do not buy depth
        {std::string(100'000, '[') + std::string(100'000, ']'), BoundedFile::jsonDepthLimit, true},
        {std::string(32, '[') + std::string(32, ']'), BoundedFile::jsonDepthLimit, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoundedFile::nestedDeeperThan(c.json, c.limit), c.deeper) << c.json.substr(0, 40);
}

} // namespace
} // namespace kuvo
