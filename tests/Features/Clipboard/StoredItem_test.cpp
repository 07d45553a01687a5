/*
 * Checks the JSON form of history records in three steps: the exact bytes that are written, which
 * lists can be read back, and how a record that was read becomes an entry. Some faults make decode
 * refuse the whole list, while others leave the list readable and cost just the one record. The
 * helpers wrap short fragments around a fixed id and date, so a case spells out only the fields it
 * is about.
 */
#include "Features/Clipboard/StoredItem.h"

#include <gtest/gtest.h>

#include <string>

using namespace kuvo;

namespace {
// Two fields without braces, shared by the records built below. Whatever record() appends must
// therefore start with a comma, or be empty to give an object with nothing but id and date.
const char* id = "\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"date\":1.5";
QByteArray list(const QString& records) {
    return QStringLiteral("[%1]").arg(records).toUtf8();
}
QString record(const char* rest) {
    return QStringLiteral("{%1%2}").arg(QString::fromLatin1(id), QString::fromUtf8(rest));
}
} // namespace

TEST(StoredItem, WritesCompactJsonInKeyOrder) {
    // The id is given in lower case and must be written in upper case. The trailing false and true
    // come out as pinned and truncated.
    ClipItem item{QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")),
                  QStringLiteral("hi"), fromReferenceSeconds(1.5), false, true};
    EXPECT_EQ(
        StoredItem::encode({StoredItem::from(item)}),
        QByteArray(
            R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","date":1.5,"kind":"text","text":"hi","pinned":false,"truncated":true}])"));
    EXPECT_EQ(StoredItem::encode({}), QByteArray("[]"));
}

TEST(StoredItem, OneMalformedRecordRefusesTheWholeList) {
    // Put in front of the faulty records, so a refusal shows that one bad record is enough to lose
    // a good one.
    const QString good = record(",\"kind\":\"text\",\"text\":\"a\"");
    struct Case {
        QString records;
        bool readable;
    } cases[] = {
        {good, true},
        {good + "," + record(",\"kind\":\"video\""), true}, // unknown kind: skipped alone
        {good + "," + record(",\"kind\":\"text\""), true},  // missing optional field: skipped alone
        {good + ",{\"date\":1,\"kind\":\"text\",\"text\":\"a\"}", false}, // no id
        {good + "," + QStringLiteral("{\"id\":\"nope\",\"date\":1,\"kind\":\"text\"}"), false},
        {good + "," + record(""), false}, // no kind
        {good + "," + record(",\"kind\":\"text\",\"pinned\":\"yes\""), false},
        {good + "," + record(",\"kind\":\"files\",\"files\":[1]"), false},
        {good + "," + record(",\"kind\":\"text\",\"text\":null"), true},
        // Refused before it is parsed, however well formed: written back it would not stay small.
        {good + "," +
             record((",\"kind\":\"text\",\"text\":\"a\",\"x\":" + std::string(100'000, '[') +
                     std::string(100'000, ']'))
                        .c_str()),
         false},
        {QStringLiteral("{}"), false},
        // A date too large for a double would come back as null once written again.
        {QStringLiteral(
             R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","date":1e400,"kind":"text","text":"a"})"),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredItem::decode(list(c.records)).has_value(), c.readable) << c.records.toStdString();
    // list() adds the brackets itself, so a top-level object and text that breaks off need literal
    // input.
    EXPECT_FALSE(StoredItem::decode("{\"not\":\"a list\"}"));
    EXPECT_FALSE(StoredItem::decode("[{"));
}

TEST(StoredItem, RecordsBecomeEntriesOfTheirList) {
    auto records = StoredItem::decode(list(record(",\"kind\":\"text\",\"text\":\"a\",\"pinned\":false") +
                                           "," + record(",\"kind\":\"image\",\"image\":\"../x.enc\"") + "," +
                                           record(",\"kind\":\"files\",\"files\":[\"/tmp/a b.txt\"]")));
    ASSERT_TRUE(records);
    bool loaderCalled = false;
    // Would succeed if it were called, so the missing entry for "../x.enc" comes from the check on
    // the name and not from a failed load.
    auto loader = [&](const QString&) -> std::optional<QImage> {
        loaderCalled = true;
        return QImage(1, 1, QImage::Format_ARGB32);
    };
    auto text = (*records)[0].item(true, loader);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->pinned) << "the pins list decides, not the record";
    EXPECT_FALSE((*records)[1].item(false, loader));
    EXPECT_FALSE(loaderCalled) << "a name with a slash never reaches the loader";
    auto files = (*records)[2].item(false, loader);
    ASSERT_TRUE(files);
    // Files are described by name without their folder: "/tmp/a b.txt" gives "a b.txt".
    EXPECT_EQ(files->text(), QStringLiteral("a b.txt"));
    EXPECT_DOUBLE_EQ(referenceSeconds(text->date), 1.5);

    // A far date is held at the clock's edge rather than overflowing it.
    auto far = StoredItem::decode(
        R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","date":-1e300,"kind":"text","text":"a"}])");
    ASSERT_TRUE(far);
    auto farItem = (*far)[0].item(false, loader);
    ASSERT_TRUE(farItem);
    // 8e9 seconds are roughly 253 years. The bound is loose on purpose of the check: the date must
    // stay far in the past, without fixing the exact edge of the clock.
    EXPECT_LT(referenceSeconds(farItem->date), -8e9);
}
