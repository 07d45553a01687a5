// libFuzzer target: opening a sealed history file. The first byte picks what the rest is: a file to open
// as it stands, or a payload that is sealed, damaged at one place and must then refuse to open.

#include "Features/Clipboard/ClipboardSeal.h"

#include <cstddef>
#include <cstdint>

using namespace kuvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray key(32, '\x2a');
    static const QString name = QStringLiteral("pins.enc");
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        if (const auto plain = ClipboardSeal::open(rest, name, key);
            plain && plain->size() != rest.size() - 33)
            __builtin_trap();
        return 0;
    }
    const auto sealed = ClipboardSeal::seal(rest, name, key);
    if (!sealed || sealed->size() != rest.size() + 33) __builtin_trap();
    if (ClipboardSeal::open(*sealed, name, key) != rest) __builtin_trap();
    QByteArray damaged = *sealed;
    const qsizetype at = qsizetype((size * 2654435761u) % size_t(damaged.size()));
    damaged[at] = char(damaged[at] ^ (data[0] | 1));
    if (ClipboardSeal::open(damaged, name, key)) __builtin_trap();
    if (ClipboardSeal::open(*sealed, QStringLiteral("history.enc"), key)) __builtin_trap();
    if (ClipboardSeal::open(sealed->left(sealed->size() - 1), name, key)) __builtin_trap();
    return 0;
}
