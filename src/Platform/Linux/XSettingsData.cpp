#include "Platform/Linux/XSettingsData.h"

#include <cstdint>

namespace kuvo::XSettingsData {

namespace {

// Reads the property's numbers in the byte order its first byte names, never past its end.
struct XSettingsCursor {
    const QByteArray& data;
    bool bigEndian;
    qsizetype at = 0;

    bool has(qsizetype count) const { return count >= 0 && at <= data.size() - count; }
    std::optional<std::uint32_t> number(int bytes) {
        if (!has(bytes)) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const auto byte = static_cast<std::uint8_t>(data[at + (bigEndian ? i : bytes - 1 - i)]);
            value = (value << 8) | byte;
        }
        at += bytes;
        return value;
    }
    bool skip(qsizetype count) {
        if (!has(count)) return false;
        at += count;
        return true;
    }
    static qsizetype padded(qsizetype length) { return (length + 3) & ~qsizetype(3); }
};

} // namespace

std::optional<std::int32_t> integer(const QByteArray& data, const QString& name) {
    if (data.size() < 12) return std::nullopt;
    XSettingsCursor cursor{data, data[0] != 0};
    cursor.skip(4);
    if (!cursor.number(4)) return std::nullopt; // serial
    const auto count = cursor.number(4);
    if (!count) return std::nullopt;
    const QByteArray wanted = name.toUtf8();
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = cursor.number(1);
        if (!type || !cursor.skip(1)) return std::nullopt;
        const auto length = cursor.number(2);
        if (!length || !cursor.has(XSettingsCursor::padded(*length))) return std::nullopt;
        const QByteArray key = data.mid(cursor.at, *length);
        cursor.skip(XSettingsCursor::padded(*length));
        if (!cursor.number(4)) return std::nullopt; // last change
        switch (*type) {
        case 0: {
            const auto value = cursor.number(4);
            if (!value) return std::nullopt;
            if (key == wanted) return static_cast<std::int32_t>(*value);
            break;
        }
        case 1: {
            const auto size = cursor.number(4);
            if (!size || !cursor.skip(XSettingsCursor::padded(*size))) return std::nullopt;
            break;
        }
        case 2:
            if (!cursor.skip(8)) return std::nullopt;
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace kuvo::XSettingsData
