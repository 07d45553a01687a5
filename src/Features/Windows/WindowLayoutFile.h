#pragma once

#include "Features/Windows/WindowLayout.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuvo {

// The saved layouts file: one compact JSON array of layouts, keys in writer order, upper-case UUIDs,
// dates in reference-date seconds; a layout without a slot has no "hotKey" key.
namespace WindowLayoutFile {

// A larger file is not read at all: no real list comes near it.
inline constexpr qint64 maxBytes = 8 * 1024 * 1024;

// $XDG_DATA_HOME/Kuvo Control/layouts.json
QString path();

// The layouts, or none when the bytes are not such a list (not JSON, not an array, a key missing or of
// the wrong type, a bad UUID, a number that is not finite). Unknown keys are ignored; a null "hotKey" is
// no slot.
std::optional<std::vector<WindowLayout>> decode(std::string_view bytes);
std::string encode(const std::vector<WindowLayout>& layouts);

enum class ReadStatus {
    missing,     // nothing to read: no list yet
    loaded,      // the list is in `layouts`
    undecodable, // there is a file, but no list could be taken from it (or it is too large to be one)
    unreadable,  // something is there that cannot be read: no permission, no regular file
};
struct ReadResult {
    ReadStatus status = ReadStatus::missing;
    std::vector<WindowLayout> layouts;
};
ReadResult read(const QString& path);

// Moves an undecodable file out of the way under a time-stamped name beside it, never over another file.
// The new name, or none when it could not be moved.
std::optional<QString> setAside(const QString& path, const QString& stamp);

// Writes the bytes atomically, owner-only in an owner-only folder, through a symbolic link at the path;
// false when they are not in place.
bool write(const QString& path, const std::string& bytes);

} // namespace WindowLayoutFile

} // namespace kuvo
