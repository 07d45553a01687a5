/*
 * Checks the sealed container of the clipboard history, first on its own and then against a second
 * AES-GCM implementation run in Python. A container is five fixed bytes, a 12-byte nonce, the
 * ciphertext and a 16-byte tag, with the file's name as associated data. Seal and open must
 * therefore agree on key and name, or nothing opens. The last test goes one level up and loads a
 * whole folder sealed by Python through the store.
 */
#include "ClipboardTestSupport.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeSecretStore.h"
#include "Features/Clipboard/ClipboardSeal.h"
#include "Features/Clipboard/ClipboardStore.h"
#include "Features/Clipboard/StoredItem.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kuvo;

namespace {

// Thirty-two bytes, the key length of AES-256. It is fixed so that C++ and Python can work with
// the same one, passed to the scripts as hex.
const QByteArray key =
    QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// Runs a script with an independent AES-GCM implementation; its stdout, or nothing when it failed.
std::optional<QByteArray> python(const QString& script, const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // Waiting also fails when the interpreter could not be started. Either way the test is marked
    // as failed here with the script's error output, and the caller only has to stop.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace

TEST(ClipboardSeal, LayoutAndEmptyList) {
    auto sealed = ClipboardSeal::seal("[]", QStringLiteral("pins.enc"), key);
    ASSERT_TRUE(sealed);
    // 5 bytes of header, 12 of nonce, 2 of text and 16 of tag make 35.
    EXPECT_EQ(sealed->size(), 35);
    // The length is given explicitly, so the comparison covers the version byte after the four
    // letters.
    EXPECT_EQ(sealed->left(5), QByteArray("KVCB\x01", 5));
    auto again = ClipboardSeal::seal("[]", QStringLiteral("pins.enc"), key);
    EXPECT_NE(sealed->mid(5, 12), again->mid(5, 12)) << "a fresh nonce for every seal";
    EXPECT_EQ(ClipboardSeal::open(*sealed, QStringLiteral("pins.enc"), key), QByteArray("[]"));
    // One byte short: a key of the wrong length is refused, not padded.
    EXPECT_FALSE(ClipboardSeal::seal("[]", QStringLiteral("pins.enc"), key.left(31)));
}

// Every case changes one thing about a container that otherwise opens, so each failure can be put
// down to that change.
TEST(ClipboardSeal, TamperedContainersDoNotOpen) {
    const QByteArray payload("[{\"id\":\"x\"}]");
    const QByteArray sealed = *ClipboardSeal::seal(payload, QStringLiteral("history.enc"), key);
    // Flips the lowest bit of one byte in a copy. The 12-byte payload gives 45 bytes: index 4 is
    // the version, 6 lies in the nonce, 20 in the ciphertext and 44 in the tag.
    auto flipped = [&](qsizetype at) {
        QByteArray copy = sealed;
        copy[at] = char(copy[at] ^ 0x01);
        return copy;
    };
    QByteArray otherKey = key;
    otherKey[0] = 'x';
    struct Case {
        const char* what;
        QByteArray data;
        QString name;
        QByteArray key;
    } cases[] = {
        {"renamed file (associated data)", sealed, QStringLiteral("pins.enc"), key},
        {"version byte", flipped(4), QStringLiteral("history.enc"), key},
        {"magic", flipped(0), QStringLiteral("history.enc"), key},
        {"too short", sealed.left(32), QStringLiteral("history.enc"), key},
        {"flipped tag byte", flipped(sealed.size() - 1), QStringLiteral("history.enc"), key},
        {"flipped ciphertext byte", flipped(20), QStringLiteral("history.enc"), key},
        {"flipped nonce byte", flipped(6), QStringLiteral("history.enc"), key},
        {"wrong key", sealed, QStringLiteral("history.enc"), otherKey},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ClipboardSeal::open(c.data, c.name, c.key)) << c.what;
    // The untouched container still opens with the right name and key, which shows that the
    // refusals above come from the changes.
    EXPECT_EQ(ClipboardSeal::open(sealed, QStringLiteral("history.enc"), key), payload);
}

// The container against the python3-cryptography implementation of AES-GCM, in both directions.
TEST(ClipboardSeal, MatchesAnIndependentImplementation) {
    QTemporaryDir folder;
    // The accent, the slash and the spaces test how text is written to JSON, and the quarter
    // second is a fraction a double holds exactly.
    ClipItem text{QUuid::createUuid(), QStringLiteral("olá / mundo"), fromReferenceSeconds(800000000.25),
                  true, true};
    ClipItem files{QUuid::createUuid(), QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt")}, {}, false, false};
    ClipItem picture{QUuid::createUuid(), QImage(1, 1, QImage::Format_ARGB32), {}, false, false};
    const QByteArray json = StoredItem::encode({StoredItem::from(text), StoredItem::from(files),
                                                StoredItem::imageRecord(picture, picture.idText() + ".enc")});
    // The script takes the associated data from the file's base name, so the file must be called
    // what it was sealed as.
    const QString ours = folder.filePath("pins.enc");
    {
        // The block closes the file, and so writes it out, before Python reads it.
        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*ClipboardSeal::seal(json, QStringLiteral("pins.enc"), key));
    }
    // Besides decrypting, the script fixes the JSON form: the order of keys in each kind of
    // record, and no spaces outside the text. An escaped accent or slash would fail too, as the
    // text would then not be found and its spaces would remain.
    const QString opener = QStringLiteral(R"(
import json, os, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
path, key = sys.argv[1], bytes.fromhex(sys.argv[2])
data = open(path, 'rb').read()
assert data[:5] == b'KVCB\x01'
plain = AESGCM(key).decrypt(data[5:17], data[17:], os.path.basename(path).encode())
records = json.loads(plain)
orders = [list(r.keys()) for r in records]
assert orders[0] == ['id', 'date', 'kind', 'text', 'pinned', 'truncated'], orders[0]
assert orders[1] == ['id', 'date', 'kind', 'files', 'pinned', 'truncated'], orders[1]
assert orders[2] == ['id', 'date', 'kind', 'image', 'pinned', 'truncated'], orders[2]
assert b' ' not in plain.replace('olá / mundo'.encode(), b'')
sys.stdout.write(records[0]['text'])
)");
    auto opened = python(opener, {ours, QString::fromLatin1(key.toHex())});
    ASSERT_TRUE(opened);
    EXPECT_EQ(QString::fromUtf8(*opened), QStringLiteral("olá / mundo"));

    // The sealed bytes are printed as hex, so binary data does not have to pass through the output
    // as it is.
    const QString sealer = QStringLiteral(R"(
import os, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
key, name = bytes.fromhex(sys.argv[1]), sys.argv[2]
nonce = os.urandom(12)
sys.stdout.buffer.write((b'KVCB\x01' + nonce + AESGCM(key).encrypt(nonce, b'[1,2,3]', name.encode())).hex().encode())
)");
    auto theirs = python(sealer, {QString::fromLatin1(key.toHex()), QStringLiteral("0A1B.enc")});
    ASSERT_TRUE(theirs);
    const QByteArray container = QByteArray::fromHex(*theirs);
    EXPECT_EQ(ClipboardSeal::open(container, QStringLiteral("0A1B.enc"), key), QByteArray("[1,2,3]"));
    // The same bytes under a name one letter apart do not open.
    EXPECT_FALSE(ClipboardSeal::open(container, QStringLiteral("0A1C.enc"), key));
}

// A history folder sealed entirely by the other implementation loads through our store.
TEST(ClipboardSeal, TheStoreOpensFilesSealedElsewhere) {
    QTemporaryDir folder;
    // Writes both files of a history folder. The record in pins.enc says it is not pinned, which
    // the check at the end relies on.
    const QString script = QStringLiteral(R"(
import os, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
folder, key = sys.argv[1], bytes.fromhex(sys.argv[2])
def seal(name, data):
    nonce = os.urandom(12)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(b'KVCB\x01' + nonce + AESGCM(key).encrypt(nonce, data, os.path.basename(name).encode()))
seal('pins.enc', b'[{"truncated":false,"pinned":false,"text":"sealed elsewhere","kind":"text","date":10.5,"id":"0b5e0c43-9a2c-4d47-9a6f-4b1f3ad20e11"}]')
seal('history.enc', b'[]')
)");
    ASSERT_TRUE(python(script, {folder.path(), QString::fromLatin1(key.toHex())}));
    FakeSecretStore secrets;
    // The key has to be in the secret store before loading, as that is where the store gets it.
    secrets.put(ClipboardStore::keyItem(), key);
    FakeClock clock;
    ClipboardStore store(folder.path(), secrets, clock);
    // Stays empty until the callback runs, so an empty list can be told from no answer yet.
    std::optional<std::vector<ClipItem>> loaded;
    store.load(true, [&](std::vector<ClipItem> entries) { loaded = std::move(entries); });
    ASSERT_TRUE(test::waitUntil([&] { return loaded.has_value(); }));
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0].text(), QStringLiteral("sealed elsewhere"));
    // Being in pins.enc makes an entry pinned, even though its own record says false.
    EXPECT_TRUE((*loaded)[0].pinned);
    EXPECT_TRUE(store.unreadableFiles().isEmpty());
}
