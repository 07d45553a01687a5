/*
 * Makes nested folders under a temporary root and reads back their permission bits, then tries a
 * folder that is too wide and a path held by a file.
 */
#include "Base/PrivateFolder.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo {
namespace {

// 07777 drops the file type and keeps the permission, set-id and sticky bits.
mode_t folderModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(PrivateFolder, WhatItMakesIsOwnerOnlyAndWhatWasThereAboveStaysAsItWas) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    ::chmod(root.c_str(), 0755);
    // Under 022 a folder made with 0777 would come out as 0755, so 0700 can't be the mask's doing.
    // The mask belongs to the whole process, hence restored.
    const mode_t mask = ::umask(022);
    EXPECT_FALSE(PrivateFolder::make(root + "/Kuvo Control/Clipboard/images"));
    ::umask(mask);
    EXPECT_EQ(folderModeOf(root), 0755u) << "not ours";
    EXPECT_EQ(folderModeOf(root + "/Kuvo Control"), 0700u);
    EXPECT_EQ(folderModeOf(root + "/Kuvo Control/Clipboard"), 0700u);
    EXPECT_EQ(folderModeOf(root + "/Kuvo Control/Clipboard/images"), 0700u);

    // Made wider by an earlier version: tightened.
    ::chmod((root + "/Kuvo Control").c_str(), 0755);
    EXPECT_FALSE(PrivateFolder::make(root + "/Kuvo Control"));
    EXPECT_EQ(folderModeOf(root + "/Kuvo Control"), 0700u);

    ASSERT_EQ(::close(::creat((root + "/file").c_str(), 0600)), 0);
    EXPECT_EQ(PrivateFolder::make(root + "/file"), std::make_error_code(std::errc::not_a_directory));
}

} // namespace
} // namespace kuvo
