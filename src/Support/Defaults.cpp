/*
 * Keeps settings in two JSON objects: stored values, which come from and go to the file, and
 * registered defaults, which stay in memory. Typed reads go through read(), which tries the stored
 * value and then the registered one with a converter for the asked type. set() and remove() change
 * the stored object at once, mark it dirty and schedule writeNow(), which hands a full copy to the
 * queue. Once writable_ is false, changes still take effect in memory and send changed(), but
 * nothing reaches the file.
 */
#include "Support/Defaults.h"

#include "Base/AtomicFile.h"
#include "Base/BoundedFile.h"
#include "Base/PrivateFolder.h"
#include "Platform/Paths.h"
#include "Platform/SerialWorkQueue.h"
#include "Support/QueuedOnce.h"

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

// Case and outer spaces do not matter. Text that is none of the known words is read as a number,
// where anything but zero is true: "0.5" gives true, "0" gives false.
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
    // Without a path there is no queue, and a null queue_ is what save() and synchronize() take to
    // mean memory only.
    if (path_.isEmpty()) return;
    queue_ = std::make_unique<SerialWorkQueue>(*this);
    pendingWrite_ = std::make_unique<QueuedOnce>(this, [this] { writeNow(); });
    load();
}

Defaults::~Defaults() {
    synchronize();
}

Defaults& Defaults::standard() {
    if (!standardDefaults) {
        // Reached only when no composition root set one: keep the process usable, in memory.
        static Defaults fallback;
        standardDefaults = &fallback;
    }
    return *standardDefaults;
}

// The object is not owned, so the caller keeps it alive while it is set. Null makes the next
// standard() call go back to the in-memory fallback.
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

// Gives the raw JSON without converting it, so unlike the typed reads a stored value of an
// unexpected type still hides the registered default.
std::optional<Defaults::Json> Defaults::object(const QString& key) const {
    const auto k = keyOf(key);
    if (auto it = stored_.find(k); it != stored_.end()) return *it;
    if (auto it = registered_.find(k); it != registered_.end()) return *it;
    return std::nullopt;
}

namespace {
// Text is read with a decimal point whatever the locale: " 1.5 " gives 1.5, while "1,5" gives no
// value and lets read() go on to the registered default.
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

// Numbers turn into their decimal text, but booleans, null, arrays and objects give no value.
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
    // The bounds lie just inside the range of qint64 (about 9.22e18), because casting a double
    // outside it is undefined. The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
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
    // An equal value causes neither a write nor a signal. JSON numbers compare by value, so 1.0
    // over a stored 1 counts as no change. Only stored values are compared: setting a key to its
    // registered default still stores it.
    if (auto it = stored_.find(k); it != stored_.end() && *it == value) return;
    stored_[k] = std::move(value);
    save();
    // Sent after stored_ is updated, so a slot that reads the key gets the new value, though the
    // file is usually written later.
    Q_EMIT changed(key);
}

void Defaults::remove(const QString& key) {
    // Removing a key that is not stored does nothing, even if it has a registered default. After a
    // real removal, reads fall back to that default.
    if (stored_.erase(keyOf(key)) == 0) return;
    save();
    Q_EMIT changed(key);
}

// Adds to the defaults already registered and replaces those with the same key. They are neither
// saved nor announced through changed().
void Defaults::registerDefaults(const std::map<QString, Json>& values) {
    for (const auto& [key, value] : values)
        registered_[keyOf(key)] = value;
}

