#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kuvo {

// The sealed container of the history files: "KVCB", version 1, a 12-byte nonce, the AES-256-GCM
// ciphertext and its 16-byte tag. The file's bare name is the associated data, so a file moved to another
// name does not open.
namespace ClipboardSeal {
inline constexpr char magic[] = {'K', 'V', 'C', 'B', 0x01};
inline constexpr int headerSize = 5;
inline constexpr int nonceSize = 12;
inline constexpr int tagSize = 16;
inline constexpr int overhead = headerSize + nonceSize + tagSize; // 33
inline constexpr int keySize = 32;

// Nothing when the key is not 32 bytes, the random draw fails or the cipher fails.
std::optional<QByteArray> seal(const QByteArray& data, const QString& name, const QByteArray& key);
// Nothing unless the header matches exactly and the box authenticates under `key` with `name`.
std::optional<QByteArray> open(const QByteArray& data, const QString& name, const QByteArray& key);
// 32 bytes from the system's generator, or nothing when the draw fails.
std::optional<QByteArray> randomKey();
} // namespace ClipboardSeal

} // namespace kuvo
