#pragma once

#include <QObject>
#include <QString>
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace kuvo {

// A setting declared once beside its owner: key, coded default and, for numbers, bounds.
template <class T> struct Setting {
    const char* key;
    T fallback;
    std::optional<T> minimum{};
    std::optional<T> maximum{};
};

class QueuedOnce;
class SerialWorkQueue;

// User defaults: typed values under flat dotted keys, one JSON file per suite. A key that is absent reads
// as its registered default, then as the coded default. Changes are written through atomically off the
// main thread, at most once per turn of the event loop, and at the end; a symbolic link at the path is
// written through. A file that does not parse or is too large is set aside under a time-stamped name; one
// that cannot be read at all (no permission, no regular file) is left as it is and never written over:
// the values then live in memory only. Used on the main thread.
class Defaults : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::json;

    // No real settings file comes near this; a larger one is not read.
    static constexpr qint64 sizeLimit = 2 * 1024 * 1024;

    // Backed by `filePath`, or kept in memory only when it is empty.
    explicit Defaults(QString filePath = {}, QObject* parent = nullptr);
    // Writes what is still pending and waits for it.
    ~Defaults() override;

    // The application's standard defaults. The composition root (or a test) sets what it returns.
    static Defaults& standard();
    static void setStandard(Defaults* defaults);
    // The standard suite's file under the user's config folder.
    static QString standardFilePath();
    // A named suite's file beside it.
    static QString suiteFilePath(const QString& suite);

    const QString& filePath() const { return path_; }
    // False while the file could not be read: nothing is written over it.
    bool isWritable() const { return writable_; }
    // Writes pending changes now and waits at most `timeout` for them; true when they are on disk.
    bool synchronize(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Whether a value is stored (registered defaults do not count).
    bool contains(const QString& key) const;
    // The stored value, else the registered default.
    std::optional<Json> object(const QString& key) const;
    // Typed reads. Booleans and numbers convert into each other and from their texts ("YES", "1",
    // "true"); anything else gives no value.
    std::optional<bool> boolean(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<QString> string(const QString& key) const;

    void set(const QString& key, Json value);
    void remove(const QString& key);
    void registerDefaults(const std::map<QString, Json>& values);

    template <class T> T value(const Setting<T>& setting) const;
    template <class T> void setValue(const Setting<T>& setting, const T& value);

Q_SIGNALS:
    void changed(const QString& key);

private:
    template <class Convert>
    auto read(const QString& key, Convert convert) const -> decltype(convert(Json()));
    void load();
    void setAside(const std::string* bytes);
    void save();
    void writeNow();

    QString path_;
    bool writable_ = true; // false while the file could not be read, or could not be set aside
    bool dirty_ = false;   // a change not yet handed to the queue
    Json stored_ = Json::object();
    Json registered_ = Json::object();
    // Only for a suite backed by a file.
    std::unique_ptr<SerialWorkQueue> queue_;
    std::unique_ptr<QueuedOnce> pendingWrite_;
};

template <class T> T Defaults::value(const Setting<T>& setting) const {
    const QString key = QString::fromUtf8(setting.key);
    std::optional<T> read;
    if constexpr (std::is_same_v<T, bool>)
        read = boolean(key);
    else if constexpr (std::is_integral_v<T>) {
        if (auto v = integer(key)) {
            // Clamped into a narrower T first: a stored number beyond its range must not wrap round.
            if constexpr (sizeof(T) < sizeof(qint64))
                *v = std::clamp<qint64>(*v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
            read = static_cast<T>(*v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (auto v = number(key)) read = static_cast<T>(*v);
    } else
        read = string(key);
    T result = read.value_or(setting.fallback);
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (setting.minimum && result < *setting.minimum) result = *setting.minimum;
        if (setting.maximum && result > *setting.maximum) result = *setting.maximum;
    }
    return result;
}

template <class T> void Defaults::setValue(const Setting<T>& setting, const T& value) {
    if constexpr (std::is_same_v<T, QString>)
        set(QString::fromUtf8(setting.key), value.toStdString());
    else
        set(QString::fromUtf8(setting.key), value);
}

} // namespace kuvo
