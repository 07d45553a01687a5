/*
 * Reads and writes the saved layouts as one JSON array. read() tidies the folder, loads the file
 * up to a size limit and passes the bytes to decode(), which is strict: one missing required field
 * or wrong type refuses the whole file, so a partly understood list is not handed on. encode()
 * writes the same fields that decode() looks for, and write() puts the result on disk. setAside()
 * renames a file out of the way under a name that is still free, which keeps its contents.
 */
#include "Features/Windows/WindowLayoutFile.h"

#include "Base/AtomicFile.h"
#include "Base/BoundedFile.h"
#include "Base/PrivateFolder.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <nlohmann/json.hpp>

namespace kuvo::WindowLayoutFile {

namespace {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// Only the 36-character hyphenated form, either case.
std::optional<QUuid> layoutFileUuid(const std::string& text) {
    if (text.size() != 36) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // The hyphens must fall at 8, 13, 18 and 23, with hex digits everywhere else. The cast
        // matters because isxdigit is undefined for negative char values, which bytes above 127
        // can be.
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
    // fromString() reports failure as the null id, so null counts as an error unless the text
    // spells out that very id.
    if (id.isNull() && text != "00000000-0000-0000-0000-000000000000") return std::nullopt;
    return id;
}

// A missing key and a value of another type give the same nullopt; an empty string is a valid
// result.
std::optional<QString> layoutFileText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get_ref<const std::string&>());
}

std::optional<double> layoutFileNumber(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A value written as 2.0 is refused, because the parser stores it as floating point.
std::optional<std::int64_t> layoutFileInteger(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    return std::nullopt;
}

// All seven fields are required, so an empty title still has to be present. Unknown keys are
// ignored.
std::optional<WindowLayout::Entry> layoutFileEntry(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto bundleID = layoutFileText(object, "bundleID");
    const auto appName = layoutFileText(object, "appName");
    const auto title = layoutFileText(object, "title");
    const auto x = layoutFileNumber(object, "x"), y = layoutFileNumber(object, "y");
    const auto width = layoutFileNumber(object, "width"), height = layoutFileNumber(object, "height");
    if (!bundleID || !appName || !title || !x || !y || !width || !height) return std::nullopt;
    return WindowLayout::Entry{*bundleID, *appName, *title, *x, *y, *width, *height};
}

std::optional<WindowLayout> layoutFileLayout(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    WindowLayout layout;
    const auto id = object.find("id");
    const auto name = layoutFileText(object, "name");
    const auto screens = object.find("screenCount");
    const auto savedAt = layoutFileNumber(object, "savedAt");
    const auto windows = object.find("windows");
    // Presence is settled first, because the lines below dereference these iterators, which an
    // absent key leaves at end().
    if (id == object.end() || !id->is_string() || !name || screens == object.end() || !savedAt ||
        windows == object.end() || !windows->is_array())
        return std::nullopt;
    const auto uuid = layoutFileUuid(id->get_ref<const std::string&>());
    const auto screenCount = layoutFileInteger(*screens);
    if (!uuid || !screenCount) return std::nullopt;
    layout.id = *uuid;
    layout.name = *name;
    layout.screenCount = *screenCount;
    layout.savedAt = *savedAt;
    for (const Json& each : *windows) {
        auto entry = layoutFileEntry(each);
        if (!entry) return std::nullopt;
        layout.windows.push_back(std::move(*entry));
    }
    // Absent and null both mean no slot. The number 12 is kept though no slot has it, while the
    // text "3" refuses the layout and with it the file.
    if (const auto hotKey = object.find("hotKey"); hotKey != object.end() && !hotKey->is_null()) {
        const auto slot = layoutFileInteger(*hotKey);
        if (!slot) return std::nullopt;
        layout.hotKey = *slot;
    }
    return layout;
}

} // namespace

QString path() {
    return QDir(Paths::dataHome()).filePath(QStringLiteral("Kuvo Control/layouts.json"));
}

std::optional<std::vector<WindowLayout>> decode(std::string_view bytes) {
    if (BoundedFile::nestedDeeperThan(bytes)) return std::nullopt;
    // The final false turns parse exceptions off; bad input comes back as a discarded value
    // instead. Empty input counts as bad, whereas [] gives an empty list.
    const Json parsed = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
    std::vector<WindowLayout> layouts;
    layouts.reserve(parsed.size());
    for (const Json& each : parsed) {
        auto layout = layoutFileLayout(each);
        if (!layout) return std::nullopt;
        layouts.push_back(std::move(*layout));
    }
    return layouts;
}

std::string encode(const std::vector<WindowLayout>& layouts) {
    // The ordered type writes keys in the order they are set below; the plain one would sort them
    // by name.
    Ordered list = Ordered::array();
    for (const WindowLayout& layout : layouts) {
        Ordered windows = Ordered::array();
        for (const WindowLayout::Entry& entry : layout.windows) {
            Ordered object = Ordered::object();
            object["bundleID"] = entry.bundleID.toStdString();
            object["appName"] = entry.appName.toStdString();
            object["title"] = entry.title.toStdString();
            object["x"] = entry.x;
            object["y"] = entry.y;
            object["width"] = entry.width;
            object["height"] = entry.height;
            windows.push_back(std::move(object));
        }
        Ordered object = Ordered::object();
        object["id"] = layout.id.toString(QUuid::WithoutBraces).toUpper().toStdString();
        object["name"] = layout.name.toStdString();
        object["screenCount"] = layout.screenCount;
        object["savedAt"] = layout.savedAt;
        object["windows"] = std::move(windows);
        // Left out when there is none, which decode() reads back as no slot.
        if (layout.hotKey) object["hotKey"] = *layout.hotKey;
        list.push_back(std::move(object));
    }
    // Compact, on one line. The replace handler writes a substitute for invalid UTF-8, where the
    // default would throw.
    return list.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

ReadResult read(const QString& path) {
    // The folder is tightened only if it already exists, so a first run does not create it through
    // that call.
    const QString folder = QFileInfo(path).absolutePath();
    // Ours: tightened at start, and what writes killed half-way left is swept.
    if (QFileInfo(folder).isDir()) PrivateFolder::make(QFile::encodeName(folder).toStdString());
    AtomicFile::removeLeftovers(QFile::encodeName(folder).toStdString(),
                                QFile::encodeName(QFileInfo(path).fileName()).toStdString());
    const BoundedFile::Result file = BoundedFile::read(QFile::encodeName(path).toStdString(), maxBytes);
    // A file that is not there is no failure and returns the default result, so it is told apart
    // before the checks that report errors.
    if (file.error == ENOENT) return {};
    if (file.tooLarge) return {ReadStatus::undecodable, {}};
    if (!file.ok()) return {ReadStatus::unreadable, {}};
    auto layouts = decode(file.bytes);
    if (!layouts) return {ReadStatus::undecodable, {}};
    return {ReadStatus::loaded, std::move(*layouts)};
}

std::optional<QString> setAside(const QString& path, const QString& stamp) {
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString aside = base;
    // A second file with the same stamp gets -2, a third -3. If the rename then fails, the file
    // keeps its old name and the caller gets nullopt.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside)) return std::nullopt;
    return aside;
}

bool write(const QString& path, const std::string& bytes) {
    // Window titles name private documents.
    if (PrivateFolder::make(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString())) return false;
    // Mode 0600 lets the owner alone read and write the file.
    return AtomicFile::write(QFile::encodeName(path).toStdString(), bytes,
                             {.mode = 0600, .throughLinks = true})
        .ok();
}

} // namespace kuvo::WindowLayoutFile
