#pragma once

#include "Features/Clipboard/ClipItem.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

// One history entry as a JSON record in the list files.
struct StoredItem {
    QString id;
    double date = 0;
    QString kind; // "text", "image" or "files"
    std::optional<QString> text;
    std::optional<QStringList> files;
    std::optional<QString> image;
    bool pinned = false;
    bool truncated = false;

    // Text and files entries; images are made by the store, which owns their files.
    static StoredItem from(const ClipItem& item);
    static StoredItem imageRecord(const ClipItem& item, const QString& name);

    using ImageLoader = std::function<std::optional<ClipImage>(const QString& name)>;
    // The entry back, pinned as the list it came from; nothing for an unknown kind, a missing field or an
    // image that does not load. An image name with "/" is never handed to the loader.
    std::optional<ClipItem> item(bool listPinned, const ImageLoader& loadImage) const;

    // Compact JSON, keys in the order of the fields above, absent keys left out.
    static QByteArray encode(const std::vector<StoredItem>& records);
    // The whole list or nothing: one record missing "id", "date" or "kind", or with a wrong type, fails it.
    static std::optional<std::vector<StoredItem>> decode(const QByteArray& json);
};

} // namespace kuvo
