#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace kuvo {

class AudioSystem;
class Defaults;
struct AudioDevice;

// One entry of the output ranking, identified by the device's server name.
struct PreferredOutput {
    QString uid;
    QString name; // as last seen
    bool operator==(const PreferredOutput&) const = default;
};

// The user's ranking of outputs. Every output seen is ranked (plugged-in and paired ones first, the
// machine's own last); while switched on, the best connected output becomes the default whenever the set
// of connected outputs changes. Nothing is seen before launch, so the first outputs heard apply the
// ranking; an empty set (the server away) is never compared. Main thread only.
class OutputPriority : public QObject {
    Q_OBJECT
public:
    OutputPriority(Defaults& defaults, AudioSystem& audio, QObject* parent = nullptr);

    bool isEnabled() const { return enabled_; }
    // Stored; switching on applies the ranking at once.
    void setEnabled(bool enabled);
    const std::vector<PreferredOutput>& order() const { return order_; }
    void setOrder(std::vector<PreferredOutput> order);
    const std::optional<QString>& lastSwitch() const { return lastSwitch_; }

    void addMissing(const std::vector<AudioDevice>& devices);
    void devicesChanged(const std::vector<AudioDevice>& devices);
    // Makes the best connected output the default; `devices` defaults to the server's list now.
    void apply(const std::optional<std::vector<AudioDevice>>& devices = std::nullopt);
    void move(int from, int to);
    void remove(const PreferredOutput& item);

    // The ranking in its stored form, and back; nothing when the text is not a valid ranking.
    static QByteArray encode(const std::vector<PreferredOutput>& order);
    static std::optional<std::vector<PreferredOutput>> decode(const QByteArray& json);

Q_SIGNALS:
    void enabledChanged();
    void orderChanged();
    void lastSwitchChanged();

private:
    Defaults& defaults_;
    AudioSystem& audio_;
    bool enabled_;
    std::vector<PreferredOutput> order_;
    std::set<QString> lastSeen_;
    std::optional<QString> lastSwitch_;
};

} // namespace kuvo
