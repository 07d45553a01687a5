#include "Features/Clipboard/StoredItem.h"

#include "Base/BoundedFile.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kuvo {
namespace {

using Ordered = nlohmann::ordered_json;
using Json = nlohmann::json;

std::string utf8(const QString& text) {
    return text.toStdString();
}
QString qstring(const Json& value) {
    return QString::fromStdString(value.get<std::string>());
}

// Throws on a wrong type so the whole list is refused, as a strict decoder does; null counts as absent.
std::optional<StoredItem> record(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    auto field = [&](const char* key) -> const Json* {
        auto found = object.find(key);
        return found == object.end() || found->is_null() ? nullptr : &*found;
    };
    const Json* id = field("id");
    const Json* date = field("date");
    const Json* kind = field("kind");
    if (!id || !id->is_string() || !date || !date->is_number() || !kind || !kind->is_string())
        return std::nullopt;
    StoredItem result;
    result.id = qstring(*id);
    if (QUuid::fromString(result.id).isNull()) return std::nullopt;
    result.date = date->get<double>();
    // A number too large for a double parses as infinity and would be written back as null.
    if (!std::isfinite(result.date)) return std::nullopt;
    result.kind = qstring(*kind);
    if (const Json* text = field("text")) {
        if (!text->is_string()) return std::nullopt;
        result.text = qstring(*text);
    }
    if (const Json* files = field("files")) {
        if (!files->is_array()) return std::nullopt;
        QStringList paths;
        for (const Json& path : *files) {
            if (!path.is_string()) return std::nullopt;
            paths.append(qstring(path));
        }
        result.files = paths;
    }
    if (const Json* image = field("image")) {
        if (!image->is_string()) return std::nullopt;
        result.image = qstring(*image);
    }
    for (auto [key, target] :
         {std::pair{"pinned", &result.pinned}, std::pair{"truncated", &result.truncated}}) {
        if (const Json* flag = field(key)) {
            if (!flag->is_boolean()) return std::nullopt;
            *target = flag->get<bool>();
        }
    }
    return result;
}

} // namespace

StoredItem StoredItem::from(const ClipItem& item) {
    StoredItem result{item.idText(), referenceSeconds(item.date), {}, {}, {}, {}, item.pinned, false};
    if (const QString* text = item.textContent()) {
        result.kind = QStringLiteral("text");
        result.text = *text;
        result.truncated = item.truncated;
    } else if (const QList<QUrl>* files = item.filesContent()) {
        result.kind = QStringLiteral("files");
        QStringList paths;
        for (const QUrl& url : *files)
            paths.append(url.path());
        result.files = paths;
    }
    return result;
}

StoredItem StoredItem::imageRecord(const ClipItem& item, const QString& name) {
    return {item.idText(), referenceSeconds(item.date), QStringLiteral("image"), {}, {}, name, item.pinned,
            false};
}

std::optional<ClipItem> StoredItem::item(bool listPinned, const ImageLoader& loadImage) const {
    ClipItem result;
    result.id = QUuid::fromString(id);
    result.date = fromReferenceSeconds(date);
    result.pinned = listPinned;
    if (kind == QLatin1String("text") && text) {
        result.content = *text;
        result.truncated = truncated;
    } else if (kind == QLatin1String("files") && files) {
        QList<QUrl> urls;
        for (const QString& path : *files)
            urls.append(QUrl::fromLocalFile(path));
        result.content = urls;
    } else if (kind == QLatin1String("image") && image && !image->contains(QLatin1Char('/')) && loadImage) {
        std::optional<ClipImage> loaded = loadImage(*image);
        if (!loaded || loaded->isNull()) return std::nullopt;
        result.content = std::move(*loaded);
    } else {
        return std::nullopt;
    }
    return result;
}

QByteArray StoredItem::encode(const std::vector<StoredItem>& records) {
    Ordered list = Ordered::array();
    for (const StoredItem& stored : records) {
        Ordered object = Ordered::object();
        object["id"] = utf8(stored.id);
        object["date"] = stored.date;
        object["kind"] = utf8(stored.kind);
        if (stored.text) object["text"] = utf8(*stored.text);
        if (stored.files) {
            Ordered paths = Ordered::array();
            for (const QString& path : *stored.files)
                paths.push_back(utf8(path));
            object["files"] = std::move(paths);
        }
        if (stored.image) object["image"] = utf8(*stored.image);
        object["pinned"] = stored.pinned;
        object["truncated"] = stored.truncated;
        list.push_back(std::move(object));
    }
    return QByteArray::fromStdString(list.dump(-1, ' ', false, Ordered::error_handler_t::replace));
}

std::optional<std::vector<StoredItem>> StoredItem::decode(const QByteArray& json) {
    if (BoundedFile::nestedDeeperThan(std::string_view(json.constData(), std::size_t(json.size()))))
        return std::nullopt;
    const Json parsed = Json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
    std::vector<StoredItem> records;
    records.reserve(parsed.size());
    for (const Json& object : parsed) {
        std::optional<StoredItem> stored = record(object);
        if (!stored) return std::nullopt;
        records.push_back(std::move(*stored));
    }
    return records;
}

} // namespace kuvo