void Defaults::load() {
    const std::string path = QFile::encodeName(path_).toStdString();
    const QString folder = QFileInfo(path_).absolutePath();
    // Ours: other users may not list it. Tightened at every start, in case it was made before that rule.
    if (QFileInfo(folder).isDir()) PrivateFolder::make(QFile::encodeName(folder).toStdString());
    AtomicFile::removeLeftovers(QFile::encodeName(folder).toStdString(),
                                QFile::encodeName(QFileInfo(path_).fileName()).toStdString());

    const BoundedFile::Result file = BoundedFile::read(path, sizeLimit);
    // No file yet is the normal first start: stored_ stays empty and the suite stays writable, so
    // the first change creates the file.
    if (file.error == ENOENT) return;
    if (file.tooLarge) {
        setAside(nullptr);
        return;
    }
    if (!file.ok()) {
        // Never waited on and never written over: the user's settings may still be in there.
        writable_ = false;
        const QString why =
            file.error == EINVAL ? QStringLiteral("no es un archivo normal") : qt_error_string(file.error);
        qCWarning(lcDefaults).noquote() << "no se pudo leer" << path_ << "(" + why + ")"
                                        << "; se usan los valores por omisión sin guardar nada";
        return;
    }
    // Nesting is checked before the parser sees the bytes; a file that is too deep is set aside
    // like one that does not parse.
    if (!BoundedFile::nestedDeeperThan(file.bytes)) {
        // With exceptions turned off, bad JSON comes back as a discarded value. Valid JSON whose
        // top level is not an object, such as a list, is refused too, since stored_ must map keys
        // to values.
        Json parsed = Json::parse(file.bytes, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object()) {
            stored_ = std::move(parsed);
            return;
        }
    }
    setAside(&file.bytes);
}

// Keeps a file that does not parse (or is too large to read: `bytes` is null) for the user; never writes
// over it.
void Defaults::setAside(const std::string* bytes) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".corrupt-") + stamp;
    // Two files set aside within the same second need different names, so the second gets "-2",
    // the next "-3". The link test also catches a dangling link, which exists() reports as absent.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path_ + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    // A link stays where it is, so the user's link keeps working: its content is copied aside instead,
    // and the next write goes through the link.
    const bool moved = !QFileInfo(path_).isSymLink() ? QFile::rename(path_, aside)
                       : bytes ? AtomicFile::write(QFile::encodeName(aside).toStdString(), *bytes).ok()
                               : false;
    // After a successful move writable_ stays true, so the next change starts a new file at the
    // old path.
    if (moved) {
        qCWarning(lcDefaults) << "ajustes ilegibles apartados en" << aside
                              << "; se usan los valores por omisión";
    } else {
        writable_ = false;
        qCWarning(lcDefaults) << "ajustes ilegibles en" << path_
                              << "; no se pudieron apartar ni se sobrescriben";
    }
}

void Defaults::save() {
    // Leaving dirty_ untouched here means a later synchronize() has nothing to write for a
    // memory-only or protected suite.
    if (!queue_ || !writable_) return;
    dirty_ = true;
    pendingWrite_->schedule();
}

void Defaults::writeNow() {
    if (!dirty_ || !writable_) return;
    // Cleared as the copy is handed over, so a later change marks the suite dirty again and gets
    // its own write. The task captures copies of the path and values, never this object, because
    // stored_ may change while it runs.
    dirty_ = false;
    // The copy is serialised and written on the queue; writes land in the order they were made.
    queue_->run([path = path_, values = stored_] {
        const QString folder = QFileInfo(path).absolutePath();
        // load() only tightens a folder that already exists, so on a first start this is where it
        // gets made.
        if (const auto error = PrivateFolder::make(QFile::encodeName(folder).toStdString())) {
            qCWarning(lcDefaults) << "no se pudo crear" << folder << qt_error_string(error.value());
            return;
        }
        // Invalid UTF-8 in a value is replaced instead of making dump() throw on the queue.
        const std::string text = values.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
        const AtomicFile::Result result =
            AtomicFile::write(QFile::encodeName(path).toStdString(), text, {.throughLinks = true});
        if (!result) qCWarning(lcDefaults) << "no se pudo guardar" << path << qt_error_string(result.error);
    });
}

bool Defaults::synchronize(std::chrono::milliseconds timeout) {
    if (!queue_) return true;
    // Does not wait for the scheduled call; when that one runs later it finds dirty_ false and
    // returns, unless something changed in between.
    writeNow();
    return queue_->finish(timeout);
}

} // namespace kuvo
