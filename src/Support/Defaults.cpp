#include "Support/Defaults.h"

#include "Base/AtomicFile.h"
#include "Platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcDefaults, "com.kelvorand.kuvo.control.defaults")

namespace {
Defaults* standardDefaults = nullptr;

std::string keyOf(const QString& key) {
    return key.toStdString();
}

std::optional<bool> boolFromText(const std::string& text) {
    const QString t = QString::fromStdString(text).trimmed().toLower();
    if (t == u"yes" || t == u"true" || t == u"y") return true;
    if (t == u"no" || t == u"false" || t == u"n" || t.isEmpty()) return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok ? std::optional<bool>(number != 0) : std::optional<bool>(false);
}
} // namespace

Defaults::Defaults(QString filePath, QObject* parent) : QObject(parent), path_(std::move(filePath)) {
    load();
}

Defaults& Defaults::standard() {
    if (!standardDefaults) {
        // Reached only when no composition root set one: keep the process usable, in memory.
        static Defaults fallback;
        standardDefaults = &fallback;
    }
    return *standardDefaults;
}

void Defaults::setStandard(Defaults* defaults) {
    standardDefaults = defaults;
}

QString Defaults::standardFilePath() {
    return suiteFilePath(QLatin1String(Paths::bundleIdentifier));
}

QString Defaults::suiteFilePath(const QString& suite) {
    return Paths::defaultsFolder() + QLatin1Char('/') + suite + QStringLiteral(".json");
}

bool Defaults::contains(const QString& key) const {
    return stored_.contains(keyOf(key));
}

std::optional<Defaults::Json> Defaults::object(const QString& key) const {
    const auto k = keyOf(key);
    if (auto it = stored_.find(k); it != stored_.end()) return *it;
    if (auto it = registered_.find(k); it != registered_.end()) return *it;
    return std::nullopt;
}

namespace {
std::optional<double> numberOf(const Defaults::Json& v) {
    if (v.is_number_integer()) return static_cast<double>(v.get<std::int64_t>());
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

std::optional<bool> booleanOf(const Defaults::Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return boolFromText(v.get<std::string>());
    return std::nullopt;
}

std::optional<QString> stringOf(const Defaults::Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<std::int64_t>());
    if (v.is_number()) return QString::number(v.get<double>());
    return std::nullopt;
}
} // namespace

// A stored value that does not read as the asked type falls back to the registered default.
template <class Convert>
auto Defaults::read(const QString& key, Convert convert) const -> decltype(convert(Json())) {
    const auto k = keyOf(key);
    if (auto it = stored_.find(k); it != stored_.end())
        if (auto value = convert(*it)) return value;
    if (auto it = registered_.find(k); it != registered_.end()) return convert(*it);
    return std::nullopt;
}

std::optional<bool> Defaults::boolean(const QString& key) const {
    return read(key, booleanOf);
}

std::optional<qint64> Defaults::integer(const QString& key) const {
    const auto v = number(key);
    if (!v || !(*v >= -9.2e18 && *v <= 9.2e18)) return std::nullopt; // also rejects NaN
    return static_cast<qint64>(*v);
}

std::optional<double> Defaults::number(const QString& key) const {
    return read(key, numberOf);
}

std::optional<QString> Defaults::string(const QString& key) const {
    return read(key, stringOf);
}

void Defaults::set(const QString& key, Json value) {
    const auto k = keyOf(key);
    if (auto it = stored_.find(k); it != stored_.end() && *it == value) return;
    stored_[k] = std::move(value);
    save();
    Q_EMIT changed(key);
}

void Defaults::remove(const QString& key) {
    if (stored_.erase(keyOf(key)) == 0) return;
    save();
    Q_EMIT changed(key);
}

void Defaults::registerDefaults(const std::map<QString, Json>& values) {
    for (const auto& [key, value] : values)
        registered_[keyOf(key)] = value;
}

void Defaults::load() {
    if (path_.isEmpty()) return;
    QFile file(path_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDefaults) << "no se pudo leer" << path_ << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    Json parsed = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        stored_ = std::move(parsed);
        return;
    }
    // Keep the unreadable file for the user; never write over it.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path_ + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(path_, aside))
        qCWarning(lcDefaults) << "ajustes ilegibles apartados en" << aside
                              << "; se usan los valores por omisión";
    else {
        writable_ = false;
        qCWarning(lcDefaults) << "ajustes ilegibles en" << path_
                              << "; no se pudieron apartar ni se sobrescriben";
    }
}

void Defaults::save() const {
    if (path_.isEmpty() || !writable_) return;
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(lcDefaults) << "no se pudo crear" << info.absolutePath();
        return;
    }
    QFile::setPermissions(info.absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const std::string text = stored_.dump(2) + '\n';
    const AtomicFile::Result result = AtomicFile::write(QFile::encodeName(path_).toStdString(), text);
    if (!result) qCWarning(lcDefaults) << "no se pudo guardar" << path_ << qt_error_string(result.error);
}

} // namespace kuvo
