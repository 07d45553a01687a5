// What a URI list offered on the clipboard gives as copied files: local files only, all or nothing.

#include "Platform/Linux/X11Pasteboard.h"

#include <gtest/gtest.h>

using namespace kuvo;

TEST(X11PasteboardTest, FileUrlsOfAUriList) {
    struct Case {
        QByteArray list;
        QStringList files;
    };
    const std::vector<Case> cases{
        {"file:///tmp/a.txt\r\nfile:///tmp/b%20c.png\r\n",
         {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b c.png")}},
        {"# a comment\nfile:///tmp/a.txt\n\n", {QStringLiteral("/tmp/a.txt")}},
        {"file:///tmp/a.txt\nhttps://example.com/b\n", {}},
        {"not a url at all", {}},
        {"file://", {}},
        {"", {}},
        {QByteArray("file:///tmp/\xff\x00x", 15), {}},
    };
    for (const Case& c : cases) {
        QStringList files;
        for (const QUrl& url : X11Pasteboard::fileUrls(c.list))
            files.append(url.toLocalFile());
        EXPECT_EQ(files, c.files) << c.list.toStdString();
    }
}
